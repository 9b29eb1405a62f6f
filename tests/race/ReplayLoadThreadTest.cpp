// Loading a saved replay on the loader thread ("LoadReplay"): a good file with its stored scenery variant,
// damaged files refused through the failure path, "UnLoadEngine" during the load; and "ReplayAfterRace"
// opening only this race's own recording, checked against the loaded race.
#include "race/replay/ReplayPlayback.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/scenery/Scenario.h"
#include "player/QUIMPlayer.h"
#include "race/commands/EngineCommands.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/audio/RaceSounds.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/LoaderWaits.h"
#include "tests/support/RaceContentFixture.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// A synthetic replay of the test race: track "Oval", car type row 1 for every car, the given variant.
ReplayFixture RaceReplay(uint32_t variant, uint32_t frames = 120) {
    // Builds the fixture, then re-encodes only its header with car type row 1 for every car.
    ReplayFixtureOptions o;
    o.Name = "Oval";
    o.Variant = variant;
    o.Frames = frames;
    ReplayFixture fx = MakeReplayFixture(o);
    ReplayHeader h;
    EXPECT_TRUE(DecodeReplayHeader(reinterpret_cast<const uint8_t*>(fx.Main.data()), fx.Main.size(), &h));
    for (uint32_t c = 0; c < h.CarCount; ++c)
        h.Cars[c].TypeRow = 1;
    // Only header bytes are overwritten; their count comes from the car count, so the frames after
    // the header keep the fixture's bytes.
    std::vector<uint8_t> bytes(ReplayHeaderSize(h.CarCount));
    EncodeReplayHeader(h, bytes.data());
    std::memcpy(fx.Main.data(), bytes.data(), bytes.size());
    return fx;
}

// Edits the MAIN header through its fields.
void EditHeader(std::string& main, const std::function<void(ReplayHeader&)>& edit) {
    ReplayHeader h;
    ASSERT_TRUE(DecodeReplayHeader(reinterpret_cast<const uint8_t*>(main.data()), main.size(), &h));
    edit(h);
    std::vector<uint8_t> bytes(ReplayHeaderSize(h.CarCount));
    EncodeReplayHeader(h, bytes.data());
    main.replace(0, bytes.size(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class ReplayLoadThreadTest : public ::testing::Test {
protected:
    // The observer appends every race event name to `events`, which the tests compare whole.
    // SavedReplayCounter is set to 1 before each load of "Replays/Replay1".
    void SetUp() override {
        ASSERT_TRUE(race_content::StartRaceDevices());
        std::string failed;
        ASSERT_TRUE(race_content::WriteRaceContent({}, &failed)) << failed;
        SetRaceEventObserver(
            [](const char* name, void* user) { static_cast<Events*>(user)->push_back(name); }, &events);
        SavedReplayCounter = 1;
    }
    // The gate is released before UnLoadEngine, since that command waits for the loader; a loader
    // still held at a gate step would block it.
    void TearDown() override {
        gate.Release();
        ExecEngine("UnLoadEngine");
        SetRaceLoadStepHook(nullptr, nullptr);
        SetRaceEventObserver(nullptr, nullptr);
        race_content::StopRaceDevices();
    }

    // "LoadReplay" as a script runs it, then the wait for the loader and one frame for the hand-over.
    void LoadReplayAndHandOver() {
        {
            // The script's data-set lock is held around the command as a script would hold it, and
            // the loader wait happens inside the same guard.
            DataSetLock::Guard script(g_Player.GetDataSet().GetLock());
            ExecEngine("LoadReplay");
            EXPECT_EQ(EngineState, 1);
            EXPECT_TRUE(loader_waits::LoadingEnds());
        }
        // The hand-over from the loader shows only after one engine frame.
        RunEngineFrame();
    }

    using Events = std::vector<std::string>;
    TempDir dir{true};
    Events events;
    // Holds the loader at a step; the tear-down releases it.
    loader_waits::LoadStepGate gate;
};

// Both variants are loaded in turn; each load must report only LoadReadyReplay and play the stored
// variant.
TEST_F(ReplayLoadThreadTest, ASavedReplayLoadsOnItsStoredVariantWithWholeStreams) {
    for (uint32_t variant : {1u, 3u}) {
        events.clear();
        SavedReplayCounter = 1;
        const ReplayFixture fx = RaceReplay(variant);
        WriteReplayFixture("Replays/Replay1", fx);
        LoadReplayAndHandOver();
        ASSERT_EQ(events, Events{"LoadReadyReplay"}) << variant;
        EXPECT_EQ(LoadDone, 1);
        EXPECT_EQ(EngineState, 1);
        EXPECT_EQ(ScenarioVariant, int32_t(variant));
        EXPECT_STREQ(ScenarioName, "Oval");
        EXPECT_EQ(CarCount, 2);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_GE(Cars[i].BodyObject, 0) << i;
            EXPECT_GE(CarSounds[i].Engine, 0) << i;
        }
        // The stored plate style is counted from 0; the car set-up from 1.
        EXPECT_EQ(RaceSetup.Entries[1].PlateStyle, 1 + 3 + 1);
        EXPECT_STREQ(RaceSetup.Entries[1].PlateText, "DR 2");
        const ReplayPlaybackState& p = ReplayPlayback;
        EXPECT_TRUE(p.WholeFile);
        EXPECT_EQ(p.FrameCount, 120u);
        // A race replay starts at 4 s; the hand-over frame has played one step.
        EXPECT_GE(p.PlayHead, 4.0f);
        EXPECT_LT(p.PlayHead, 4.5f);
        // 120 frames give a duration of 118 / 15 seconds.
        EXPECT_FLOAT_EQ(p.Duration, 118.0f / 15.0f);
        // The MAIN window spans the whole file. Skid and cloud counts are the fixture's 12
        // records, and PYLO is open with its window at the buffer start.
        EXPECT_EQ(ReplayStreams[kReplayMain].WindowLength, fx.Main.size());
        EXPECT_EQ(ReplayStreams[kReplaySkid].Count, 12u);
        EXPECT_EQ(ReplayStreams[kReplayClouds].Count, 12u);
        EXPECT_EQ(ReplayStreams[kReplayPylo].WindowStart, kReplayPyloBufferStart);
        EXPECT_NE(ReplayStreams[kReplayPylo].File, INVALID_HANDLE_VALUE);
        // Unloading must close every stream handle and leave no race content behind.
        ExecEngine("UnLoadEngine");
        race_content::ExpectNothingLeft();
        for (const ReplayStream& s : ReplayStreams)
            EXPECT_EQ(s.File, INVALID_HANDLE_VALUE);
    }
}

// Each damaged MAIN file, and the removed one, must give only LoadFailedReplay, allow the next
// LoadEngine, and leave every stream closed.
TEST_F(ReplayLoadThreadTest, DamagedFilesFailTheLoadAndLeaveNothing) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"bad magic", [](std::string& m) { m[0] = 'Q'; }},
        {"47 bytes", [](std::string& m) { m.resize(47); }},
        {"no cars", [](std::string& m) { test_support::PutLe32(m, 8, 0); }},
        {"nine cars", [](std::string& m) { test_support::PutLe32(m, 8, 9); }},
        {"mode 1", [](std::string& m) { EditHeader(m, [](ReplayHeader& h) { h.RaceMode = 1; }); }},
        {"weather 4", [](std::string& m) { EditHeader(m, [](ReplayHeader& h) { h.WeatherMode = 4; }); }},
        {"player 3 of 2", [](std::string& m) { EditHeader(m, [](ReplayHeader& h) { h.PlayerCar = 3; }); }},
        {"variant 7", [](std::string& m) { EditHeader(m, [](ReplayHeader& h) { h.SceneryVariant = 7; }); }},
        {"name without NUL", [](std::string& m) { std::memset(m.data() + 48, 'x', 64); }},
        {"unknown track",
         [](std::string& m) { EditHeader(m, [](ReplayHeader& h) { std::strcpy(h.TrackName, "Nix"); }); }},
        {"missing file", nullptr},
    };
    for (const Case& c : cases) {
        events.clear();
        SavedReplayCounter = 1;
        ReplayFixture fx = RaceReplay(2);
        // A null damage function stands for the missing-file case, where the replay file is
        // removed instead of written.
        if (c.damage) {
            c.damage(fx.Main);
            WriteReplayFixture("Replays/Replay1", fx);
        } else {
            std::remove("Replays/Replay1.rpy");
        }
        LoadReplayAndHandOver();
        EXPECT_EQ(events, Events{"LoadFailedReplay"}) << c.what;
        EXPECT_EQ(LoadEngineAllowed, 1) << c.what;
        race_content::ExpectNothingLeft();
        for (const ReplayStream& s : ReplayStreams)
            EXPECT_EQ(s.File, INVALID_HANDLE_VALUE) << c.what;
    }
}

TEST_F(ReplayLoadThreadTest, UnLoadEngineDuringTheLoadWaitsJoinsAndTearsDown) {
    WriteReplayFixture("Replays/Replay1", RaceReplay(2));
    // The loader stops when it reaches its second car.
    gate.Hold("car", 1);
    {
        DataSetLock::Guard script(g_Player.GetDataSet().GetLock());
        ExecEngine("LoadReplay");
        // In the same script step: the replay is torn down, not a race.
        EXPECT_EQ(EngineState, 1);
    }
    ASSERT_TRUE(gate.WaitReached()) << "the load never reached its second car";
    // UnLoadEngine blocks until the loader finishes, and the loader is parked at the gate, so the
    // gate is released from another thread.
    std::thread release([this] { gate.Release(); });
    ExecEngine("UnLoadEngine");
    release.join();
    EXPECT_FALSE(LoaderThread.joinable());
    EXPECT_EQ(LoadEngineAllowed, 1);
    race_content::ExpectNothingLeft();
    // A torn-down load reports neither ready nor failed.
    EXPECT_TRUE(events.empty());
}

// A race is loaded first, so OpenReplay can compare each recording's header with the loaded race's
// car count, track, mode, variant and name.
TEST_F(ReplayLoadThreadTest, ReplayAfterRaceOpensOnlyThisRacesMatchingRecording) {
    {
        DataSetLock::Guard script(g_Player.GetDataSet().GetLock());
        ExecEngine("LoadEngine");
        ASSERT_TRUE(loader_waits::LoadingEnds());
    }
    ASSERT_TRUE(CloseLoaderThread());
    ASSERT_EQ(LoadDone, 1);
    const uint32_t variant = uint32_t(ScenarioVariant);
    struct Case {
        const char* what;
        std::function<void(ReplayHeader&)> edit;
        bool opens;
    };
    const Case cases[] = {
        {"same race", [](ReplayHeader&) {}, true},
        {"one car", [](ReplayHeader& h) { h.CarCount = 1; }, false},
        {"track", [](ReplayHeader& h) { h.Track = 5; }, false},
        {"mode", [](ReplayHeader& h) { h.RaceMode = 2; }, false},
        {"variant", [variant](ReplayHeader& h) { h.SceneryVariant = variant % 3 + 1; }, false},
        {"unknown variant", [](ReplayHeader& h) { h.SceneryVariant = 0; }, true},
        {"name", [](ReplayHeader& h) { std::strcpy(h.TrackName, "Oval2"); }, false},
    };
    for (const Case& c : cases) {
        ReplayFixture fx = RaceReplay(variant);
        EditHeader(fx.Main, c.edit);
        WriteReplayFixture("ReplayRec/last", fx);
        EXPECT_EQ(OpenReplay("ReplayRec\\last.rpy", 1), c.opens) << c.what;
        EXPECT_EQ(ReplayStreams[kReplayMain].File != INVALID_HANDLE_VALUE, c.opens) << c.what;
        if (c.opens) {
            // A race recording is streamed through fixed windows rather than read whole.
            EXPECT_FALSE(ReplayPlayback.WholeFile);
            EXPECT_EQ(ReplayStreams[kReplayMain].Capacity, kReplayMainWindow);
            EXPECT_EQ(ReplayStreams[kReplaySkid].Capacity, kReplaySkidWindow);
            EXPECT_EQ(ReplayStreams[kReplayPylo].Capacity, kReplayPyloWindow);
        }
        // Streams are closed between cases, so each OpenReplay starts with none open.
        CloseReplayStreams();
    }
    // The race was not recorded (an earlier "last" lies there): nothing is opened.
    ReplayRaceRecorded = false;
    ExecEngine("ReplayAfterRace");
    EXPECT_EQ(EngineState, 1);
    EXPECT_EQ(ReplayStreams[kReplayMain].File, INVALID_HANDLE_VALUE);
    // Its first step ends it, and the race stays loaded.
    events.clear();
    // The first frame after ReplayAfterRace sends QuitReplayAfterRace, returns the engine state to
    // 0 and keeps the race loaded.
    RunEngineFrame();
    EXPECT_EQ(events, Events{"QuitReplayAfterRace"});
    EXPECT_EQ(EngineState, 0);
    EXPECT_EQ(LoadDone, 1);
}

} // namespace
