// Decoding throughput of a tool-made 640x480 video through the multimedia stream without a clock.
#include "platform/Com.h"
#include "platform/media/MMStream.h"
#include "platform/media/MediaEncoder.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

void BM_DecodeVideo640x480(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "dravo-bench-640x480.wmv").string();
    std::string error;
    if (!WriteTestVideo(path, {640, 480, 100, 25, 0}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Copies each char into a char16_t for OpenFile's wide path.
    std::u16string wide(path.begin(), path.end());
    CoInitialize(nullptr);
    int64_t frames = 0;
    // Each iteration builds the whole chain, DirectDraw, stream, surface and sample, then decodes
    // to the end, so setup counts in the time.
    for (auto _ : state) {
        IDirectDraw* dd = nullptr;
        DirectDrawCreate(nullptr, &dd, nullptr);
        dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        IAMMultiMediaStream* stream = nullptr;
        CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream,
                         reinterpret_cast<void**>(&stream));
        stream->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr);
        stream->AddMediaStream(dd, &MSPID_PrimaryVideo, 0, nullptr);
        // With no clock, samples decode as fast as they can instead of waiting for presentation
        // times.
        stream->OpenFile(wide.c_str(), AMMSF_NOCLOCK | AMMSF_RUN);
        IMediaStream* primary = nullptr;
        IDirectDrawMediaStream* video = nullptr;
        stream->GetMediaStream(MSPID_PrimaryVideo, &primary);
        primary->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&video));
        // video holds its own reference from QueryInterface, so primary can go at once.
        primary->Release();
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof desc;
        // GetFormat fills in the stream's size; the flags and pixel format are then set to 32-bit
        // RGB in system memory.
        video->GetFormat(&desc, nullptr, nullptr, nullptr);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        // Masks put red in the high byte, then green, then blue.
        desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface* surface = nullptr;
        dd->CreateSurface(&desc, &surface, nullptr);
        IDirectDrawStreamSample* sample = nullptr;
        video->CreateSample(surface, nullptr, 0, &sample);
        // Each Update that returns S_OK has decoded one frame into the surface; any other result
        // ends the file.
        while (sample->Update(0, nullptr, nullptr, 0) == S_OK)
            ++frames;
        // Released in reverse order of creation.
        sample->Release();
        surface->Release();
        video->Release();
        stream->Release();
        dd->Release();
    }
    // Frames from all iterations over the elapsed time: frames per second.
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    CoUninitialize();
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeVideo640x480)->Unit(benchmark::kMillisecond);

} // namespace
