/*
 * Implements the media test helpers: encoder wrappers that turn a refused write into a test
 * failure, a conversion of ANSI paths to UTF-16, and VideoPlayback. VideoPlayback initialises COM
 * in its constructor, and Open builds DirectDraw, the multimedia stream, the video stream, a
 * surface and a sample, in that order. The destructor releases those members in reverse order
 * before CoUninitialize, skipping any that Open never reached. Pixels reads the surface that Open
 * created, so it needs a successful Open first.
 */
#include "tests/platform/media/MediaTestSupport.h"
#include "platform/Com.h"
#include "platform/WinUser.h"

#include <cstring>
#include <gtest/gtest.h>

void MakeTestVideo(const std::string& hostPath, const TestVideoSpec& spec) {
    std::string error;
    ASSERT_TRUE(WriteTestVideo(hostPath, spec, &error)) << error;
}

void MakeMusic(const std::string& hostPath, MusicFormat format, const MusicSpec& spec) {
    std::string error;
    ASSERT_TRUE(WriteMusicFile(hostPath, format, spec, &error)) << error;
}

std::u16string Wide(const std::string& windows1252) {
    // One UTF-16 unit per input byte plus the terminator. With a length of -1 the returned count
    // includes the terminator, which the resize drops. For example, "ab" gives n = 3 and a length
    // of 2. A failed conversion (n = 0) gives an empty string.
    std::u16string wide(windows1252.size() + 1, u'\0');
    const int32_t n =
        MultiByteToWideChar(CP_ACP, 0, windows1252.c_str(), -1, wide.data(), int32_t(wide.size()));
    wide.resize(n > 0 ? size_t(n - 1) : 0);
    return wide;
}

VideoPlayback::VideoPlayback() {
    CoInitialize(nullptr);
}

VideoPlayback::~VideoPlayback() {
    if (sample) sample->Release();
    if (surface) surface->Release();
    if (video) video->Release();
    if (stream) stream->Release();
    if (dd) dd->Release();
    CoUninitialize();
}

HRESULT VideoPlayback::Open(const std::string& path, DWORD openFlags) {
    // Each step runs only if every earlier one succeeded, so hr ends as the first failure. Members
    // created before that failure stay set, and the destructor releases them.
    HRESULT hr = DirectDrawCreate(nullptr, &dd, nullptr);
    if (SUCCEEDED(hr)) hr = dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAMMultiMediaStream, reinterpret_cast<void**>(&stream));
    if (SUCCEEDED(hr)) hr = stream->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr);
    if (SUCCEEDED(hr)) hr = stream->AddMediaStream(dd, &MSPID_PrimaryVideo, 0, nullptr);
    if (SUCCEEDED(hr))
        hr = stream->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr);
    const std::u16string wide = Wide(path);
    if (SUCCEEDED(hr)) hr = stream->OpenFile(wide.c_str(), openFlags);
    IMediaStream* primary = nullptr;
    if (SUCCEEDED(hr)) hr = stream->GetMediaStream(MSPID_PrimaryVideo, &primary);
    if (SUCCEEDED(hr)) {
        hr = primary->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&video));
        primary->Release();
    }
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    // The format reports the video's frame size, which sizes both the surface and the sample
    // rectangle.
    if (SUCCEEDED(hr)) hr = video->GetFormat(&desc, nullptr, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    width = desc.dwWidth;
    height = desc.dwHeight;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // A 32-bit RGB layout with red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to
    // 7. It matches the uint32_t pixels that Pixels copies out.
    desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    hr = dd->CreateSurface(&desc, &surface, nullptr);
    const RECT rect{0, 0, LONG(width), LONG(height)};
    // The sample covers the whole surface, so each Update fills every pixel of the frame.
    if (SUCCEEDED(hr)) hr = video->CreateSample(surface, &rect, DDSFF_PROGRESSIVERENDER, &sample);
    return hr;
}

std::vector<uint32_t> VideoPlayback::Pixels() {
    // Rows are copied one at a time because the locked surface's lPitch can exceed width * 4. The
    // result is packed at exactly width pixels per row. A failed Lock returns an empty vector.
    std::vector<uint32_t> out(size_t(width) * height);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return {};
    for (DWORD y = 0; y < height; ++y)
        std::memcpy(out.data() + size_t(y) * width,
                    static_cast<uint8_t*>(desc.lpSurface) + size_t(y) * desc.lPitch, size_t(width) * 4);
    surface->Unlock(nullptr);
    return out;
}

void DispatchWaitingMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}
