// The replay frame: the play head at its speeds, held at 0, the end posted once; the camera scheduler.
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"

#include "race/frame/RaceEvents.h"
#include "race/RaceServices.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ReplayPlay, PlayHeadMovesAtItsSpeedStopsAtZeroAndEndsOnce) {
    TempDir dir{true};
    ReplayFixtureOptions o;
    o.Frames = 32;  // 2 s of playback
    o.RaceMode = 2; // training starts at 0
    WriteReplayFixture("Replays/Replay1", MakeReplayFixture(o));
    std::vector<std::string> events;
    SetRaceEventObserver(
        [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
        &events);
    ASSERT_TRUE(OpenReplay("Replays\\Replay1.rpy", 0));
    ReplayPlaybackState& p = ReplayPlayback;
    EXPECT_FLOAT_EQ(p.PlayHead, 0.0f);
    EXPECT_FLOAT_EQ(p.Duration, 2.0f);
    QuitSent = 0;
    Paused = 0;
    // Each step moves the head by FrameTime × Speed, so 0.1 s frames give 0.1 at speed 1 and 0.5
    // at speed 5.
    FrameTime = 0.1f;

    struct Step {
        float speed;
        bool paused;
        float head; // after the step
        size_t events;
    };
    // Traced: the head goes to 0.1, then 0.6, is held while paused, drops back to 0.1, and is
    // clamped at 0 by both −5 and −1. It then climbs by 0.5 to 1.5 and is capped at the 2.0 s
    // duration, where QuitReplay is posted. The last step stays at 2.0 and posts nothing more.
    const Step steps[] = {
        {1.0f, false, 0.1f, 0},  {5.0f, false, 0.6f, 0},  {1.0f, true, 0.6f, 0},  {-5.0f, false, 0.1f, 0},
        {-5.0f, false, 0.0f, 0}, {-1.0f, false, 0.0f, 0}, {5.0f, false, 0.5f, 0}, {5.0f, false, 1.0f, 0},
        {5.0f, false, 1.5f, 0},  {5.0f, false, 2.0f, 1},  {5.0f, false, 2.0f, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        p.Speed = s.speed;
        // Once the end is posted the replay keeps Paused at 1 itself, so the table stops setting
        // it.
        if (!QuitSent) Paused = s.paused ? 1 : 0;
        PlayReplayStep();
        EXPECT_NEAR(p.PlayHead, s.head, 1e-5f) << i;
        EXPECT_EQ(events.size(), s.events) << i;
    }
    EXPECT_EQ(events, std::vector<std::string>{"QuitReplay"});
    EXPECT_EQ(Paused, 1);
    CloseReplayStreams();
    SetRaceEventObserver(nullptr, nullptr);
    QuitSent = 0;
    Paused = 0;
}

TEST(ReplayPlay, WithoutAMainStreamTheRacesReplayEndsAtOnceAndGivesTheRaceBack) {
    std::vector<std::string> events;
    SetRaceEventObserver(
        [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
        &events);
    // With every stream closed and WholeFile false, this is the race's own replay without MAIN.
    // The first step posts QuitReplayAfterRace, drops EngineState to 0 and pauses, and the second
    // step posts nothing more.
    CloseReplayStreams();
    ReplayPlayback.WholeFile = false;
    EngineState = 1;
    QuitSent = 0;
    PlayReplayStep();
    PlayReplayStep();
    EXPECT_EQ(events, std::vector<std::string>{"QuitReplayAfterRace"});
    EXPECT_EQ(EngineState, 0);
    EXPECT_EQ(Paused, 1);
    SetRaceEventObserver(nullptr, nullptr);
    QuitSent = 0;
    Paused = 0;
}

TEST(ReplayPlay, AReplayOfOneFrameEndsAtItsFirstStep) {
    TempDir dir{true};
    ReplayFixtureOptions o;
    o.Frames = 1;
    WriteReplayFixture("Replays/Replay1", MakeReplayFixture(o));
    std::vector<std::string> events;
    SetRaceEventObserver(
        [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
        &events);
    ASSERT_TRUE(OpenReplay("Replays\\Replay1.rpy", 0));
    QuitSent = 0;
    Paused = 0;
    FrameTime = 0.1f;
    // A single frame leaves no time to play, so the first step ends the replay without moving the
    // head, and the second step adds no event.
    const float head = ReplayPlayback.PlayHead;
    PlayReplayStep();
    PlayReplayStep();
    EXPECT_EQ(events, std::vector<std::string>{"QuitReplay"});
    EXPECT_EQ(ReplayPlayback.PlayHead, head);
    EXPECT_EQ(Paused, 1);
    CloseReplayStreams();
    SetRaceEventObserver(nullptr, nullptr);
    QuitSent = 0;
    Paused = 0;
}

TEST(ReplayPlay, CameraSchedulerStartsWithModesOneThreeFourAndKeepsEveryMode) {
    // Resetting the scheduler makes its first three picks 1, 3 and 4.
    ResetReplayCameraScheduler();
    std::vector<int32_t> picks;
    for (int i = 0; i < 3; ++i)
        picks.push_back(NextReplayCameraMode());
    EXPECT_EQ(picks, (std::vector<int32_t>{1, 3, 4}));
    int32_t seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        const int32_t mode = NextReplayCameraMode();
        ASSERT_GE(mode, 1);
        ASSERT_LE(mode, 4);
        ++seen[mode];
        int32_t modes = 0;
        for (int k = 0; k < 4; ++k) {
            // The four scheduler slots always hold modes 1 to 4 once each, so OR-ing 1 << mode
            // sets bits 1 to 4, which is 0x1E, and no wait goes negative.
            EXPECT_GE(ReplayPlayback.SchedulerWait[k], 0) << i;
            modes |= 1 << ReplayPlayback.SchedulerMode[k];
        }
        EXPECT_EQ(modes, 0x1E) << i;
    }
    for (int32_t mode = 1; mode <= 4; ++mode)
        EXPECT_GT(seen[mode], 0) << mode;
}

} // namespace
