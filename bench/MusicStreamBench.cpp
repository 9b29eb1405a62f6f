// The music thread's work for one title: a tool-made 60 s file opened without a clock and pumped through
// the music ring on the headless device, which plays 50 ms between pumps. The counter music_s_per_cpu_s is
// seconds of music per second of processor time; the goal is above 100 (under 10 ms per second of music).
#include "engine/shell/EngineConfig.h"
#include "platform/Com.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/media/MediaEncoder.h"
#include "race/audio/Music.h"
#include "race/audio/SoundOutput.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 60.0;

void BM_MusicTitleThroughRing(benchmark::State& state, MusicFormat format, const char* name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dravo-bench-music";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    MusicSpec spec;
    spec.seconds = kSeconds;
    std::string error;
    if (!WriteMusicFile(name, format, spec, &error)) {
        std::filesystem::current_path(previous);
        state.SkipWithError(error.c_str());
        return;
    }
    DSoundSelectBackend(DSoundBackendKind::Headless);
    DSoundHeadlessSettings settings;
    settings.manualRender = true;
    settings.renderRate = 44100;
    DSoundHeadlessConfigure(settings);
    g_Config.SoundEnable = 1;
    CoInitialize(nullptr);
    InitDirectSound();
    std::vector<int16_t> out(2205 * 2);
    MusicTitle title;
    title.path = name;
    title.index = 0;
    title.listed = true;
    for (auto _ : state) {
        if (!CreateMusicBuffer()) {
            state.SkipWithError("no music buffer");
            break;
        }
        MusicStream* stream = OpenMusicTitle(title);
        if (!stream) {
            state.SkipWithError("title did not open");
            ReleaseMusicBuffer();
            break;
        }
        while (PumpMusicTitle(*stream))
            DSoundHeadlessRender(EngineDirectSound, out.data(), 2205);
        CloseMusicTitle(stream);
        ReleaseMusicBuffer();
    }
    state.counters["music_s_per_cpu_s"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    ReleaseDirectSound();
    CoUninitialize();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_MusicTitleThroughRing, Mp3, MusicFormat::Mp3, "title.mp3")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicTitleThroughRing, Ogg, MusicFormat::Ogg, "title.ogg")
    ->Unit(benchmark::kMillisecond);

} // namespace
