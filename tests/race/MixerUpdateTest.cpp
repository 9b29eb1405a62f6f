/*
 * Tests of the per-voice targets that MixSound works out before mixing: gains from volume and pan,
 * gains from distance and direction for each listener, steps, and whether voices are kept or
 * freed. Each test sets up voices, calls MixSound once or mixes stretches, and reads the Voices
 * entries or the output.
 */
#include "tests/race/SoundTestSupport.h"

#include <cmath>

using MixerUpdate = SoundTest;

namespace {

// Expected gain in 12-bit fixed point: the square root of the channel's window level times the
// distance attenuation, truncated.
int32_t Gain(double level, double g) {
    return int32_t(std::sqrt(level) * g * 4096.0);
}

} // namespace

TEST_F(MixerUpdate, TwoDimensionalGainsFollowVolumeAndPan) {
    struct Case {
        bool surround;
        int32_t speaker; // -1: stereo side 0 (left); -2: centre
        int32_t fl, fr, rl, rr;
    };
    // G = 0.5 x 4096 = 2048; 0.34 of it is 696 (truncated), 0.34 x 0.34 is 236.
    const Case cases[] = {
        {false, -2, 2048, 2048, 2048, 2048}, {false, -1, 2048, 696, 2048, 696},
        {false, 2, 2048, 696, 2048, 696},    {true, -2, 2048, 2048, 2048, 2048},
        {true, 0, 2048, 696, 696, 236},      {true, 3, 236, 696, 696, 2048},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(StartSound(48000, c.surround));
        const int32_t v = PlayVoice(AddSample({100, 100}), 1, VOICE_2D);
        SetVoiceVolume(v, 0.5f);
        // Surround off: the rear gains copy the front ones, so a speaker pan acts like the
        // matching stereo side.
        if (c.speaker == -1)
            SetVoiceStereoPan(v, 0);
        else if (c.speaker >= 0)
            SetVoiceSpeakerPan(v, c.speaker);
        MixSound();
        const MixerVoice& voice = Voices[v];
        EXPECT_EQ(voice.targetGain[0], c.fl) << c.surround << " " << c.speaker;
        EXPECT_EQ(voice.targetGain[1], c.fr);
        EXPECT_EQ(voice.targetGain[2], c.rl);
        EXPECT_EQ(voice.targetGain[3], c.rr);
        // A voice's first update sets the current gain straight to the target.
        EXPECT_EQ(voice.currentGain[0], c.fl); // a new voice jumps
        // 22050 / 48000 x 4096 = 1881.6, truncated to 1881.
        EXPECT_EQ(voice.targetStep, int32_t(22050.0f / 48000.0f * 4096.0f));
        ReleaseSamples();
        ReleaseDirectSound();
    }
}

TEST_F(MixerUpdate, NewVoicesWithoutVolumeAreFreedOrFallSilent) {
    ASSERT_TRUE(StartSound());
    const int32_t slot = AddSample({100, 100});
    const int32_t flat = PlayVoice(slot, 0, VOICE_2D);
    const int32_t spatial = PlayVoice(slot, 1, VOICE_3D);
    const int32_t oneShot3D = PlayVoice(slot, 0, VOICE_3D);
    MixSound();
    // No volume was ever set on these three voices.
    EXPECT_EQ(ActiveVoiceCount, 3);
    // A one-shot 2-D voice without volume is freed at once.
    EXPECT_EQ(Voices[flat].active, 0u);
    EXPECT_EQ(Voices[spatial].active, 1u);
    // A looping 3-D voice is kept but marked inaudible.
    EXPECT_EQ(Voices[spatial].inaudible, 1u);
    EXPECT_EQ(Voices[oneShot3D].active, 0u);
}

// Distance attenuation and direction for every listener: each listener sits somewhere else and faces
// another way, and the voice is placed relative to it.
TEST_F(MixerUpdate, ThreeDimensionalGainsByDistanceAndDirectionForEachListener) {
    ASSERT_TRUE(StartSound());
    struct Pose {
        float position[3];
        // Row i holds world axis i in the listener's right, up and forward axes; the loop below
        // reads the columns this way.
        float frame[9];
    };
    const Pose poses[kListeners] = {
        {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},      // right +x, forward +z
        {{100, 0, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}},   // right -z, forward +x
        {{0, 50, -30}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}}, // right -x, forward -z
        {{-10, 0, 10}, {0, 0, -1, 0, 1, 0, 1, 0, 0}},  // right +z, forward -x
        {{5, 5, 5}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    SetListener(poses[0].position[0], poses[0].position[1], poses[0].position[2], poses[0].frame);
    for (int n = 1; n < kListeners; ++n)
        SetSplitListener(n, poses[n].position[0], poses[n].position[1], poses[n].position[2], poses[n].frame);

    struct Direction {
        float right, up, forward; // in the listener's axes
        double left, rightLevel;  // window levels of the two channels
    };
    const Direction directions[] = {
        {0, 0, 1, 0.5, 0.5},   // ahead
        {1, 0, 0, 0.0, 1.0},   // right
        {-1, 0, 0, 1.0, 0.0},  // left
        {0, 0, -1, 0.5, 0.5},  // behind
        {0, 1, 0, 0.33, 0.33}, // straight above: no direction
    };
    const int32_t slot = AddSample({100, 100});
    for (int n = 0; n < kListeners; ++n) {
        const Pose& p = poses[n];
        for (const Direction& dir : directions) {
            for (float distance : {0.0f, 10.0f, 40.0f}) {
                const int32_t v = PlayVoice(slot, 1, VOICE_3D);
                // The group picks which listener the voice is heard by.
                SetVoiceGroup(v, uint32_t(n));
                SetVoiceVolume(v, 1.0f);
                SetVoiceRange(v, 4.0f); // range 10
                float world[3];
                for (int i = 0; i < 3; ++i)
                    world[i] =
                        p.position[i] + distance * (dir.right * p.frame[3 * i] + dir.up * p.frame[3 * i + 1] +
                                                    dir.forward * p.frame[3 * i + 2]);
                SetVoicePosition3D(v, world[0], world[1], world[2]);
                MixSound();
                // Range 10: at distance 10 the attenuation is 0.25, at 40 it is 0.04.
                const double g = std::pow(10.0 / (distance + 10.0), 2.0);
                // At distance zero there is no direction, so both channels take the level used for
                // straight above.
                const bool centred = distance == 0.0f;
                const double left = centred ? 0.33 : dir.left, right = centred ? 0.33 : dir.rightLevel;
                EXPECT_NEAR(Voices[v].targetGain[0], Gain(left, g), 2) << n << " d=" << distance;
                EXPECT_NEAR(Voices[v].targetGain[1], Gain(right, g), 2) << n << " d=" << distance;
                // Stopping the voice lets each case reuse a voice.
                StopVoice(v);
            }
        }
    }
}

TEST_F(MixerUpdate, FarLoopingVoiceStaysSilentAndJumpsBackWithoutRamp) {
    ASSERT_TRUE(StartSound());
    const int32_t v = PlayVoice(AddSample(std::vector<int16_t>(1000, 8000)), 1, VOICE_3D);
    SetVoiceVolume(v, 1.0f);
    SetVoicePosition3D(v, 0, 0, 100000);
    MixSound(); // records the cursor
    PlayAndMix(10);
    // Looping keeps the voice though it cannot be heard.
    EXPECT_EQ(Voices[v].active, 1u);
    EXPECT_EQ(Voices[v].inaudible, 1u);
    for (int16_t s : Output(0, 480))
        ASSERT_EQ(s, 0);

    SetVoicePosition3D(v, 0, 0, 0); // at the listener: both channels at sqrt(0.33)
    PlayAndMix(10);
    EXPECT_EQ(Voices[v].inaudible, 0u);
    // sqrt(0.33) x 4096 truncates to 2352; 8000 x 2352 >> 12 is about 4593.
    const int32_t level = int32_t(8000 * int32_t(std::sqrt(0.33f) * 4096.0f)) >> 12;
    const std::vector<int16_t> out = Output(480, 480);
    EXPECT_NEAR(out[0], level, 1); // the first frame is already at full level
    EXPECT_NEAR(out[1], level, 1);
    // Index 958 is the left channel of the stretch's last frame, still at the same level.
    EXPECT_NEAR(out[958], level, 1);
}
