// Race control: the grid, the race states and countdown, laps and times, positions, off-track, the
// opponents' performance, damage effects and way points.
#include "tests/race/RaceControlTestTrack.h"

#include "race/state/Options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The rules' start state without a grid: every car held, state 0.
void StartWithoutGrid() {
    // State 0 with zeroed timers is the pre-start phase the state tests count from; PrepareRace is
    // skipped, so no grid is built and only the globals set here and the hold flag describe the
    // start.
    RaceState = 0;
    StateTimer = RaceClock = 0.0f;
    RaceClockRunning = SomeoneFinished = LapRace = 0;
    for (int32_t i = 0; i < CarCount; ++i)
        Cars[i].Flags |= kCarGridHold;
}

// Frames until the predicate holds (at most limit frames); the race clock then.
template <class F> float ClockWhen(F done, int32_t limit = 1000) {
    // Stops on the first frame the predicate is true, or after limit frames; the clock is returned
    // either way, so a timeout shows up as a wrong time in the caller's EXPECT_NEAR. With
    // ResetRace's 0.05 s FrameTime, the 0.051 tolerances used with it allow one frame of
    // overshoot.
    for (int32_t k = 0; k < limit && !done(); ++k)
        RunFrame();
    return RaceClock;
}

} // namespace

TEST(RaceControlGridTest, SlotsFollowTheStartPositionsStably) {
    StraightLine(100, 100.0f, true);
    ResetRace(4, 0);
    // Cars 1 and 2 share start position 1; a stable order keeps car 1 ahead of car 2, so car 1
    // gets slot 0, car 2 slot 1, car 3 (start 2) slot 2 and car 0 (start 3) slot 3.
    const int32_t starts[4] = {3, 1, 1, 2};
    for (int32_t i = 0; i < 4; ++i)
        RaceSetup.Entries[i].StartPosition = starts[i];
    PrepareRace();
    const int32_t slotOfCar[4] = {3, 0, 1, 2};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t k = slotOfCar[i];
        SCOPED_TRACE(i);
        // Each entry's StartPosition is expected to be rewritten as its slot plus one, so the
        // duplicate 1s are gone.
        EXPECT_EQ(RaceSetup.Entries[i].StartPosition, k + 1);
        EXPECT_EQ(Cars[i].RacePosition, k + 1);
        // Circuit: 120 + 40 k behind segment 0, +-25 alternating, raised by tyre radius - mount height.
        EXPECT_NEAR(Cars[i].Position[2], -(120.0f + 40.0f * float(k)), 1e-3f);
        // Even slots stand at +25 and odd slots at -25: car 3 in slot 2 is at x 25, z -200.
        EXPECT_NEAR(Cars[i].Position[0], k % 2 == 0 ? 25.0f : -25.0f, 1e-3f);
        // With ResetRace's tyre radius 3 and mount height 1 this is 2.
        EXPECT_NEAR(Cars[i].Position[1], 2.0f, 1e-3f);
        // Grid cars stay held, in neutral, at full grip and on lap 0 until the start releases
        // them.
        EXPECT_TRUE(Cars[i].Flags & kCarGridHold);
        EXPECT_EQ(Cars[i].Gear, 0);
        EXPECT_EQ(Cars[i].GripScale, 1.0f);
        EXPECT_EQ(Cars[i].Lap, 0);
    }
    // On a circuit the start is segment 0 and FinishSegment stays at -1.
    EXPECT_EQ(StartSegment, 0);
    EXPECT_EQ(FinishSegment, -1);
    // PrepareRace leaves the race in state 0, replacing ResetRace's -1.
    EXPECT_EQ(RaceState, 0);
}

TEST(RaceControlGridTest, PointToPointStartAndFinishSegments) {
    const struct {
        int32_t segments; // 100 units apart
        int32_t start, finish;
    } cases[] = {{50, 5, 40}, {10, 5, 9}, {4, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        StraightLine(c.segments, 100.0f, false);
        ResetRace(2, 0);
        PrepareRace();
        EXPECT_EQ(StartSegment, c.start);
        EXPECT_EQ(FinishSegment, c.finish);
        // A point-to-point grid gives car 0 no StartOffset.
        EXPECT_EQ(Cars[0].StartOffset, 0.0f);
    }
}

TEST(RaceControlGridTest, MissionStartsAndHeadStart) {
    StraightLine(100, 100.0f, true);
    ResetRace(3, 0);
    RaceSetup.MissionMode = 1;
    RaceSetup.Goal5Extra = 300;
    RaceSetup.HeadStartMetres = 50;
    PrepareRace();
    // 300 m of line before the end; Goal5Extra voids the distance head start.
    EXPECT_EQ(StartSegment, 70);
    // The head start is zeroed in the set-up itself, so car 0 stays on lap 0 like the rest.
    EXPECT_EQ(RaceSetup.HeadStartMetres, 0);
    EXPECT_EQ(Cars[0].Lap, 0);

    // Second run: without Goal5Extra the 50 metre head start applies.
    ResetRace(3, 0);
    RaceSetup.MissionMode = 1;
    RaceSetup.HeadStartMetres = 50;
    PrepareRace();
    // Car 0 is expected 500 units down the road, already past the line: lap 1 with one crossing,
    // but that lap is marked invalid.
    EXPECT_NEAR(Cars[0].Position[2], 500.0f, 1e-3f);
    EXPECT_EQ(Cars[0].Lap, 1);
    EXPECT_EQ(Cars[0].LineCrossings, 1);
    EXPECT_EQ(Cars[0].LapInvalid, 1);
    // The other cars move up to slots 0 and 1, z -120 and -160, as if car 0 had left the grid.
    EXPECT_NEAR(Cars[1].Position[2], -120.0f, 1e-3f);
    EXPECT_NEAR(Cars[2].Position[2], -160.0f, 1e-3f);
    EXPECT_EQ(Cars[1].Lap, 0);
    // The head-start car's first lap is not timed.
    Release(Cars[0]);
    // From 9990 to 10 on the 10000-unit circuit is one forward crossing of the line.
    SetTrack(Cars[0], 9990.0f);
    Cars[0].PrevTrackPos = Cars[0].TrackPos;
    SetTrack(Cars[0], 10.0f);
    UpdateScore(Cars[0]);
    // Completing the invalid first lap records a 0 time and clears LapInvalid.
    EXPECT_EQ(Cars[0].Lap, 2);
    EXPECT_EQ(Cars[0].LastLapTime, 0.0f);
    EXPECT_EQ(Cars[0].LapInvalid, 0);
}

TEST(RaceControlGridTest, WayPointRaceStartsOnTheFirstWayPoint) {
    NoLine();
    ResetRace(3, 4);
    // Every way point gets this same record; its frame's third element is 1, which the cars are
    // expected to copy into Orientation[2].
    WaterRecord w{};
    w.position[0] = 100.0f;
    w.position[2] = 200.0f;
    const float frame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    std::memcpy(w.frame, frame, sizeof frame);
    WayPointList.assign(3, w);
    PrepareRace();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(Cars[i].Position[0], 100.0f, 1e-4f);
        // 2 above the way point: the tyre radius 3 less the mount height 1 from ResetRace.
        EXPECT_NEAR(Cars[i].Position[1], 2.0f, 1e-4f);
        EXPECT_NEAR(Cars[i].Position[2], 200.0f, 1e-4f);
        EXPECT_EQ(Cars[i].Orientation[2], 1.0f);
        // All three cars start stacked at the same pose on way point 0, and WayPointRace is set.
        EXPECT_EQ(Cars[i].WayPoint, 0);
    }
    EXPECT_EQ(WayPointRace, 1);
}

TEST(RaceControlGridTest, MissionOpponentPerformanceIsClamped) {
    NoLine();
    // 30 is expected to clamp up to 0.4 and 120 down to 1.0, while -1 leaves the 80 ResetRace put
    // in OpponentPerformanceAtStart, read as 0.8.
    for (const auto& [value, factor] : {std::pair{30, 0.4f}, std::pair{120, 1.0f}, std::pair{-1, 0.8f}}) {
        ResetRace(2, 0);
        RaceSetup.MissionMode = 1;
        RaceSetup.MissionValue29 = value;
        PrepareRace();
        EXPECT_FLOAT_EQ(OpponentFactor, factor) << value;
        // Only a non-negative value fixes the opponents' performance and sets MissionLimits.
        EXPECT_EQ(FixedOpponentPerformance, value >= 0 ? 1 : 0);
        // Car 1, the only opponent, carries the same factor.
        EXPECT_FLOAT_EQ(Cars[1].PerformanceFactor, factor);
        EXPECT_EQ(MissionLimits, value >= 0 ? 1 : 0);
    }
}

TEST(RaceControlGridTest, TestCentreFollowsTheTrackNumber) {
    NoLine();
    for (const auto& [name, variant, centre] :
         {std::tuple{"TestCenter", 1, 1}, std::tuple{"testcenter", 0, 0}, std::tuple{"oval", 1, 0}}) {
        ResetRace(1, 0);
        std::snprintf(ScenarioName, sizeof ScenarioName, "%s", name);
        RaceSetup.Variant = variant;
        PrepareRace();
        EXPECT_EQ(TestCentre, centre) << name << variant;
        // Turn signs are shown exactly when the scenario is not the test centre.
        EXPECT_EQ(ShowTurnSigns, centre ? 0 : 1);
    }
    // Clears the global so no later test inherits it.
    TestCentre = 0;
}

TEST(RaceControlStateTest, TimeHeadStartReleasesByStartPosition) {
    NoLine();
    ResetRace(3, 0);
    RaceSetup.MissionMode = 1;
    // With a 5 s time head start, car 0 is expected to go at about 4 s and the others 5 s after
    // it.
    RaceSetup.TimeHeadStart = 1;
    RaceSetup.HeadStartSeconds = 5.0f;
    RaceSetup.HeadStartValue = 2;
    StartWithoutGrid();
    // Runs to just before 4 s; RaceClock advances during the countdown while RaceClockRunning is
    // still 0.
    ClockWhen([] { return RaceClock >= 3.9f; });
    EXPECT_EQ(RaceClockRunning, 0);
    // Car 0's release is when the race clock starts running and it is put in first gear; car 1 is
    // still held and the state still 0.
    const float first = ClockWhen([] { return !(Cars[0].Flags & kCarGridHold); });
    EXPECT_NEAR(first, 4.0f, 0.051f);
    EXPECT_EQ(Cars[0].Gear, 1);
    EXPECT_EQ(RaceClockRunning, 1);
    EXPECT_TRUE(Cars[1].Flags & kCarGridHold);
    EXPECT_EQ(RaceState, 0);
    // 9.0 is 4.0 plus HeadStartSeconds 5.0; only then does the state become 1 with every car
    // released, as a lap race.
    const float others = ClockWhen([] { return RaceState == 1; });
    EXPECT_NEAR(others, 9.0f, 0.051f);
    EXPECT_FALSE(Cars[2].Flags & kCarGridHold);
    EXPECT_EQ(LapRace, 1);
}

TEST(RaceControlStateTest, StartPhaseByMode) {
    NoLine();
    const struct {
        int32_t mode;
        int32_t stateAfter;
        uint8_t lapRace;
    } cases[] = {{1, -1, 0}, {2, 1, 0}, {3, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetRace(2, c.mode);
        StartWithoutGrid();
        const float at = ClockWhen([] { return RaceState != 0; });
        // In every mode the start ends about 1 s after state 0 began, sets car 1's Countdown to
        // -1, releases it and starts the race clock.
        EXPECT_NEAR(at, 1.0f, 0.051f);
        EXPECT_EQ(RaceState, c.stateAfter);
        EXPECT_EQ(LapRace, c.lapRace);
        EXPECT_EQ(Cars[1].Countdown, -1.0f);
        EXPECT_FALSE(Cars[1].Flags & kCarGridHold);
        EXPECT_EQ(RaceClockRunning, 1);
        // 400 more frames, 20 s at 0.05 s, must not end the race; RunFrame passes on UpdateRace's
        // over flag.
        for (int32_t k = 0; k < 400; ++k)
            EXPECT_EQ(RunFrame(), 0);
        if (c.mode == 1) {
            // Mode 1 stays in state -1 through those frames.
            EXPECT_EQ(RaceState, -1);
        }
    }
}

TEST(RaceControlStateTest, FinishPhaseLasts) {
    NoLine();
    const struct {
        int32_t mode;
        uint8_t split;
        bool allFinished;
        float over;
    } cases[] = {{0, 0, false, 10.0f}, {0, 1, true, 5.0f}, {2, 0, false, 4.0f}, {0, 0, true, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.split) << " " << c.allFinished);
        ResetRace(2, c.mode);
        RaceSetup.SplitScreen = c.split;
        // Forcing state 1 with car 0 finished: one update moves the race into state 2.
        RaceState = 1;
        Cars[0].Flags |= kCarFinished;
        if (c.allFinished) Cars[1].Flags |= kCarFinished;
        FrameTime = 0.05f;
        UpdateRace();
        EXPECT_EQ(RaceState, 2);
        float t = 0.0f;
        uint8_t over = 0;
        // t includes the frame that returned the over flag, so it is the phase length to within
        // one 0.05 s frame; the 20 s bound stops a phase that never ends.
        while (!over && t < 20.0f) {
            over = UpdateRace();
            t += FrameTime;
        }
        EXPECT_NEAR(t, c.over, 0.051f);
    }
}

TEST(RaceControlLapTest, CrossingsLapsAndTimes) {
    StraightLine(100, 100.0f, true);
    ResetRace(1, 0);
    CarRecord& car = Cars[0];
    Release(car);
    LapRace = 1;
    // Each call sets the previous position to from and the current to to before scoring, so
    // UpdateScore sees one frame's move.
    auto cross = [&](float from, float to) {
        SetTrack(car, from);
        car.PrevTrackPos = car.TrackPos;
        SetTrack(car, to);
        UpdateScore(car);
    };
    cross(9990.0f, 10.0f); // first crossing: lap 1, untimed
    EXPECT_EQ(car.Lap, 1);
    EXPECT_EQ(car.LastLapTime, 0.0f);
    // The backward crossing takes LineCrossings back to 0, and the forward one restores 1 without
    // a new lap, since lap 1 was already counted.
    cross(10.0f, 9990.0f); // back over the line
    cross(9990.0f, 10.0f); // and forward again
    EXPECT_EQ(car.Lap, 1);
    EXPECT_EQ(car.LineCrossings, 1);
    cross(10.0f, 9990.0f);
    // 9990 to 9980 and back crosses no line, so the count stays at 0.
    cross(9990.0f, 9980.0f);
    cross(9980.0f, 9990.0f);
    EXPECT_EQ(car.LineCrossings, 0); // never below Lap - 1
    // A second backward crossing cannot take LineCrossings below 0, which is Lap - 1 on lap 1.
    cross(10.0f, 9990.0f);
    EXPECT_EQ(car.LineCrossings, 0);
    // Forward again brings LineCrossings back to 1, equal to Lap, so no lap is added.
    cross(9990.0f, 10.0f);
    EXPECT_EQ(car.Lap, 1);
    // 60.45 plus the 0.05 frame added during the update gives the 60.5 recorded lap.
    car.LapTimer = 60.45f;
    cross(9990.0f, 10.0f);
    EXPECT_EQ(car.Lap, 2);
    EXPECT_NEAR(car.LastLapTime, 60.5f, 1e-4f);
    EXPECT_NEAR(car.LapDisplayTimer, 4.99f, 1e-6f);
    // Laps times the 10000-unit road plus the distance: 2 × 10000 + 10.
    EXPECT_NEAR(car.Progress, 2 * 10000.0f + 10.0f, 1e-2f);
    // Laps 3 and 4: the fourth crossing finishes a 3-lap race.
    cross(9990.0f, 10.0f);
    EXPECT_FALSE(car.Flags & kCarFinished);
    // LapCount 3 from ResetRace: the crossing that would start lap 4 finishes the car and sets
    // SomeoneFinished.
    cross(9990.0f, 10.0f);
    EXPECT_TRUE(car.Flags & kCarFinished);
    EXPECT_EQ(SomeoneFinished, 1);
}

TEST(RaceControlLapTest, OthersFinishAtTheirNextCrossing) {
    StraightLine(100, 100.0f, true);
    ResetRace(2, 0);
    Release(Cars[1]);
    LapRace = 1;
    // Once someone has finished, car 1 on lap 1 of 3 finishes at its next forward crossing.
    SomeoneFinished = 1;
    Cars[1].Lap = Cars[1].LineCrossings = 1;
    SetTrack(Cars[1], 9990.0f);
    Cars[1].PrevTrackPos = Cars[1].TrackPos;
    SetTrack(Cars[1], 10.0f);
    UpdateScore(Cars[1]);
    EXPECT_TRUE(Cars[1].Flags & kCarFinished);
}

TEST(RaceControlLapTest, RecordsByModeAndRecordTime) {
    StraightLine(100, 100.0f, true);
    const struct {
        int32_t mode;
        float record;
        bool newRecord;
    } cases[] = {{0, 61.0f, true}, {0, 0.0f, true}, {3, 61.0f, false}, {0, 60.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.record);
        ResetRace(1, c.mode);
        RaceSetup.RecordTime = c.record;
        // RecordHolder -1 lets the test see whether car 0's index was written.
        RaceSetup.RecordHolder = -1;
        CarRecord& car = Cars[0];
        Release(car);
        car.Lap = car.LineCrossings = 1;
        car.LapTimer = 60.45f;
        SetTrack(car, 9990.0f);
        car.PrevTrackPos = car.TrackPos;
        SetTrack(car, 10.0f);
        UpdateScore(car);
        // After one timed lap the best and slowest laps are both 60.5, whatever happens to the
        // record.
        EXPECT_NEAR(car.BestLapTime, 60.5f, 1e-4f);
        EXPECT_EQ(RaceSetup.RecordHolder, c.newRecord ? 0 : -1);
        EXPECT_NEAR(RaceSetup.RecordTime, c.newRecord ? 60.5f : c.record, 1e-4f);
        EXPECT_NEAR(car.SlowestLapTime, 60.5f, 1e-4f);
    }
}

TEST(RaceControlLapTest, StageLapsAtStartAndFinish) {
    StraightLine(50, 100.0f, false);
    ResetRace(1, 0);
    // Set by hand to the segments PrepareRace gives a 50-segment open line: 500 and 4000 units
    // along it.
    StartSegment = 5;
    FinishSegment = 40;
    CarRecord& car = Cars[0];
    Release(car);
    const struct {
        float d;
        int32_t lap;
    } path[] = {{100.0f, 0}, {499.0f, 0}, {500.0f, 1}, {3999.0f, 1}, {4000.0f, 2}};
    car.LapTimer = 0.0f;
    for (const auto& p : path) {
        car.PrevTrackPos = car.TrackPos;
        SetTrack(car, p.d);
        // 99.95 plus the 0.05 frame is the 100 s stage time.
        if (p.d == 4000.0f) car.LapTimer = 99.95f;
        UpdateScore(car);
        EXPECT_EQ(car.Lap, p.lap) << p.d;
        EXPECT_EQ(car.Progress, p.d);
    }
    EXPECT_TRUE(car.Flags & kCarFinished);
    EXPECT_NEAR(car.LastLapTime, 100.0f, 1e-3f);
    // A finished stage leaves no lap-time display running.
    EXPECT_EQ(car.LapDisplayTimer, 0.0f);
}

TEST(RaceControlLapTest, PassingTimesForAllEightCars) {
    StraightLine(100, 100.0f, true);
    ResetRace(8, 0);
    PrepareRace();
    RaceClock = 10.0f;
    for (int32_t i = 0; i < 8; ++i) {
        CarRecord& car = Cars[i];
        Release(car);
        SetTrack(car, 950.0f + float(i));
        car.PrevTrackPos = car.TrackPos;
        car.PrevClock = 10.0f;
    }
    RaceClock = 11.0f;
    for (int32_t i = 0; i < 8; ++i) {
        // 950 + i to 1250 + i in one second: segment 10 (road 1000) at (50 - i) / 300 of the second.
        SetTrack(Cars[i], 1250.0f + float(i));
        UpdateScore(Cars[i]);
        SCOPED_TRACE(i);
        // For car 3 this is 10 + 47 / 300 ≈ 10.1567; road 1200 at segment 12 follows at (250 - i)
        // / 300.
        EXPECT_NEAR(PassingTime(10, i), 10.0f + (50.0f - float(i)) / 300.0f, 1e-4f);
        EXPECT_NEAR(PassingTime(12, i), 10.0f + (250.0f - float(i)) / 300.0f, 1e-4f);
        // Road 1300 at segment 13 lies past 1250 + i, so it has no time.
        EXPECT_EQ(PassingTime(13, i), 0.0f);
    }
    // Car index 8, past the eight cars, and segment 100 read as 0, as does everything after
    // FreeRaceControl.
    EXPECT_EQ(PassingTime(10, 8), 0.0f);
    EXPECT_EQ(PassingTime(100, 0), 0.0f);
    FreeRaceControl();
    EXPECT_EQ(PassingTime(10, 0), 0.0f);
}

TEST(RaceControlLapTest, ARestartDatesItsPassingTimesByItsOwnClock) {
    StraightLine(100, 100.0f, true);
    ResetRace(2, 0);
    PrepareRace();
    // The run given up: at 40 s each car passes segment 50 (road 5000).
    for (int32_t i = 0; i < 2; ++i) {
        CarRecord& car = Cars[i];
        SetTrack(car, 4990.0f);
        car.PrevTrackPos = car.TrackPos;
        // 4990 to 5010 between clock 39.95 and 40.05 puts road 5000 at the midpoint, 40.0.
        car.PrevClock = 39.95f;
        RaceClock = 40.05f;
        SetTrack(car, 5010.0f);
        UpdateScore(car);
        ASSERT_NEAR(PassingTime(50, i), 40.0f, 1e-4f);
    }
    // The second PrepareRace stands for a restart and is expected to clear the given-up run's
    // times.
    PrepareRace();
    // The new run's first frame of 0.05 s: each car crosses segment 1 (road 100) halfway.
    RaceClock = 0.05f;
    for (int32_t i = 0; i < 2; ++i) {
        CarRecord& car = Cars[i];
        SetTrack(car, 50.0f);
        car.PrevTrackPos = car.TrackPos;
        SetTrack(car, 150.0f);
        UpdateScore(car);
        // 50 to 150 over a frame from 0 to 0.05 s puts road 100 halfway, at 0.025 s.
        EXPECT_NEAR(PassingTime(1, i), 0.025f, 1e-6f) << i;
        // The restarted table no longer holds the 40 s times.
        EXPECT_EQ(PassingTime(50, i), 0.0f) << i;
    }
    FreeRaceControl();
}

TEST(RaceControlPositionTest, ProgressOrderAndFinishedPlaces) {
    NoLine();
    ResetRace(4, 0);
    const float progress[4] = {100.0f, 300.0f, 100.0f, 200.0f};
    for (int32_t i = 0; i < 4; ++i)
        Cars[i].Progress = progress[i];
    UpdateRacePositions();
    // Cars 0 and 2 tie at 100; the lower index, car 0, takes 3rd and car 2 4th, and each place is
    // mirrored into the set-up's entries.
    const int32_t expected[4] = {3, 1, 4, 2};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Cars[i].RacePosition, expected[i]) << i;
        EXPECT_EQ(RaceSetup.Entries[i].Place, expected[i]);
    }
    // Car 2 finished in 2nd place keeps it; the others fill the places around it.
    Cars[2].Flags |= kCarFinished;
    Cars[2].RacePosition = 2;
    // Car 0 jumps to 1000 and takes 1st; car 1 at 300 and car 3 at 200 take 3rd and 4th, around
    // the finished car's 2nd.
    Cars[0].Progress = 1000.0f;
    UpdateRacePositions();
    EXPECT_EQ(Cars[2].RacePosition, 2);
    EXPECT_EQ(Cars[0].RacePosition, 1);
    EXPECT_EQ(Cars[1].RacePosition, 3);
    EXPECT_EQ(Cars[3].RacePosition, 4);
    // PrevRacePosition keeps car 0's place from the update before.
    EXPECT_EQ(Cars[0].PrevRacePosition, 3);
}

TEST(RaceControlPositionTest, OffTrackHysteresis) {
    StraightLine(100, 100.0f, true);
    ResetRace(1, 0);
    RaceState = -1;
    const struct {
        float lateral;
        uint8_t offTrack;
    } path[] = {{50.0f + 239.0f, 0}, {50.0f + 241.0f, 1}, {-50.0f - 200.0f, 1}, {-50.0f - 119.0f, 0}};
    for (const auto& p : path) {
        SetTrack(Cars[0], 100.0f, p.lateral);
        UpdateRace();
        EXPECT_EQ(Cars[0].OffTrack, p.offTrack) << p.lateral;
    }
}

TEST(RaceControlPerformanceTest, OpponentFollowsThePlayer) {
    NoLine();
    ResetRace(2, 0);
    PerfAdaptOption = 1;
    OpponentFactor = 0.8f;
    for (int32_t i = 0; i < 2; ++i) {
        Release(Cars[i]);
        Cars[i].PerformanceFactor = Cars[i].BasePerformance = 0.8f;
        // A performance sum of 8 over a time of 10 averages 0.8, matching the 0.8 factor.
        Cars[i].PerformanceSum = Cars[i].WindowSum = 8.0f;
        Cars[i].PerformanceTime = Cars[i].WindowTime = 10.0f;
    }
    // Car 1 leads by 100 m: gap 100 - 12 = 88 m, target = factor - (88 - 12) / 300, at most 0.1/s away.
    Cars[1].Progress = 1000.0f;
    Cars[1].RacePosition = 1;
    Cars[0].RacePosition = 2;
    FrameTime = 0.05f;
    for (int32_t k = 0; k < 400; ++k) {
        const float before = Cars[1].PerformanceFactor;
        // 0.8 - 76 / 300 ≈ 0.547 on the first call; OpponentFactor changes with each call, so the
        // target is recomputed every frame.
        const float target = std::clamp(OpponentFactor - 76.0f * 0.0033333334f, 0.4f, 1.0f);
        AdaptOpponentPerformance();
        // 0.1 per second over the 0.05 s frame caps each step at 0.005.
        ASSERT_NEAR(Cars[1].PerformanceFactor, before + std::clamp(target - before, -0.005f, 0.005f), 1e-5f);
        // The window's time never exceeds 12.
        ASSERT_LE(Cars[1].WindowTime, 12.0f);
        const CarRecord& c = Cars[1];
        // OpponentFactor is expected to stay the mean of car 1's average performance and its
        // current factor, each capped at 1.
        ASSERT_NEAR(
            OpponentFactor,
            (std::min(c.PerformanceSum / c.PerformanceTime, 1.0f) + std::min(c.PerformanceFactor, 1.0f)) *
                0.5f,
            1e-5f);
    }
    // 10 plus 400 calls of 0.05 s gives 30.
    EXPECT_NEAR(Cars[1].PerformanceTime, 30.0f, 1e-2f);
    EXPECT_LT(OpponentFactor, 0.7f);
    // A single car changes nothing.
    ResetRace(1, 0);
    OpponentFactor = 0.8f;
    Release(Cars[0]);
    for (int32_t k = 0; k < 100; ++k)
        AdaptOpponentPerformance();
    // With one car there is no opponent, so 100 calls leave OpponentFactor at 0.8.
    EXPECT_EQ(OpponentFactor, 0.8f);
}

TEST(RaceControlDamageTest, FactorPullAndMisfires) {
    NoLine();
    const struct {
        float damage;
        float factor;
    } cases[] = {{50.0f, 0.0f}, {75.0f, 0.25f}, {100.0f, 1.0f}};
    for (const auto& c : cases) {
        ResetRace(1, 2);
        CarRecord& car = Cars[0];
        car.DamagePoints = c.damage;
        car.SteerControl = 0.5f;
        UpdateScore(car);
        EXPECT_FLOAT_EQ(car.DamageFactor, c.factor) << c.damage;
        // Steering 0.5 sets the pull to -1, against the steering; 0.1 keeps it; -0.3 flips it to
        // +1.
        EXPECT_EQ(car.DamagePull, -1.0f);
        car.SteerControl = 0.1f;
        UpdateScore(car);
        EXPECT_EQ(car.DamagePull, -1.0f);
        car.SteerControl = -0.3f;
        UpdateScore(car);
        EXPECT_EQ(car.DamagePull, 1.0f);
        // Factor 0 means no misfires: the timer stays 0 and the pause at 1.
        if (c.factor == 0.0f) {
            EXPECT_EQ(car.MisfireTimer, 0.0f);
            EXPECT_EQ(car.MisfirePause, 1.0f);
            continue;
        }
        // Each phase length is one draw r = k / 100: misfire r f + 0.1, pause 2 (1 - 0.9 f) r + 0.1.
        int32_t misfires = 0, pauses = 0;
        float previousTimer = car.MisfireTimer;
        for (int32_t k = 0; k < 2000; ++k) {
            UpdateScore(car);
            // A misfire starts where the timer turns positive; its full length is read that frame
            // and turned back into r, which must be a whole hundredth.
            if (car.MisfireTimer > 0.0f && previousTimer <= 0.0f) {
                const float r = (car.MisfireTimer - 0.1f) / c.factor * 100.0f;
                EXPECT_NEAR(r, std::round(r), 1e-2f);
                ++misfires;
            }
            // The timer reaching 0 starts a pause, whose length MisfirePause holds that frame.
            if (car.MisfireTimer == 0.0f && previousTimer > 0.0f) {
                const float r = (car.MisfirePause - 0.1f) / (2.0f * (1.0f - 0.9f * c.factor)) * 100.0f;
                EXPECT_NEAR(r, std::round(r), 1e-2f);
                ++pauses;
            }
            previousTimer = car.MisfireTimer;
        }
        // 2000 frames must see more than five of each, so draws keep coming.
        EXPECT_GT(misfires, 5);
        EXPECT_GT(pauses, 5);
    }
}

TEST(RaceControlWayPointTest, PassedWithinSeventyUnitsOnASideChange) {
    NoLine();
    for (const auto& [distance, passed] : {std::pair{69.0f, true}, std::pair{71.0f, false}}) {
        ResetRace(1, 4);
        WaterRecord w{};
        // An identity frame: crossing way point 1 means passing z 1000, and x is the distance off
        // the point.
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(w.frame, frame, sizeof frame);
        WayPointList.assign(3, w);
        WayPointList[1].position[2] = 1000.0f;
        WayPointList[2].position[2] = 5000.0f;
        CarRecord& car = Cars[0];
        Release(car);
        car.Position[0] = distance;
        car.Position[2] = 900.0f; // before the plane
        UpdateScore(car);
        // At 900 the car has not reached way point 1, so it stays on 0.
        EXPECT_EQ(car.WayPoint, 0);
        car.Position[2] = 1000.5f; // over it
        UpdateScore(car);
        // Crossing at 69 units counts and at 71 does not; way point 2 remains, so the car is not
        // finished.
        EXPECT_EQ(car.WayPoint, passed ? 1 : 0) << distance;
        EXPECT_FALSE(car.Flags & kCarFinished);
        // Two UpdateScore calls of 0.05 s each.
        EXPECT_NEAR(car.LapTimer, 0.1f, 1e-6f);
    }
}

TEST(RaceControlDamageTest, TopSpeedCountsOncePerEpisode) {
    NoLine();
    ResetRace(2, 2);
    RaceSetup.MissionMode = 1;
    RaceSetup.GoalSet[5] = 1;
    // Goal 6 with threshold 30; only car 0, the player's, is counted.
    RaceSetup.Goal6Scaled = 30.0f;
    const struct {
        float speed;
        uint32_t wheels;
        int32_t frames;
        int32_t count;
    } steps[] = {{31.0f, 0xF, 20, 1}, {29.0f, 0xF, 1, 1}, {31.0f, 0x7, 20, 1}, {30.0f, 0xF, 11, 2}};
    for (const auto& s : steps) {
        for (int32_t i = 0; i < 2; ++i) {
            Cars[i].Speed = s.speed;
            // Assigning the wheel bits replaces all flags, which also clears any grid hold.
            Cars[i].Flags = s.wheels;
        }
        for (int32_t k = 0; k < s.frames; ++k) {
            UpdateScore(Cars[0]);
            UpdateScore(Cars[1]);
        }
        EXPECT_EQ(Cars[0].TopSpeedCount, s.count) << s.speed;
        EXPECT_EQ(Cars[1].TopSpeedCount, 0); // only the player's car
    }
}
