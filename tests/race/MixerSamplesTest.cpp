/*
 * Tests of loading samples into numbered slots, reloading a slot and releasing all slots. Files
 * are written into a temporary working directory, and the tests then check slot indices, lengths
 * and rates, plus the state of voices that play a slot's data.
 */
#include "tests/race/SoundTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"

using MixerSamples = SoundTest;

TEST_F(MixerSamples, SamplesFillSlotsInOrderAndFailuresTakeNone) {
    TempDir dir(true);
    ASSERT_TRUE(StartSound());
    dir.write("Sounds/crash.wav", WavBytes(SineSamples(1000, 440, 8000)));
    dir.write("Motoren/V6.csx", CsxBytes({{1, 2, 3, 4}, {5, 6, 7, 8}}));
    // Slots are handed out in order of loading, with the slot index as the return value.
    EXPECT_EQ(LoadSample("Sounds\\crash.wav", 0), 0);
    EXPECT_EQ(LoadSample("Sounds\\crash.wav", 1), 1);
    // A file that cannot be read returns -1 and takes no slot, so the next load gets slot 2.
    EXPECT_EQ(LoadSample("Sounds\\missing.wav", 0), -1);
    // The name resolves to the file under Motoren; its two records give a length of 2.
    EXPECT_EQ(LoadSample("V6", 2), 2);
    EXPECT_EQ(SampleCount, 3);
    EXPECT_EQ(Samples[0].length, 1000u);
    EXPECT_EQ(Samples[1].length, 17000u); // 2000 bytes repeated 17 times
    EXPECT_EQ(Samples[2].length, 2u);
    EXPECT_EQ(Samples[2].baseRate, 22050u);
    for (int32_t i = 3; i < kSampleSlots; ++i)
        ASSERT_EQ(LoadSample("Sounds\\crash.wav", 0), i);
    // Once every slot is taken, a further load returns -1.
    EXPECT_EQ(LoadSample("Sounds\\crash.wav", 0), -1);
}

TEST_F(MixerSamples, ReloadReplacesASlotAndPlayingVoicesKeepTheirData) {
    TempDir dir(true);
    ASSERT_TRUE(StartSound());
    dir.write("a.wav", WavBytes(std::vector<int16_t>(100, 1000)));
    dir.write("b.wav", WavBytes(std::vector<int16_t>(50, -1000)));
    ASSERT_EQ(LoadSample("a.wav", 1), 0);
    const int32_t v = PlayVoice(0, 1, VOICE_RAW);
    SetVoiceVolume(v, 1.0f);
    // Third argument is the slot: slot 1 was never filled, so the reload is refused.
    EXPECT_FALSE(ReloadSample("b.wav", 0, 1)); // not a used slot
    EXPECT_FALSE(ReloadSample("b.wav", 0, -1));
    EXPECT_FALSE(ReloadSample("", 0, 0));
    EXPECT_FALSE(ReloadSample(nullptr, 0, 0));
    ASSERT_TRUE(ReloadSample("b.wav", 0, 0));
    EXPECT_EQ(Samples[0].length, 50u);
    MixSound();
    PlayAndMix(10);
    // The voice started before the reload keeps the 100 samples of 1000.
    EXPECT_EQ(Output(0, 1)[0], 1000); // the voice still plays what it started with
    // Voice 0 is still busy, so the next free voice is 1.
    EXPECT_EQ(PlayVoice(0, 0, VOICE_RAW), 1);
    EXPECT_FALSE(ReloadSample("missing.wav", 0, 0));
    // A failed reload leaves the slot empty, and PlayVoice returns -1 for it.
    EXPECT_EQ(PlayVoice(0, 0, VOICE_RAW), -1); // the slot lost its data
}

TEST_F(MixerSamples, ReleaseFreesEverySlotAndVoiceAndStopsTheOutput) {
    TempDir dir(true);
    ASSERT_TRUE(StartSound());
    dir.write("a.wav", WavBytes(std::vector<int16_t>(100, 1000)));
    ASSERT_EQ(LoadSample("a.wav", 0), 0);
    PlayVoice(0, 1, VOICE_2D);
    MixerCutFlag = 1;
    // Release also clears the cut flag and stops the output buffer.
    ReleaseSamples();
    EXPECT_EQ(SampleCount, 0);
    EXPECT_EQ(Samples[0].data, nullptr);
    EXPECT_EQ(Voices[0].active, 0u);
    EXPECT_EQ(MixerCutFlag, 0);
    DWORD status = 1;
    SoundOutputBuffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // The slots can be filled again from 0.
    EXPECT_EQ(LoadSample("a.wav", 0), 0);
}
