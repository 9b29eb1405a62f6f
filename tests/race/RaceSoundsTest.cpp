#include "race/audio/RaceSounds.h"

#include "engine/scenery/Scenario.h"
#include "race/state/CarRecord.h"
#include "race/audio/Mixer.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"
#include "tests/race/SoundTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"

#include <cstring>

namespace {

// Sound on at 22050 Hz (frequency factors show as the voices' pitch), one car (the camera car) with a
// complex engine sound and the player's driving and load noises, a squeal sample, effects at 0.8.
class RaceSounds : public SoundTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartSound(22050));
        ForgetRaceSounds();
        RaceSetup = RaceSetupRecord{};
        CarCount = 1;
        CameraCar = 0;
        ViewCount = 1;
        EngineState = 0;
        CameraCycling = 0;
        FreeCamera = 0;
        EffectVolumeFactor = 0.8f;
        SurfaceCount = 0;
        g_CurrentView = &g_RenderViews[0];
        for (int32_t i = 0; i < 2; ++i) {
            Cars[i] = CarRecord{};
            Cars[i].RevLimit = 6000.0f;
            Cars[i].EngineSoundPitch = 1500.0f;
            Cars[i].EngineSoundVolume = 1.2f;
            Cars[i].EngineRpm = 3000.0f;
            Cars[i].EffectiveThrottle = 1.0f;
        }
        const int32_t engine = AddSample(std::vector<int16_t>(64, 100), true);
        const int32_t noise = AddSample(std::vector<int16_t>(64, 100));
        SkidSample = AddSample(std::vector<int16_t>(64, 100));
        CarSounds[0].Engine = PlayVoice(engine, 1, VOICE_COMPLEX_3D);
        CarSounds[0].EngineComplex = 1;
        CarSounds[0].Drive = PlayVoice(noise, 1, VOICE_3D);
        CarSounds[0].Load = PlayVoice(noise, 1, VOICE_3D);
    }
    void TearDown() override {
        ForgetRaceSounds();
        RaceSetup = RaceSetupRecord{};
        EngineState = 0;
        FreeCamera = 0;
        SurfaceCount = 0;
        for (int32_t i = 0; i < 2; ++i)
            Cars[i] = CarRecord{};
        SoundTest::TearDown();
    }

    static const MixerVoice& Voice(int32_t v) { return Voices[v]; }
    static void Squealing(CarRecord& car, float sum) {
        for (float& slide : car.SkidAmount)
            slide = sum;
    }
};

TEST_F(RaceSounds, DrivingNoiseGrowsWithSpeedUpToItsCap) {
    const float key = g_SampleVolumes[SV_FahrGeraeusch] * 0.8f;
    const struct {
        float speed;
        int32_t state;
        float level;
    } cases[] = {{0.0f, 0, 0.0f}, {40.0f, 0, 0.25f}, {60.0f, 0, 0.5f}, {-40.0f, 0, 0.25f}, {0.0f, 1, 0.5f}};
    for (const auto& c : cases) {
        Cars[0].Speed = c.speed;
        EngineState = c.state;
        UpdateRaceSounds();
        EXPECT_FLOAT_EQ(Voice(CarSounds[0].Drive).volume, key * c.level) << c.speed;
        EXPECT_FLOAT_EQ(Voice(CarSounds[0].Drive).pitch, 2.0f);
    }
    // Every voice sits at the car, in metres.
    Cars[0].Position[2] = 250.0f;
    UpdateRaceSounds();
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Engine).z, 25.0f);
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Drive).z, 25.0f);
}

TEST_F(RaceSounds, LoadNoiseFollowsEngineSpeedAndThrottle) {
    const float key = g_SampleVolumes[SV_LastGeraeusch] * 0.8f;
    const struct {
        float rpm, throttle, level;
    } cases[] = {
        {3000.0f, 1.0f, 0.0f},   // half the limit: nothing
        {4500.0f, 1.0f, 0.125f}, // g 0.5: (2 x 0.5 x 0.5)^2 x 0.5
        {6000.0f, 1.0f, 0.5f},   // g 1: 1 x 0.5
        {6000.0f, 0.5f, 0.125f}, // load 0
        {6000.0f, 0.0f, 0.0f},   // off the throttle
    };
    for (const auto& c : cases) {
        Cars[0].EngineRpm = c.rpm;
        Cars[0].EffectiveThrottle = c.throttle;
        UpdateRaceSounds();
        EXPECT_NEAR(Voice(CarSounds[0].Load).volume, key * c.level, 1e-6f) << c.rpm << " " << c.throttle;
        EXPECT_FLOAT_EQ(Voice(CarSounds[0].Load).pitch, 2.0f);
    }
}

TEST_F(RaceSounds, EngineVoicePitchVolumeAndBlend) {
    UpdateRaceSounds();
    const MixerVoice& engine = Voice(CarSounds[0].Engine);
    EXPECT_FLOAT_EQ(engine.pitch, 2.0f); // 3000 / 1500
    EXPECT_FLOAT_EQ(engine.volume, g_SampleVolumes[SV_SpielerMotor] * 1.2f * 0.8f);
    EXPECT_FLOAT_EQ(engine.range, 30.0f * 2.5f);

    const struct {
        float rpm;
        float blend;
        int32_t layer;
    } cases[] = {{800.0f, 0.0f, 0},      {1500.0f, 1.0f, 4096}, {4000.0f, 2.0f, 8192},
                 {6000.0f, 3.0f, 12287}, {500.0f, 0.0f, 0},     {9000.0f, 3.0f, 12287}};
    for (const auto& c : cases) {
        Cars[0].EngineRpm = c.rpm;
        EXPECT_FLOAT_EQ(EngineBlend(c.rpm), c.blend) << c.rpm;
        UpdateRaceSounds();
        EXPECT_EQ(engine.targetLayer, c.layer) << c.rpm;
    }

    // Another car's engine is an opponent's, at half volume off the throttle.
    CameraCar = 1;
    Cars[0].EffectiveThrottle = 0.5f;
    UpdateRaceSounds();
    EXPECT_FLOAT_EQ(engine.volume, g_SampleVolumes[SV_GegnerMotor] * 0.5f * 1.2f * 0.8f);
}

TEST_F(RaceSounds, SquealStartsAboveItsThresholdAndStops) {
    const float key = g_SampleVolumes[SV_ReifenQuietschen] * 0.8f;
    Squealing(Cars[0], 0.0134f);
    UpdateRaceSounds();
    const int32_t skid = CarSounds[0].Skid;
    ASSERT_GE(skid, 0);
    EXPECT_EQ(Voice(skid).active, 1u);
    EXPECT_EQ(Voice(skid).kind, uint32_t(VOICE_3D));
    EXPECT_EQ(Voice(skid).loop, 1u);
    EXPECT_FLOAT_EQ(Voice(skid).pitch, 2.0f);
    EXPECT_NEAR(Voice(skid).volume, key * 0.0134f * 0.75f, 1e-7f);

    Squealing(Cars[0], 0.0133f);
    UpdateRaceSounds();
    EXPECT_EQ(CarSounds[0].Skid, -1);
    EXPECT_EQ(Voice(skid).active, 0u);

    // Only wheels on ground that takes marks squeal; the sum is at most 1.
    SurfaceCount = 2;
    SurfaceTypes[0] = SurfaceTypes[1] = DefaultSurfaceType();
    SurfaceTypes[1].values[5] = 0;
    SurfaceMap[7] = 1;
    Cars[0].WheelContacts[0].Surface = Cars[0].WheelContacts[1].Surface = 7;
    Squealing(Cars[0], 0.2f);
    EXPECT_FLOAT_EQ(SquealSum(Cars[0]), 0.1f);
    Squealing(Cars[0], 3.0f);
    EXPECT_FLOAT_EQ(SquealSum(Cars[0]), 1.0f);
    SurfaceMap[7] = 0;
}

TEST_F(RaceSounds, SquealOnlyForTheListenersCar) {
    CarCount = 2;
    Squealing(Cars[0], 0.5f);
    Squealing(Cars[1], 0.5f);
    UpdateRaceSounds();
    EXPECT_GE(CarSounds[0].Skid, 0);
    EXPECT_EQ(CarSounds[1].Skid, -1);

    // A roaming camera silences it.
    FreeCamera = 1;
    UpdateRaceSounds();
    EXPECT_EQ(CarSounds[0].Skid, -1);
    FreeCamera = 0;

    // A split race: every human car, a flat voice panned to its port.
    RaceSetup.SplitScreen = 1;
    ViewCount = 2;
    RaceSetup.CarPort[0] = 1;
    RaceSetup.CarPort[1] = 2;
    UpdateRaceSounds();
    ASSERT_GE(CarSounds[1].Skid, 0);
    EXPECT_EQ(Voice(CarSounds[1].Skid).kind, uint32_t(VOICE_2D));
    EXPECT_FLOAT_EQ(Voice(CarSounds[1].Skid).panX, 0.66f);
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Skid).panX, -0.66f);
    // And the views are further listeners.
    g_RenderViews[2].Camera.Position[0] = 70.0f;
    UpdateRaceSounds();
    EXPECT_FLOAT_EQ(Listeners[2].position[0], 7.0f);
}

TEST_F(RaceSounds, FaultyCarValuesAndMissingVoices) {
    // No engine speed limit or base speed: silent, at the plain frequency.
    Cars[0].RevLimit = 0.0f;
    Cars[0].EngineSoundPitch = -5.0f;
    UpdateRaceSounds();
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Load).volume, 0.0f);
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Load).pitch, 1.0f);
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Engine).volume, 0.0f);
    EXPECT_FLOAT_EQ(Voice(CarSounds[0].Engine).pitch, 1.0f);

    // Voices that could not be started are skipped; a squeal that cannot start stays off.
    ForgetRaceSounds();
    SkidSample = SampleCount; // an empty slot
    ++SampleCount;
    Squealing(Cars[0], 1.0f);
    UpdateRaceSounds();
    EXPECT_EQ(CarSounds[0].Skid, -1);

    // Nothing while sound is off.
    SoundOn = 0;
    Listeners[0].position[0] = 3.0f;
    g_RenderViews[0].Camera.Position[0] = 90.0f;
    UpdateRaceSounds();
    EXPECT_FLOAT_EQ(Listeners[0].position[0], 3.0f);
    SoundOn = 1;
    UpdateRaceSounds();
    EXPECT_FLOAT_EQ(Listeners[0].position[0], 9.0f);
}

TEST_F(RaceSounds, ReleaseAndReloadTheSquealSample) {
    TempDir dir(true);
    dir.write("Sounds/skid_small.wav", WavBytes(std::vector<int16_t>(300, 500)));
    Squealing(Cars[0], 0.5f);
    UpdateRaceSounds();
    const int32_t skid = CarSounds[0].Skid;
    ASSERT_GE(skid, 0);
    const int32_t slot = SkidSample;

    ReleaseSkidSound();
    EXPECT_EQ(CarSounds[0].Skid, -1);
    EXPECT_EQ(Voice(skid).active, 0u);
    EXPECT_EQ(SkidSample, slot);
    EXPECT_EQ(Samples[slot].data, nullptr);
    UpdateRaceSounds(); // an empty slot plays nothing
    EXPECT_EQ(CarSounds[0].Skid, -1);

    ReloadSkidSound();
    ASSERT_NE(Samples[slot].data, nullptr);
    EXPECT_GT(Samples[slot].length, 0u); // loaded as a looping sample: whole copies of the file's
    EXPECT_EQ(Samples[slot].length % 300u, 0u);
    UpdateRaceSounds();
    EXPECT_GE(CarSounds[0].Skid, 0);

    // Without a squeal sample (weather mode 3) both do nothing.
    SkidSample = -1;
    ReleaseSkidSound();
    ReloadSkidSound();
    EXPECT_NE(Samples[slot].data, nullptr);
}

TEST_F(RaceSounds, ListenerJumpCutsTheMix) {
    MixerCutFlag = 0;
    ListenerJumped();
    EXPECT_EQ(MixerCutFlag, 1);
}

} // namespace
