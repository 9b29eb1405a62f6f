/*
 * Checks the mixer's voice table through the SoundTest fixture: how PlayVoice hands out and
 * StopVoice frees voices, what a new voice holds and how each setter changes it, and how listeners
 * are stored. Each test starts sound first, then reads the global Voices and Listeners arrays
 * directly.
 */
#include "tests/race/SoundTestSupport.h"

using MixerVoices = SoundTest;

TEST_F(MixerVoices, AllocationTakesTheLowestFreeVoiceUpToThirtyTwo) {
    ASSERT_TRUE(StartSound());
    const int32_t slot = AddSample({1, 2, 3});
    for (int32_t i = 0; i < kMixerVoices; ++i)
        ASSERT_EQ(PlayVoice(slot, 1, VOICE_2D), i);
    // With every voice taken, allocation returns -1 instead of reusing one.
    EXPECT_EQ(PlayVoice(slot, 1, VOICE_2D), -1);
    StopVoice(5);
    StopVoice(-1); // ignored
    // Voice 5 is now the only free one, so it comes back whatever the kind argument.
    EXPECT_EQ(PlayVoice(slot, 0, VOICE_3D), 5);
    // Slots outside 0..255 or without data give no voice.
    StopVoice(7);
    EXPECT_EQ(PlayVoice(-1, 0, 1), -1);
    EXPECT_EQ(PlayVoice(256, 0, 1), -1);
    EXPECT_EQ(PlayVoice(slot + 1, 0, 1), -1);
    // The three refused calls took no voice: 7, freed above, is still the one handed out.
    EXPECT_EQ(PlayVoice(slot, 0, 1), 7);
}

TEST_F(MixerVoices, NewVoiceStartsSilentAtTheSampleRateAndOperationsSetItsFields) {
    ASSERT_TRUE(StartSound(44100));
    const int32_t v = PlayVoice(AddSample({1, 2, 3}), 1, VOICE_2D);
    ASSERT_EQ(v, 0);
    MixerVoice& voice = Voices[v];
    EXPECT_EQ(voice.active, 1u);
    EXPECT_EQ(voice.changed, 2u);
    EXPECT_EQ(voice.volume, 0.0f);
    EXPECT_EQ(voice.range, 2.0f);
    // At 44100 a new voice's pitch is 0.5; after SetVoiceFrequency(2.0) it reads 1.0, half the
    // frequency.
    EXPECT_FLOAT_EQ(voice.pitch, 0.5f);
    EXPECT_EQ(voice.length, 3u);

    SetVoiceVolume(v, 0.75f);
    SetVoiceFrequency(v, 2.0f);
    SetVoiceRange(v, 4.0f);
    SetVoicePosition3D(v, 1, 2, 3);
    SetVoiceKind(v, VOICE_COMPLEX_2D);
    EXPECT_EQ(voice.changed, 2u); // a new voice keeps its jump
    EXPECT_EQ(voice.volume, 0.75f);
    EXPECT_FLOAT_EQ(voice.pitch, 1.0f);
    EXPECT_EQ(voice.range, 10.0f);
    EXPECT_EQ(voice.kind, VOICE_COMPLEX_2D);
    EXPECT_EQ(voice.z, 3.0f);

    struct ParamCase {
        float value;
        int32_t layer;
    };
    // Params map to layers at 4096 per unit, clamped to 0..12287: 0.5 gives 2048, -1 gives 0, and
    // both 7 and 2.9999 (12287.6 truncated) give 12287.
    for (const ParamCase& c : {ParamCase{0.5f, 2048}, {-1.0f, 0}, {7.0f, 12287}, {2.9999f, 12287}}) {
        SetVoiceParam(v, c.value);
        EXPECT_EQ(voice.targetLayer, c.layer) << c.value;
    }
    SetVoiceGroup(v, 4);
    SetVoiceGroup(v, 5); // ignored
    EXPECT_EQ(voice.group, 4u);

    struct PanCase {
        void (*set)(int32_t, int32_t);
        int32_t arg;
        float x, y;
    };
    // Stereo pan 0 and 1 put x at -0.66 and 0.66 with y 0; speaker pan 0 to 3 are four corners, y
    // 0.66 for 0 and 1 and -0.66 for 2 and 3.
    const PanCase pans[] = {{SetVoiceStereoPan, 0, -0.66f, 0},       {SetVoiceStereoPan, 1, 0.66f, 0},
                            {SetVoiceSpeakerPan, 0, -0.66f, 0.66f},  {SetVoiceSpeakerPan, 1, 0.66f, 0.66f},
                            {SetVoiceSpeakerPan, 2, -0.66f, -0.66f}, {SetVoiceSpeakerPan, 3, 0.66f, -0.66f}};
    for (const PanCase& c : pans) {
        c.set(v, c.arg);
        EXPECT_EQ(voice.panX, c.x);
        EXPECT_EQ(voice.panY, c.y);
    }
}

TEST_F(MixerVoices, ListenersTakeFramesAndOnlySplitNumbersOneToFour) {
    ASSERT_TRUE(StartSound());
    const float frame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    SetListener(1, 2, 3, frame);
    SetSplitListener(4, 5, 6, 7, frame);
    // Split numbers 0 and 5 fall outside 1..4 and change nothing.
    SetSplitListener(0, 9, 9, 9, frame);
    SetSplitListener(5, 9, 9, 9, frame);
    EXPECT_EQ(Listeners[0].position[2], 3.0f);
    EXPECT_EQ(Listeners[0].frame[2], 1.0f);
    EXPECT_EQ(Listeners[4].position[0], 5.0f);
    EXPECT_EQ(Listeners[4].frame[6], -1.0f);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Listeners[n].position[0], 0.0f);
        EXPECT_EQ(Listeners[n].frame[0], 1.0f); // identity from set-up
    }
}
