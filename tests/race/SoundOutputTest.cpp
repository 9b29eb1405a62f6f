/*
 * Tests sound output set-up on the headless DirectSound backend and on SDL. It covers
 * volume-to-decibel conversion and start-up, which either falls back to the device's rate or turns
 * sound off with one line on standard error. It also covers the buffer format and mix width for
 * each channel mode, what a restart resets, muting, and real playback. The SoundTest fixture's
 * TearDown releases samples and device and resets backend, clock and config, so each test starts
 * fresh.
 */
#include "tests/race/SoundTestSupport.h"

TEST(VolumeToDecibels, HundredthsOfADecibelFromLinearVolume) {
    struct Case {
        float volume;
        int32_t db;
    };
    const Case cases[] = {{1.0f, 0},          {0.1f, -1500},       {0.01f, -3000}, {0.5f, -451},  {2.0f, 451},
                          {0.000001f, -9000}, {0.0000001f, -9000}, {0.0f, -9000},  {-1.0f, -9000}};
    // The cases fit 1500 hundredths per factor of ten, cut toward zero. For 0.5, log10 is
    // -0.30103, times 1500 gives -451.5, so -451. Anything at or below 0.000001, including zero
    // and negatives, is held at -9000.
    for (const Case& c : cases)
        EXPECT_EQ(VolumeToDecibels(c.volume), c.db) << c.volume;
}

using SoundOutput = SoundTest;
using SoundOutputThreadTest = SoundTest;

TEST_F(SoundOutput, SoundSwitchedOffStillSucceeds) {
    UseManualClock(0);
    DSoundSelectBackend(DSoundBackendKind::Headless);
    g_Config.SoundEnable = 0;
    // With sound disabled, set-up still reports success but creates no device. The later calls
    // must then be harmless, returning -1 where they would return a slot.
    EXPECT_TRUE(InitDirectSound());
    EXPECT_EQ(EngineDirectSound, nullptr);
    EXPECT_EQ(SoundOn, 0);
    EXPECT_TRUE(RestartSoundOutput());
    EXPECT_EQ(PlayVoice(0, 0, 1), -1);
    EXPECT_EQ(LoadSample("Sounds\\x.wav", 0), -1);
    MixSound();
    SetSoundOutputMute(true);
}

TEST_F(SoundOutput, SetUpFallsBackToTheDeviceRateOrToNoSound) {
    struct Case {
        int32_t configured;
        DSoundHeadlessSettings device;
        bool on;
        int32_t rate;
        const char* told; // the one line on standard error when sound stays off
    };
    // The rate is the configured one capped at the device's largest secondary rate: 48000 on 44100
    // gives 44100, and 48000 on 192000 stays 48000. A result under 22050 Hz, an emulated driver or
    // no device leaves sound off with exactly one message.
    const Case cases[] = {
        {48000, {.maxSecondaryRate = 44100}, true, 44100, ""},
        {48000, {.maxSecondaryRate = 192000}, true, 48000, ""},
        {44100, {.maxSecondaryRate = 22050}, true, 22050, ""},
        {48000,
         {.maxSecondaryRate = 22049},
         false,
         0,
         "dravosprint: sound is off: the sample rate 22049 Hz is below 22050 Hz\n"},
        {11025, {}, false, 0, "dravosprint: sound is off: the sample rate 11025 Hz is below 22050 Hz\n"},
        {48000,
         {.emulated = true},
         false,
         0,
         "dravosprint: sound is off: the sound device is only an emulated driver\n"},
        {48000,
         {.noDevice = true},
         false,
         0,
         "dravosprint: sound is off: no sound device (the headless sound backend has no device)\n"},
    };
    for (const Case& c : cases) {
        // Each case resets clock, backend and device settings itself, because the fixture's
        // TearDown runs only after the whole loop.
        UseManualClock(0);
        DSoundSelectBackend(DSoundBackendKind::Headless);
        DSoundHeadlessConfigure(c.device);
        g_Config.SoundEnable = 1;
        g_Config.SampleRate = c.configured;
        // Standard error is captured so the message can be compared exactly; a working set-up must
        // print nothing.
        testing::internal::CaptureStderr();
        EXPECT_EQ(InitDirectSound(), c.on) << c.configured << " on " << c.device.maxSecondaryRate;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(SoundOn, c.on ? 1 : 0);
        EXPECT_EQ(EngineDirectSound != nullptr, c.on);
        if (c.on) {
            EXPECT_EQ(SoundOutputRate, c.rate);
            DWORD frequency = 0;
            // The buffer itself must run at the chosen rate, not only the global.
            ASSERT_EQ(SoundOutputBuffer->GetFrequency(&frequency), DS_OK);
            EXPECT_EQ(frequency, DWORD(c.rate));
            // Without sound every later operation returns at once.
        } else {
            EXPECT_EQ(SoundOutputBuffer, nullptr);
            EXPECT_EQ(PlayVoice(0, 0, 1), -1);
        }
        // Released here so the next case initialises from nothing.
        ReleaseDirectSound();
    }
}

TEST_F(SoundOutput, ChannelModesChooseTheBufferFormatAndMixWidth) {
    struct Case {
        bool surround, quadro;
        WORD channels;
        DWORD mask;
        size_t accumulators;
    };
    const Case cases[] = {{false, false, 2, 3, 2},
                          {true, false, 2, 3, 4},
                          {false, true, 2, 3, 2}, // QuadroOut counts only with Surround
                          {true, true, 4, 0x33, 4}};
    for (const Case& c : cases) {
        // StartSound runs InitDirectSound and then RestartSoundOutput on the headless device.
        ASSERT_TRUE(StartSound(48000, c.surround, c.quadro));
        WAVEFORMATEXTENSIBLE f{};
        ASSERT_EQ(SoundOutputBuffer->GetFormat(&f.Format, sizeof f, nullptr), DS_OK);
        EXPECT_EQ(f.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
        EXPECT_EQ(f.Format.nChannels, c.channels);
        EXPECT_EQ(f.Format.nBlockAlign, c.channels * 2);
        EXPECT_EQ(f.Format.nAvgBytesPerSec, c.channels * 2u * 48000u);
        // Mask 3 is front left and front right. 0x33 adds the two back speakers for the
        // four-channel case.
        EXPECT_EQ(f.dwChannelMask, c.mask);
        EXPECT_EQ(f.Samples.wValidBitsPerSample, 16);
        DSBCAPS caps{};
        caps.dwSize = sizeof caps;
        SoundOutputBuffer->GetCaps(&caps);
        // The buffer holds 4096 frames of 2-byte samples per channel, for example 32768 bytes for
        // four channels.
        EXPECT_EQ(caps.dwBufferBytes, 4096u * c.channels * 2);
        // In DirectSound caps, 0x20 is frequency control, 0x40 pan and 0x80 volume. The buffer
        // must allow frequency and volume changes but not pan.
        EXPECT_EQ(caps.dwFlags & 0xE0, 0xA0u);
        // Surround mixes into four accumulators per frame even when the buffer has only two
        // channels.
        EXPECT_EQ(MixBuffer.size(), 4096 * c.accumulators);
        ReleaseDirectSound();
    }
}

TEST_F(SoundOutput, RestartPlaysSilenceLoopingAndMuteSetsTheVolume) {
    ASSERT_TRUE(StartSound(44100));
    // Dirty the buffer, then restart.
    void *p1, *p2;
    DWORD n1, n2;
    // With DSBLOCK_ENTIREBUFFER the offset and size are ignored, and p1/n1 cover the whole buffer.
    SoundOutputBuffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
    std::memset(p1, 0x55, n1);
    SoundOutputBuffer->Unlock(p1, n1, p2, n2);
    SoundOutputRate = 22050; // as after the mixer's fallback
    MixerCutFlag = 0;
    MixerLateness = 50;
    // Restart must undo each change above. That means the rate back to the configured 44100, the
    // buffer playing and looping at full volume, the cut flag set, lateness cleared and every
    // sample silent.
    ASSERT_TRUE(RestartSoundOutput());
    EXPECT_EQ(SoundOutputRate, 44100);
    DWORD status = 0, frequency = 0;
    LONG volume = 1;
    SoundOutputBuffer->GetStatus(&status);
    SoundOutputBuffer->GetFrequency(&frequency);
    SoundOutputBuffer->GetVolume(&volume);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(frequency, 44100u);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(MixerCutFlag, 1);
    EXPECT_EQ(MixerLateness, 0);
    for (int16_t s : Output(0, 4096))
        ASSERT_EQ(s, 0);

    // Muting sets the buffer volume to -10000 hundredths of a decibel, the DirectSound minimum of
    // -100 dB; unmuting restores 0.
    SetSoundOutputMute(true);
    SoundOutputBuffer->GetVolume(&volume);
    EXPECT_EQ(volume, -10000);
    SetSoundOutputMute(false);
    SoundOutputBuffer->GetVolume(&volume);
    EXPECT_EQ(volume, 0);
}

// On SDL's dummy driver (ctest sets SDL_AUDIODRIVER=dummy) the output buffer really plays: its cursor moves
// in real time and the mixer fills what was played.
TEST_F(SoundOutputThreadTest, SdlBackendPlaysTheOutputBuffer) {
    // This test runs on the real clock. The rate may come out below 48000 because the device can
    // offer less.
    DSoundSelectBackend(DSoundBackendKind::Sdl);
    g_Config.SoundEnable = 1;
    g_Config.SampleRate = 48000;
    ASSERT_TRUE(InitDirectSound());
    ASSERT_EQ(SoundOn, 1);
    EXPECT_GE(SoundOutputRate, kSoundMinRate);
    EXPECT_LE(SoundOutputRate, 48000);
    ASSERT_TRUE(RestartSoundOutput());
    auto* slot = &Samples[0];
    // 101 values of 3000 make a 100-sample sound plus its guard value, and a SampleCount of 1
    // covers slot 0.
    slot->data = std::make_shared<std::vector<int16_t>>(101, 3000);
    slot->length = 100;
    slot->baseRate = kSampleBaseRate;
    SampleCount = 1;
    // At volume 1.0 the sample should reach the output unscaled, which the exact 3000 checked
    // below relies on.
    SetVoiceVolume(PlayVoice(0, 1, VOICE_2D), 1.0f);
    MixSound();
    const int32_t first = LastWritePos;
    // Waits up to 400 × 5 ms = 2 s for the cursor to move far enough that the mixer writes again.
    for (int i = 0; i < 400 && LastWritePos == first; ++i) {
        Sleep(5);
        MixSound();
    }
    EXPECT_NE(LastWritePos, first);
    // The first frame written by the first mix holds the voice's value on its first channel.
    EXPECT_EQ(Output(first, 1)[0], 3000);
}
