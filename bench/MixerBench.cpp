// Mixing 32 moving 3-D voices at 48 kHz, stereo and four channels. BM_Mix32Voices3D reports the CPU time
// per second of mixed audio (core_per_audio_s: the share of one core the mixer takes); BM_Mix32VoicesVsOpenAl
// mixes the same voices, rate and length with OpenAL Soft's loopback device in turns and prints the ratio.
#include "bench/SideBySide.h"
#include "engine/shell/EngineConfig.h"
#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/audio/Mixer.h"
#include "race/audio/SoundOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// 4096 frames per block: about 85.3 ms of audio at 48 kHz.
constexpr int32_t kMixFrames = 4096;
constexpr int32_t kRate = 48000;

// A sine of amplitude 8000 with a period of about 125.7 samples (2π / 0.05); the mixer and OpenAL
// get the same samples.
std::vector<int16_t> Tone() {
    std::vector<int16_t> samples(44101);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000 * std::sin(double(i) * 0.05));
    return samples;
}

// Our mixer with 32 looping 3-D voices of the tone.
bool StartMixer(bool surround) {
    // The manual clock at 0 holds until StopMixer restores the real clock.
    UseManualClock(0);
    DSoundSelectBackend(DSoundBackendKind::Headless);
    g_Config.SoundEnable = 1;
    g_Config.SampleRate = kRate;
    g_Config.Surround = surround;
    if (!InitDirectSound()) return false;
    // The tone is the only sample; every voice plays slot 0.
    Samples[0] = SampleSlot{std::make_shared<std::vector<int16_t>>(Tone()), 44100, 22050};
    SampleCount = 1;
    for (int i = 0; i < kMixerVoices; ++i) {
        const int32_t v = PlayVoice(0, 1, VOICE_3D);
        SetVoiceVolume(v, 1.0f);
        SetVoiceRange(v, 100.0f);
        // Voice i plays at 0.5 + 0.05 i, so the first is 0.5 and the 32nd 2.05.
        SetVoiceFrequency(v, 0.5f + float(i) * 0.05f);
    }
    return true;
}

void StopMixer() {
    ReleaseSamples();
    ReleaseDirectSound();
    UseRealClock();
}

// Every voice moves each block, so each block runs the 3-D update and ramps gains and delays.
void MixBlock(float t, bool surround) {
    for (int i = 0; i < kMixerVoices; ++i) {
        // Voices circle at radius 100 and height 5, each i radians ahead of the last; callers step
        // t by 0.1 per block.
        SetVoicePosition3D(i, 100 * std::cos(t + float(i)), 5, 100 * std::sin(t + float(i)));
        UpdateVoice(Voices[i]);
    }
    // Four channels for surround, else two.
    MixStretch(kMixFrames, surround ? 4 : 2);
    benchmark::DoNotOptimize(MixBuffer.data());
}

void BM_Mix32Voices3D(benchmark::State& state) {
    const bool surround = state.range(0) != 0;
    if (!StartMixer(surround)) {
        state.SkipWithError("no sound");
        return;
    }
    float t = 0;
    for (auto _ : state)
        MixBlock(t += 0.1f, surround);
    // kIsRate divides the audio seconds by the CPU time and kInvert flips it, giving CPU seconds
    // per audio second. Each iteration adds 4096 / 48000 ≈ 0.0853 s of audio.
    state.counters["core_per_audio_s"] =
        benchmark::Counter(double(state.iterations()) * kMixFrames / kRate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    StopMixer();
}
BENCHMARK(BM_Mix32Voices3D)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// OpenAL Soft rendering into memory through its loopback device: the same tone, 32 looping sources with
// the same pitches, moving the same way, linear resampling, no HRTF.
struct OpenAlLoopback {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint buffer = 0;
    // One source per mixer voice.
    ALuint sources[kMixerVoices] = {};
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::vector<int16_t> out;
    int channels = 2;

    bool Open(bool surround) {
        channels = surround ? 4 : 2;
        // The loopback open is an extension fetched by name; it is null when the library lacks it.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (!openLoopback) return false;
        device = openLoopback(nullptr);
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
        if (!device || !render) return false;
        // A zero-terminated list: channel layout, 16-bit samples, 48 kHz and HRTF off, to match
        // the mixer's output.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     surround ? ALC_QUAD_SOFT : ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     kRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) return false;
        const std::vector<int16_t> tone = Tone();
        alGenBuffers(1, &buffer);
        // Mono 16-bit, so 44100 samples take 88200 bytes, played at 22050 Hz.
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(44100 * 2), 22050);
        alGenSources(kMixerVoices, sources);
        ALint linear = -1;
        // Looks for a resampler whose name contains "inear"; if none matches, linear stays -1 and
        // sources keep the default.
        if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
            auto name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
            const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
            for (ALint r = 0; name && r < count; ++r)
                if (std::string(name(AL_RESAMPLER_NAME_SOFT, r)).find("inear") != std::string::npos)
                    linear = r;
        }
        for (int i = 0; i < kMixerVoices; ++i) {
            alSourcei(sources[i], AL_BUFFER, ALint(buffer));
            alSourcei(sources[i], AL_LOOPING, AL_TRUE);
            // The same pitches as SetVoiceFrequency gives the mixer's voices.
            alSourcef(sources[i], AL_PITCH, 0.5f + float(i) * 0.05f);
            alSourcef(sources[i], AL_REFERENCE_DISTANCE, 10.0f);
            alSourcef(sources[i], AL_MAX_DISTANCE, 100.0f);
            if (linear >= 0) alSourcei(sources[i], AL_SOURCE_RESAMPLER_SOFT, linear);
            alSourcePlay(sources[i]);
        }
        // Interleaved output: 4096 frames times the channel count.
        out.resize(size_t(kMixFrames) * size_t(channels));
        // alGetError reports any error raised since it was last queried, so this one check covers
        // the calls above.
        return alGetError() == AL_NO_ERROR;
    }

    void MixBlock(float t) {
        for (int i = 0; i < kMixerVoices; ++i)
            alSource3f(sources[i], AL_POSITION, 100 * std::cos(t + float(i)), 5,
                       100 * std::sin(t + float(i)));
        // Renders one block of kMixFrames frames into out.
        render(device, out.data(), kMixFrames);
        benchmark::DoNotOptimize(out.data());
    }

    ~OpenAlLoopback() {
        // Sources and buffer are deleted while the context is still current.
        if (context) {
            alDeleteSources(kMixerVoices, sources);
            alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

void BM_Mix32VoicesVsOpenAl(benchmark::State& state) {
    const bool surround = state.range(0) != 0;
    // Opened before the mixer; its destructor closes OpenAL at scope end, on both skip paths too.
    OpenAlLoopback reference;
    if (!reference.Open(surround)) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    if (!StartMixer(surround)) {
        state.SkipWithError("no sound");
        return;
    }
    // Separate time counters keep both mixers moving their voices the same way, 0.1 per block.
    float ours = 0, theirs = 0;
    CompareSideBySide(
        state, [&] { MixBlock(ours += 0.1f, surround); }, [&] { reference.MixBlock(theirs += 0.1f); });
    StopMixer();
}
BENCHMARK(BM_Mix32VoicesVsOpenAl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
