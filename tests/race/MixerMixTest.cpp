/*
 * Tests of the mixer's output path. Each test starts the output, adds samples, starts voices and
 * calls PlayAndMix to advance the play cursor and mix what was played; Output then reads frames
 * back from the ring for checking. The first MixSound only records the cursor, so every test makes
 * that call before the stretches it checks. The tests cover ring positions and wrapping, gain and
 * delay ramps, clipping, the drop to a lower rate, four-channel output, long and layered samples
 * and voices that end.
 */
#include "tests/race/SoundTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using MixerMix = SoundTest;

namespace {

// The second PlayVoice argument is the loop flag, so this voice repeats its sample until stopped;
// returns the voice index.
int32_t StartRaw(int32_t slot, float volume = 1.0f) {
    const int32_t v = PlayVoice(slot, 1, VOICE_RAW);
    SetVoiceVolume(v, volume);
    return v;
}

// Largest absolute change between neighbouring frames of one channel in interleaved output; it
// starts at the second frame, so fewer than two frames give 0.
int32_t MaxStep(const std::vector<int16_t>& out, int channels, int channel) {
    int32_t most = 0;
    for (size_t i = channels + channel; i < out.size(); i += channels)
        most = std::max(most, std::abs(out[i] - out[i - channels]));
    return most;
}

} // namespace

TEST_F(MixerMix, FirstCallRecordsTheCursorThenEachCallFillsWhatWasPlayed) {
    ASSERT_TRUE(StartSound());
    const int32_t v = StartRaw(AddSample({1000, 1000, 1000}));
    MixSound();
    // The first call only notes where the cursor is and writes nothing.
    EXPECT_EQ(LastWritePos, 0);
    PlayAndMix(5);
    // Each PlayAndMix unit is 48 frames here: 5 gives 240.
    EXPECT_EQ(LastWritePos, 240);
    std::vector<int16_t> out = Output(0, 241);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[2 * 239 + 1], 1000);
    EXPECT_EQ(out[2 * 240], 0); // not played yet, not written
    // No time played means no frames written, so the write position stays where it was.
    PlayAndMix(0);
    EXPECT_EQ(LastWritePos, 240);
    // 4032 frames: the stretch wraps past the end of the ring into both locked regions.
    PlayAndMix(84);
    // 240 + 4032 = 4272 frames, which is 176 past one lap of the 4096-frame ring.
    EXPECT_EQ(LastWritePos, 176);
    for (int16_t s : Output(0, 4096))
        ASSERT_EQ(s, 1000);
    StopVoice(v);
    // The 240 frames from 176 to 415 are mixed as silence; from 416 on, the ring still holds the
    // previous lap's 1000s.
    PlayAndMix(5);
    out = Output(0, 4096);
    EXPECT_EQ(out[2 * 175], 1000);
    EXPECT_EQ(out[2 * 176], 0);
    EXPECT_EQ(out[2 * 415], 0);
    EXPECT_EQ(out[2 * 416], 1000);
}

TEST_F(MixerMix, GainsRampInStraightLinesWithoutJumps) {
    ASSERT_TRUE(StartSound());
    const int32_t v = PlayVoice(AddSample(std::vector<int16_t>(100, 16000)), 1, VOICE_2D);
    SetVoiceVolume(v, 1.0f);
    MixSound();
    PlayAndMix(10); // frames 0..479 at full level
    SetVoiceVolume(v, 0.25f);
    SetVoiceStereoPan(v, 1);
    // The volume and pan changes take effect over the next stretch, moving from the old gains to
    // the new ones.
    PlayAndMix(10); // 480..959 ramp
    PlayAndMix(10); // 960..1439 at the new level
    const std::vector<int16_t> out = Output(0, 1440);
    EXPECT_EQ(out[0], 16000);
    EXPECT_EQ(out[2 * 479], 16000);
    // Volume 0.25 gives 1024; the right pan leaves the left channel at the reduced level.
    EXPECT_EQ(out[2 * 960], (16000 * 348) >> 12); // left gain: trunc(1024 x 0.34)
    // Right channel: 16000 x 1024 >> 12 = 4000.
    EXPECT_EQ(out[2 * 960 + 1], 4000);
    // Each step of the ramp is about (16000 - 1360) / 480; no frame jumps, also not across the stretches.
    EXPECT_LE(MaxStep(out, 2, 0), 32);
    // The right side ramps 16000 to 4000, 25 per frame, so 30 leaves a margin.
    EXPECT_LE(MaxStep(out, 2, 1), 30);
    // The left channel only falls while it ramps.
    for (int i = 481; i < 960; ++i)
        ASSERT_LE(out[2 * i], out[2 * (i - 1)]);
}

TEST_F(MixerMix, CutFlagJumpsTheDelaysInsteadOfRampingThem) {
    // Each run starts and releases its own output, so the lambda can be called twice in one test.
    auto jumpAtMove = [this](bool cut) {
        EXPECT_TRUE(StartSound());
        std::vector<int16_t> ramp(20000);
        for (int i = 0; i < 20000; ++i)
            ramp[i] = int16_t(i);
        const int32_t v = PlayVoice(AddSample(ramp), 1, VOICE_3D);
        SetVoiceVolume(v, 1.0f);
        SetVoiceRange(v, 400.0f);
        SetVoicePosition3D(v, 0, 0, 100);
        MixSound();
        PlayAndMix(10);
        SetVoicePosition3D(v, 0, 0, 50); // about 1470 samples less delay
        MixerCutFlag = cut;
        PlayAndMix(10);
        // The flag applies to one mix and is cleared by it.
        EXPECT_EQ(MixerCutFlag, 0);
        const std::vector<int16_t> out = Output(0, 960);
        // Frame 480 is the first of the stretch after the move.
        const int32_t jump = out[2 * 480] - out[2 * 479];
        ReleaseSamples();
        ReleaseDirectSound();
        return jump;
    };
    EXPECT_LT(std::abs(jumpAtMove(false)), 20);
    EXPECT_GT(jumpAtMove(true), 500);
}

TEST_F(MixerMix, SumsClipToSixteenBits) {
    ASSERT_TRUE(StartSound());
    const int32_t loud = AddSample({20000, 20000});
    const int32_t low = AddSample({-20000, -20000});
    MixSound();
    for (int i = 0; i < 2; ++i)
        StartRaw(loud);
    PlayAndMix(1);
    // The loud voices are assumed to have taken indices 0 and 1.
    for (int i = 0; i < 2; ++i)
        StopVoice(i);
    for (int i = 0; i < 4; ++i)
        StartRaw(low);
    PlayAndMix(1);
    const std::vector<int16_t> out = Output(0, 96);
    // Two voices at 20000 sum to 40000 and clip to 32767.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    // Four voices at -20000 sum to -80000 and clip to -32768; frame 48 begins the second stretch.
    EXPECT_EQ(out[2 * 48], -32768);
}

TEST_F(MixerMix, LateCallsDropTheRateTo22050AndRestartRestoresIt) {
    ASSERT_TRUE(StartSound(48000));
    const int32_t v = PlayVoice(AddSample({1, 1}), 1, VOICE_2D);
    SetVoiceVolume(v, 1.0f);
    const float pitch = Voices[v].pitch;
    MixSound();
    // 48000 Hz: a gap above 4096000 / 60000 = 68 ms is late (+10), any other one counts -1.
    PlayAndMix(68);
    // The non-late gap counts -1, but the count does not fall below 0.
    EXPECT_EQ(MixerLateness, 0);
    for (int i = 0; i < 8; ++i)
        PlayAndMix(69);
    EXPECT_EQ(MixerLateness, 80);
    PlayAndMix(10);
    EXPECT_EQ(MixerLateness, 79);
    EXPECT_EQ(SoundOutputRate, 48000);
    PlayAndMix(200);
    // At 79 the rate was still 48000; this late gap takes the count to 89 and drops the rate.
    EXPECT_EQ(MixerLateness, 89);
    EXPECT_EQ(SoundOutputRate, 22050);
    DWORD frequency = 0, status = 0;
    SoundOutputBuffer->GetFrequency(&frequency);
    SoundOutputBuffer->GetStatus(&status);
    EXPECT_EQ(frequency, 22050u);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // The voice keeps its pitch: one source sample per output frame at 22050 Hz.
    EXPECT_FLOAT_EQ(Voices[v].pitch, pitch * 48000.0f / 22050.0f);
    // So the voice started at 22050/48000 of a sample per frame.
    EXPECT_FLOAT_EQ(Voices[v].pitch, 1.0f);
    PlayAndMix(200); // at 22050 the rule rests
    EXPECT_EQ(MixerLateness, 89);
    // 4096 is one source sample per frame in the 12-bit fractional step.
    EXPECT_EQ(Voices[v].targetStep, 4096);

    // Restarting brings back the full rate and clears the lateness count.
    ASSERT_TRUE(RestartSoundOutput());
    EXPECT_EQ(SoundOutputRate, 48000);
    SoundOutputBuffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 48000u);
    EXPECT_EQ(MixerLateness, 0);
}

TEST_F(MixerMix, FourChannelsWrittenAsTheyAreOrThroughTheMatrix) {
    // Rear-left speaker pan at volume 0.5: gains FL 696, FR 236, RL 2048, RR 696 (see the pan table).
    for (bool quadro : {true, false}) {
        ASSERT_TRUE(StartSound(48000, true, quadro));
        const int32_t v = PlayVoice(AddSample(std::vector<int16_t>(10, 8000)), 1, VOICE_2D);
        SetVoiceVolume(v, 0.5f);
        SetVoiceSpeakerPan(v, 2);
        MixSound();
        PlayAndMix(1);
        const std::vector<int16_t> out = Output(0, 1);
        if (quadro) {
            ASSERT_EQ(out.size(), 4u);
            EXPECT_EQ(out[0], (8000 * 696) >> 12);
            EXPECT_EQ(out[1], (8000 * 236) >> 12);
            EXPECT_EQ(out[2], (8000 * 2048) >> 12);
            EXPECT_EQ(out[3], (8000 * 696) >> 12);
        } else {
            ASSERT_EQ(out.size(), 2u);
            // Without four outputs the rear pair is averaged, then subtracted from the left front
            // and added to the right front.
            const int64_t rear = (int64_t(8000) * 2048 + 8000 * 696) / 2;
            EXPECT_EQ(out[0], (8000 * 696 - rear) >> 12);
            EXPECT_EQ(out[1], (8000 * 236 + rear) >> 12);
        }
        ReleaseSamples();
        ReleaseDirectSound();
    }
    // The four-channel 3-D path: a source to the rear left is loudest in the rear-left channel.
    ASSERT_TRUE(StartSound(48000, true, true));
    const int32_t v = PlayVoice(AddSample({100, 100}), 1, VOICE_3D);
    SetVoiceVolume(v, 1.0f);
    SetVoiceRange(v, 400.0f);
    SetVoicePosition3D(v, -10, 0, -10);
    MixSound();
    // Range 400 gives the constant 1000; at distance sqrt(200) = 14.14 this is (1000/1014.14)^2 x
    // 4096, about 3983.
    const double g = std::pow(1000.0 / (std::sqrt(200.0) + 1000.0), 2.0) * 4096.0;
    const MixerVoice& voice = Voices[v];
    EXPECT_NEAR(voice.targetGain[0], std::sqrt(0.5) * g, 2);
    // A source to the left sends nothing to the front right.
    EXPECT_EQ(voice.targetGain[1], 0);
    EXPECT_NEAR(voice.targetGain[2], g, 2);
    EXPECT_NEAR(voice.targetGain[3], std::sqrt(0.5) * g, 2);
    // The rear ears are nearer: less delay than the front ones.
    EXPECT_LT(voice.targetDelay[2], voice.targetDelay[0]);
    EXPECT_LT(voice.targetDelay[2], voice.targetDelay[3]);
}

TEST_F(MixerMix, LongSamplesPlayPastTwentyFourSeconds) {
    ASSERT_TRUE(StartSound());
    std::vector<int16_t> samples(600000, 0);
    std::fill(samples.begin() + 540000, samples.begin() + 540300, int16_t(12000));
    const int32_t v = PlayVoice(AddSample(samples), 0, VOICE_2D);
    SetVoiceVolume(v, 1.0f);
    MixSound();
    // 539990 x 4096 is about 2.2e9, above the largest signed 32-bit value.
    Voices[v].position = int64_t(539990) << 12; // beyond what 20.12 fixed point in 32 bits can hold
    PlayAndMix(10);
    EXPECT_EQ(Voices[v].active, 1u);
    EXPECT_GT(Voices[v].position, int64_t(540200) << 12);
    const std::vector<int16_t> out = Output(0, 480);
    // Frame 0 still reads before 540000, where the loud stretch begins.
    EXPECT_EQ(out[0], 0);
    // About 0.459 samples per frame: frame 200 is near 540082, inside the 540000..540300 stretch.
    EXPECT_EQ(out[2 * 200], 12000);
}

TEST_F(MixerMix, ComplexSoundsBlendNeighbouringLayers) {
    ASSERT_TRUE(StartSound());
    std::vector<int16_t> records;
    for (int r = 0; r < 8; ++r)
        for (int16_t layer : {1000, 2000, 3000, 4000})
            records.push_back(layer);
    const int32_t slot = AddSample(records, true);
    struct Case {
        float param;
        int16_t value;
    };
    MixSound();
    // The param blends the two layers it falls between: 0.5 is halfway from 1000 to 2000; a value
    // past the last layer gives the same 3999 as 2.9999.
    for (const Case& c : {Case{0.0f, 1000}, {0.5f, 1500}, {1.5f, 2500}, {2.9999f, 3999}, {9.0f, 3999}}) {
        const int32_t v = PlayVoice(slot, 0, VOICE_COMPLEX_2D);
        SetVoiceVolume(v, 1.0f);
        SetVoiceParam(v, c.param);
        PlayAndMix(1);
        // LastWritePos - 48 is the first frame of the 48-frame stretch just mixed.
        EXPECT_EQ(Output(LastWritePos - 48, 1)[0], c.value) << c.param;
        EXPECT_EQ(Voices[v].active, 1u); // complex sounds wrap
        StopVoice(v);
    }
}

TEST_F(MixerMix, OneShotsEndAndByteSamplesAlwaysStop) {
    ASSERT_TRUE(StartSound());
    const int32_t slot = AddSample({int16_t(0x8040), int16_t(0x8040), int16_t(0x8040), int16_t(0x8040)});
    const int32_t bytes = PlayVoice(slot, 1, VOICE_BYTES);
    SetVoiceVolume(bytes, 1.0f);
    const int32_t once = PlayVoice(slot, 0, VOICE_2D);
    SetVoiceVolume(once, 1.0f);
    SetVoiceKind(once, VOICE_2D);
    MixSound();
    // Stopped before any mix, so this voice adds nothing to the output.
    StopVoice(once);
    PlayAndMix(10);
    // Bytes 0x40, 0x80, ... read as 8-bit unsigned samples: -64 and 0, scaled to 16 bits.
    const std::vector<int16_t> out = Output(0, 40);
    EXPECT_EQ(out[0], -16384);
    EXPECT_EQ(out[2 * 2], 0);
    EXPECT_EQ(out[2 * 39], 0); // 8 bytes at 0.46 per frame are over after 18 frames
    // The bytes voice was started looping, yet it ends with its data.
    EXPECT_EQ(Voices[bytes].active, 0u);

    const int32_t plain = PlayVoice(AddSample(std::vector<int16_t>(20, 500)), 0, VOICE_2D);
    SetVoiceVolume(plain, 1.0f);
    PlayAndMix(10);
    EXPECT_EQ(Voices[plain].active, 0u);
    // The second PlayAndMix begins at frame 480.
    const std::vector<int16_t> tail = Output(480, 480);
    EXPECT_EQ(tail[0], 500);
    // 20 samples at about 0.459 per frame last about 44 frames, so frame 100 is silent and the
    // one-shot has ended.
    EXPECT_EQ(tail[2 * 100], 0);
}
