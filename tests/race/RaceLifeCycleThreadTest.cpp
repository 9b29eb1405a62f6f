// The race's life cycle on its loading thread: a complete load, a second "LoadEngine" while loading,
// failing loads, "UnLoadEngine" while the loader is held at a step, and many rounds of load and unload.
#include "race/frame/RaceLifeCycle.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/scenery/Scenario.h"
#include "player/QUIMPlayer.h"
#include "race/audio/Mixer.h"
#include "race/frame/RaceEvents.h"
#include "race/RaceServices.h"
#include "race/audio/RaceSounds.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/LoaderWaits.h"
#include "tests/support/RaceContentFixture.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

class RaceLifeCycleThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(race_content::StartRaceDevices());
        std::string failed;
        ASSERT_TRUE(race_content::WriteRaceContent({}, &failed)) << failed;
        SetRaceEventObserver([](const char*, void* user) { ++*static_cast<int*>(user); }, &events);
    }
    void TearDown() override {
        gate.Release();
        ExecEngine("UnLoadEngine");
        SetRaceLoadStepHook(nullptr, nullptr);
        SetRaceEventObserver(nullptr, nullptr);
        race_content::StopRaceDevices();
    }

    // Runs "LoadEngine" as a script does (holding the data set's lock), waits for the loader's end and
    // joins it as the frame's hand-over does: the loader sets LoadDone just after it clears Loading.
    static void LoadAndWait() {
        DataSetLock::Guard script(PlayerDataLock());
        ExecEngine("LoadEngine");
        EXPECT_TRUE(loader_waits::LoadingEnds());
        EXPECT_TRUE(CloseLoaderThread());
    }

    TempDir dir{true};
    int events = 0;
    // Holds the loader at a step; the tear-down releases it.
    loader_waits::LoadStepGate gate;
};

TEST_F(RaceLifeCycleThreadTest, LoadCompletesWithCarsSoundsAndObjectsAndASecondLoadIsRefused) {
    gate.Hold("scenario", -1);
    EngineState = 1; // as after a replay
    {
        DataSetLock::Guard script(PlayerDataLock());
        ExecEngine("LoadEngine");
        EXPECT_EQ(EngineState, 0);
    }
    ASSERT_TRUE(gate.WaitReached()) << "the load never reached its scenario";
    EXPECT_EQ(Loading.load(), 1);
    EXPECT_TRUE(ScenarioLoaded);
    // A second "LoadEngine" meanwhile is refused and leaves the set-up alone.
    SetCell(3, 1, 5, 5);
    ExecEngine("LoadEngine");
    EXPECT_EQ(RaceSetup.NumCars, 2);
    gate.Release();
    ASSERT_TRUE(loader_waits::LoadingEnds());
    EXPECT_TRUE(LoaderThread.joinable());
    EXPECT_TRUE(CloseLoaderThread());
    EXPECT_FALSE(LoaderThread.joinable());
    EXPECT_FALSE(CloseLoaderThread());

    EXPECT_EQ(LoadDone, 1);
    EXPECT_EQ(LoadFailed, 0);
    EXPECT_EQ(LoadEngineAllowed, 0);
    EXPECT_EQ(CarCount, 2);
    for (int32_t i = 0; i < CarCount; ++i)
        EXPECT_GE(Cars[i].BodyObject, 0) << i;
    // Only the player's car has its cockpit, the complex engine sound and the noises.
    EXPECT_GE(Cars[0].CockpitObject, 0);
    EXPECT_EQ(Cars[1].CockpitObject, -1);
    EXPECT_EQ(CarSounds[0].EngineComplex, 1);
    EXPECT_EQ(CarSounds[1].EngineComplex, 0);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_GE(CarSounds[i].Engine, 0);
        EXPECT_EQ(Voices[CarSounds[i].Engine].kind, i == 0 ? VOICE_COMPLEX_3D : VOICE_3D);
    }
    EXPECT_GE(CarSounds[0].Drive, 0);
    EXPECT_GE(CarSounds[0].Load, 0);
    EXPECT_EQ(CarSounds[1].Drive, -1);
    EXPECT_GE(SkidSample, 0);
    // Two engines, squeal, driving and load noise, six impacts and the pylon.
    EXPECT_EQ(SampleCount, 12);
    EXPECT_GE(ArrowObject, 0);
    EXPECT_GE(IdealLineMarkerObject, 0);
    EXPECT_STREQ(ScenarioName, "Oval");
    ExecEngine("UnLoadEngine");
    race_content::ExpectNothingLeft();
    EXPECT_EQ(events, 0);
}

TEST_F(RaceLifeCycleThreadTest, SplitRacesGiveEveryCarACockpitAndAFlatEngineVoicePannedToItsPort) {
    struct Case {
        int32_t cars;
        uint32_t kind;
        float pans[3][2]; // per car: pan x, pan y
    };
    const Case cases[] = {
        {2, VOICE_COMPLEX_2D, {{-0.66f, 0.0f}, {0.66f, 0.0f}}},
        {3, VOICE_2D, {{-0.66f, 0.66f}, {0.66f, 0.66f}, {-0.66f, -0.66f}}},
    };
    for (const Case& c : cases) {
        SetCellText(3, 2, 4, "SplitRace");
        SetCell(3, 1, 5, c.cars);
        // Every entry a port word, a grid place and the fixture's car type (the fixture fills only two
        // entries).
        for (int32_t i = 1; i <= c.cars; ++i) {
            SetCell(7, 1, i, i);
            SetCell(7, 2, i, i);
            SetCell(7, 6, i, 1);
        }
        LoadAndWait();
        ASSERT_EQ(LoadDone, 1) << c.cars;
        EXPECT_NE(MultiDummyTexture, nullptr);
        for (int32_t i = 0; i < c.cars; ++i) {
            EXPECT_GE(Cars[i].CockpitObject, 0) << c.cars << " car " << i;
            ASSERT_GE(CarSounds[i].Engine, 0) << c.cars << " car " << i;
            const MixerVoice& v = Voices[CarSounds[i].Engine];
            EXPECT_EQ(v.kind, c.kind) << c.cars << " car " << i;
            EXPECT_FLOAT_EQ(v.panX, c.pans[i][0]) << c.cars << " car " << i;
            EXPECT_FLOAT_EQ(v.panY, c.pans[i][1]) << c.cars << " car " << i;
            EXPECT_EQ(CarSounds[i].Drive, -1);
            EXPECT_EQ(CarSounds[i].Load, -1);
        }
        ExecEngine("UnLoadEngine");
        race_content::ExpectNothingLeft();
        EXPECT_EQ(MultiDummyTexture, nullptr);
    }
}

TEST_F(RaceLifeCycleThreadTest, AFailingScenarioOrCarLeavesNothingAfterTheTearDown) {
    struct Case {
        const char* what;
        const char* track;
        const char* step;
        int32_t index;
    };
    const Case cases[] = {
        {"missing scenario", "Nowhere", "", 0},
        {"first car", "Oval", "car", 0},
        {"last car", "Oval", "car", 1},
    };
    for (const Case& c : cases) {
        SetCellText(3, 2, 3, c.track);
        gate.Hold(c.step, c.index, true);
        LoadAndWait();
        EXPECT_EQ(LoadFailed, 1) << c.what;
        EXPECT_EQ(LoadDone, 0) << c.what;
        EXPECT_EQ(Loading.load(), 0) << c.what;
        EXPECT_EQ(LoadEngineAllowed, 0) << c.what;
        ExecEngine("UnLoadEngine");
        race_content::ExpectNothingLeft();
        SetRaceLoadStepHook(nullptr, nullptr);
    }
    // The next load starts cleanly.
    SetCellText(3, 2, 3, "Oval");
    LoadAndWait();
    EXPECT_EQ(LoadDone, 1);
    EXPECT_EQ(CarCount, 2);
    EXPECT_EQ(events, 0);
}

// A car whose body is missing or damaged would race invisible: the load fails (the menus then show their
// load-failed dialog) and the player is told which file.
TEST_F(RaceLifeCycleThreadTest, ACarWithoutItsBodyFailsTheLoad) {
    const std::filesystem::path body = dir.file("Autos/Demo/Demo.mox");
    ASSERT_TRUE(std::filesystem::exists(body));
    const std::string bytes = dir.read("Autos/Demo/Demo.mox");
    for (const char* damage : {"missing", "damaged"}) {
        std::filesystem::remove(body);
        if (std::string(damage) == "damaged") dir.write("Autos/Demo/Demo.mox", bytes.substr(0, 40));
        testing::internal::CaptureStderr();
        LoadAndWait();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("dravosprint: Autos\\Demo\\Demo.mox: is ") + damage +
                      ": the race cannot load without car 0's body\n")
            << damage;
        EXPECT_EQ(LoadFailed, 1) << damage;
        EXPECT_EQ(LoadDone, 0) << damage;
        ExecEngine("UnLoadEngine");
        race_content::ExpectNothingLeft();
    }
    dir.write("Autos/Demo/Demo.mox", bytes);
    LoadAndWait();
    EXPECT_EQ(LoadDone, 1);
}

TEST_F(RaceLifeCycleThreadTest, UnLoadEngineDuringALoadWaitsJoinsAndTearsDown) {
    struct Case {
        const char* step;
        int32_t index;
    };
    for (const Case c : {Case{"scenario", -1}, Case{"car", 1}}) {
        gate.Hold(c.step, c.index);
        {
            DataSetLock::Guard script(PlayerDataLock());
            ExecEngine("LoadEngine");
        }
        ASSERT_TRUE(gate.WaitReached()) << c.step;
        DataSetLock::Guard script(PlayerDataLock());
        // The loader goes on only while "UnLoadEngine" already waits; it needs the data set meanwhile.
        std::thread release([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.Release();
        });
        ExecEngine("UnLoadEngine");
        release.join();
        EXPECT_TRUE(PlayerDataLock().HeldByThisThread()) << c.step;
        race_content::ExpectNothingLeft();
        EXPECT_EQ(SampleCount, 0) << c.step;
        SetRaceLoadStepHook(nullptr, nullptr);
    }
    LoadAndWait();
    EXPECT_EQ(LoadDone, 1);
    EXPECT_EQ(events, 0);
}

TEST_F(RaceLifeCycleThreadTest, FiftyRoundsOfLoadAndUnloadAFewFramesApart) {
    for (int round = 0; round < 50; ++round) {
        {
            DataSetLock::Guard script(PlayerDataLock());
            ExecEngine("LoadEngine");
        }
        // Up to three frames, each handing a finished load over as the frame does.
        for (int frame = 0; frame < round % 4; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!Loading.load() && (LoadDone || LoadFailed)) CloseLoaderThread();
        }
        DataSetLock::Guard script(PlayerDataLock());
        ExecEngine("UnLoadEngine");
        ASSERT_FALSE(LoaderThread.joinable()) << round;
        ASSERT_EQ(CarCount, 0) << round;
        ASSERT_EQ(SampleCount, 0) << round;
        ASSERT_EQ(race_content::UsedPoolSlots(), 0) << round;
    }
    race_content::ExpectNothingLeft();
}

} // namespace
