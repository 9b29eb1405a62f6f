// Mixing 32 moving 3-D voices into one full output block at 48 kHz. The counter core_per_audio_s is the
// CPU time per second of mixed audio: the share of one core the mixer takes (target: below 0.01).
#include "engine/shell/EngineConfig.h"
#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/Mixer.h"
#include "race/SoundOutput.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

static void BM_Mix32Voices3D(benchmark::State& state) {
    const bool surround = state.range(0) != 0;
    UseManualClock(0);
    DSoundSelectBackend(DSoundBackendKind::Headless);
    g_Config.SoundEnable = 1;
    g_Config.SampleRate = 48000;
    g_Config.Surround = surround;
    if (!InitDirectSound()) {
        state.SkipWithError("no sound");
        return;
    }
    auto samples = std::make_shared<std::vector<int16_t>>(44101);
    for (size_t i = 0; i < samples->size(); ++i)
        (*samples)[i] = int16_t(8000 * std::sin(i * 0.05));
    Samples[0] = SampleSlot{samples, 44100, 22050};
    SampleCount = 1;
    for (int i = 0; i < kMixerVoices; ++i) {
        const int32_t v = PlayVoice(0, 1, VOICE_3D);
        SetVoiceVolume(v, 1.0f);
        SetVoiceRange(v, 100.0f);
        SetVoiceFrequency(v, 0.5f + i * 0.05f);
    }
    constexpr int32_t kFrames = 4096;
    float t = 0;
    for (auto _ : state) {
        // Every voice moves each block, so each block runs the 3-D update and ramps gains and delays.
        t += 0.1f;
        for (int i = 0; i < kMixerVoices; ++i) {
            SetVoicePosition3D(i, 100 * std::cos(t + i), 5, 100 * std::sin(t + i));
            UpdateVoice(Voices[i]);
        }
        MixStretch(kFrames, surround ? 4 : 2);
        benchmark::DoNotOptimize(MixBuffer.data());
    }
    state.counters["core_per_audio_s"] =
        benchmark::Counter(double(state.iterations()) * kFrames / 48000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ReleaseSamples();
    ReleaseDirectSound();
    UseRealClock();
}
BENCHMARK(BM_Mix32Voices3D)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
