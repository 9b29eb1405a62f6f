// The keys of the race's own replay, read once per pending key event: pause, speeds, restart, cameras,
// the buttons event and Escape; a saved replay ignores them, and a replay too short to play ends at once.
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"

#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/shell/ShellGlobals.h"
#include "race/audio/Mixer.h"
#include "race/state/CarRecord.h"
#include "race/frame/RaceEvents.h"
#include "race/RaceServices.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBackspace = 0x08, kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kF1 = 0x70, kF2 = 0x71;

class ReplayPlayKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReplayFixtureOptions o;
        o.Frames = 62; // 4 s
        o.RaceMode = 2;
        o.Name = "oval";
        WriteReplayFixture("ReplayRec/last", MakeReplayFixture(o));
        // The loaded race the recording belongs to, its cars fresh: the replay camera is placed from the
        // followed car's track position, and one an earlier race left would make it cut at once.
        for (CarRecord& car : Cars)
            car = CarRecord{};
        CarCount = 2;
        RaceSetup.Variant = 0;
        RaceSetup.RaceMode = 2;
        std::strcpy(RaceSetup.TrackName, "oval");
        ScenarioVariant = 2;
        // A straight open line along +z, a segment every 50 units: the cameras stand still.
        TrackSegments.assign(100, TrackSegment{});
        for (size_t i = 0; i < TrackSegments.size(); ++i) {
            TrackSegment& s = TrackSegments[i];
            s.position[2] = s.distance = 50.0f * float(i);
            s.frame[0] = s.frame[4] = s.frame[8] = 1.0f;
        }
        TrackSegmentCount = 100;
        TrackClosed = 0;
        SetRaceEventObserver(
            [](const char* name, void* user) {
                static_cast<std::vector<std::string>*>(user)->push_back(name);
            },
            &events);
        EngineState = 1;
        LoadDone = 1;
        QuitSent = 0;
        Paused = 0;
        FrameTime = 0.1f;
        CameraCar = 0;
    }
    void TearDown() override {
        CloseReplayStreams();
        SetRaceEventObserver(nullptr, nullptr);
        TrackSegments.clear();
        TrackSegmentCount = 0;
        CarCount = 0;
        ScenarioVariant = 0;
        EngineState = 0;
        LoadDone = 0;
        QuitSent = 0;
        Paused = 0;
        g_KeyPressed = 0;
        g_LastKeyCode = 0;
    }
    // One step with a key event pending (0: none).
    void Step(int32_t key) {
        g_KeyPressed = key ? 1 : 0;
        g_LastKeyCode = key;
        PlayReplayStep();
    }

    TempDir dir{true};
    std::vector<std::string> events;
};

TEST_F(ReplayPlayKeysTest, SpeedsPauseCamerasAndRestart) {
    ASSERT_TRUE(OpenReplay("ReplayRec\\last.rpy", 1));
    ReplayPlaybackState& p = ReplayPlayback;
    ASSERT_FALSE(p.WholeFile);
    struct Case {
        int32_t key;
        float head, speed; // after the step
        int32_t paused, mode, car;
        bool manual;
    };
    const Case cases[] = {
        {'4', 0.5f, 5, 0, 1, 0, false},  {'1', 0.0f, -5, 0, 1, 0, false},   {'3', 0.1f, 1, 0, 1, 0, false},
        {'2', 0.0f, -1, 0, 1, 0, false}, {'4', 0.5f, 5, 0, 1, 0, false},    {kSpace, 0.5f, 5, 1, 1, 0, false},
        {0, 0.5f, 5, 1, 1, 0, false},    {kSpace, 1.0f, 5, 0, 1, 0, false}, {'3', 1.1f, 1, 0, 1, 0, false},
        {kF1, 1.2f, 1, 0, 2, 0, true},   {kF1, 1.3f, 1, 0, 3, 0, true},     {kF1, 1.4f, 1, 0, 4, 0, true},
        {kF1, 1.5f, 1, 0, 1, 0, true},   {kF2, 1.6f, 1, 0, 1, 1, true},     {kF2, 1.7f, 1, 0, 1, 0, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Step(c.key);
        EXPECT_NEAR(p.PlayHead, c.head, 1e-4f) << i;
        EXPECT_EQ(p.Speed, c.speed) << i;
        EXPECT_EQ(Paused, c.paused) << i;
        EXPECT_EQ(p.CameraMode, c.mode) << i;
        EXPECT_EQ(CameraCar, c.car) << i;
        EXPECT_EQ(p.ManualCamera, c.manual) << i;
        EXPECT_EQ(g_KeyPressed, 0) << i;
    }

    // Backspace: from the start at speed 1, the scheduler's camera, a cut in the mixer.
    CameraCar = 1;
    ReplayStreams[kReplaySkid].Cursor = 5;
    ReplayStreams[kReplayClouds].Cursor = 7;
    Step(kF1); // manual mode 2
    ResetReplayCameraScheduler();
    MixerCutFlag = 0;
    Step(kBackspace);
    EXPECT_NEAR(p.PlayHead, 0.1f, 1e-5f);
    EXPECT_EQ(p.Speed, 1.0f);
    EXPECT_EQ(CameraCar, 0);
    EXPECT_FALSE(p.ManualCamera);
    EXPECT_EQ(p.CameraMode, 1);
    EXPECT_EQ(MixerCutFlag, 1);
    EXPECT_LE(ReplayStreams[kReplaySkid].Cursor, 5u);
    EXPECT_LE(ReplayStreams[kReplayClouds].Cursor, 7u);
    EXPECT_TRUE(events.empty());
    MixerCutFlag = 0;
}

TEST_F(ReplayPlayKeysTest, EnterAsksForTheButtonsAndEscapeGivesTheRaceBack) {
    ASSERT_TRUE(OpenReplay("ReplayRec\\last.rpy", 1));
    SetCell(3, 1, 2, 5);
    SetCellText(3, 2, 1, "");
    Step(kEnter);
    EXPECT_EQ(events, std::vector<std::string>{"ReplayButtons"});
    EXPECT_EQ(CellLong(3, 1, 2), 0);
    EXPECT_EQ(CellText(3, 2, 1), "ReplayButtons");
    EXPECT_EQ(Paused, 0);
    EXPECT_EQ(EngineState, 1);

    Step(kEscape);
    // The step still runs, then playback ends: the race is back and still loaded.
    EXPECT_NEAR(ReplayPlayback.PlayHead, 0.2f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"ReplayButtons", "QuitReplayAfterRace"}));
    EXPECT_EQ(EngineState, 0);
    EXPECT_EQ(LoadDone, 1);
    EXPECT_EQ(Paused, 1);
    EXPECT_EQ(ReplayStreams[kReplayMain].File, INVALID_HANDLE_VALUE);
}

TEST_F(ReplayPlayKeysTest, ASavedReplayIgnoresEveryKey) {
    WriteReplayFixture("Replays/Replay1", MakeReplayFixture());
    ASSERT_TRUE(OpenReplay("Replays\\Replay1.rpy", 0));
    ReplayPlaybackState& p = ReplayPlayback;
    p.PlayHead = 0.0f;
    for (int32_t key : {kEscape, kSpace, kEnter, kBackspace, int32_t('1'), int32_t('4'), kF1, kF2}) {
        const float head = p.PlayHead;
        Step(key);
        EXPECT_NEAR(p.PlayHead, head + 0.1f, 1e-5f) << key;
        EXPECT_EQ(p.Speed, 1.0f) << key;
        EXPECT_EQ(Paused, 0) << key;
        EXPECT_FALSE(p.ManualCamera) << key;
        EXPECT_EQ(CameraCar, 0) << key;
    }
    EXPECT_TRUE(events.empty());
}

} // namespace
