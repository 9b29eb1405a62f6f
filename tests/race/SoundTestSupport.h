#pragma once
// Sound set-up for the race sound tests: the headless audio backend on the manual clock, the engine's
// output buffer started, samples placed straight into slots, and the output buffer read back.
#include "engine/shell/EngineConfig.h"
#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/audio/Mixer.h"
#include "race/audio/SoundOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class SoundTest : public ::testing::Test {
protected:
    void TearDown() override {
        ReleaseSamples();
        ReleaseDirectSound();
        DSoundHeadlessConfigure({});
        DSoundSelectBackend(DSoundBackendKind::Default);
        UseRealClock();
        g_Config = EngineConfig{};
    }

    // Sound on the headless device at `rate`, output buffer playing; true when set-up succeeded.
    bool StartSound(int32_t rate = 48000, bool surround = false, bool quadro = false,
                    DSoundHeadlessSettings settings = {}) {
        UseManualClock(100000);
        DSoundSelectBackend(DSoundBackendKind::Headless);
        DSoundHeadlessConfigure(settings);
        g_Config.SoundEnable = 1;
        g_Config.SampleRate = rate;
        g_Config.Surround = surround;
        g_Config.QuadroOut = quadro;
        if (!InitDirectSound() || !SoundOn) return false;
        return RestartSoundOutput();
    }

    // Puts samples (a guard sample is appended) into the next slot; returns the slot.
    static int32_t AddSample(std::vector<int16_t> samples, bool complex = false) {
        const uint32_t length = uint32_t(complex ? samples.size() / 4 : samples.size());
        if (complex)
            samples.insert(samples.end(), samples.begin(), samples.begin() + 4);
        else
            samples.push_back(samples.back());
        SampleSlot& s = Samples[SampleCount];
        s.data = std::make_shared<std::vector<int16_t>>(std::move(samples));
        s.length = length;
        s.baseRate = kSampleBaseRate;
        return SampleCount++;
    }

    // Lets `ms` of output play and mixes it.
    static void PlayAndMix(uint32_t ms) {
        AdvanceManualClock(ms);
        MixSound();
    }

    // Output frames [first, first + count) as interleaved 16-bit samples.
    static std::vector<int16_t> Output(int32_t first, int32_t count) {
        const int32_t channels = SoundOutputChannels;
        std::vector<int16_t> all(size_t(kSoundBlockFrames) * channels);
        void *p1, *p2;
        DWORD n1, n2;
        EXPECT_EQ(SoundOutputBuffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(all.data(), p1, n1);
        SoundOutputBuffer->Unlock(p1, n1, p2, n2);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t frame = (first + i) % kSoundBlockFrames;
            for (int32_t c = 0; c < channels; ++c)
                out.push_back(all[size_t(frame) * channels + c]);
        }
        return out;
    }

    static int32_t PlayCursorFrames() {
        DWORD play = 0;
        SoundOutputBuffer->GetCurrentPosition(&play, nullptr);
        return int32_t(play / DWORD(SoundOutputChannels * 2));
    }
};
