// Race control: rule preparation, race states and countdown, race positions and the opponents' pace.
#include "race/rules/RaceControl.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/SharedCells.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/FrontEnd.h"
#include "race/state/Options.h"
#include "race/rules/RaceControlTables.h"
#include "race/state/RaceFrameParts.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

int32_t RaceState = -1;
float StateTimer = 0.0f;
float RaceClock = 0.0f;
uint8_t RaceClockRunning = 0;
uint8_t LapRace = 0;
uint8_t SomeoneFinished = 0;
int32_t StartSegment = -1;
int32_t FinishSegment = -1;
// PrepareRace overwrites this from the set-up's start performance, and AdaptOpponentPerformance
// moves it while a race runs.
float OpponentFactor = 0.8f;
uint8_t ScoringOn = 0;
uint8_t RecordRowFlag = 0;
uint8_t FixedOpponentPerformance = 0;
uint8_t MissionLimits = 0;
uint8_t WayPointRace = 0;
uint8_t MissionDisplay = 0;
uint8_t ShowTurnSigns = 0;
int32_t WayPointSample = -1;

using namespace race_frame;

namespace {

bool Held(const CarRecord& car) {
    return (car.Flags & kCarGridHold) != 0;
}

} // namespace

// PointAlongLine reads segment i+1 up to index TrackSegmentCount, so a line of n segments needs
// n+1 records.
bool HasIdealLine() {
    return TrackSegmentCount >= 2 && TrackSegments.size() >= size_t(TrackSegmentCount) + 1;
}

void PrepareRace() {
    RaceSetupRecord& s = RaceSetup;
    // Only the scenario "testcenter" (compared without case) in variant 1 is the test centre, and
    // the test centre hides the turn signs below.
    TestCentre = strcasecmp(ScenarioName, "testcenter") == 0 && s.Variant == 1 ? 1 : 0;
    RecordRowFlag = s.TrackRecordFlag;
    ScoringOn = s.WithOpponents;
    FixedOpponentPerformance = 0;

    NVQ::CF_NDDataSet& ds = FrontEndDataSet();
    // The record is stored in hundredths in the track table row the set-up names; 12345 becomes
    // 123.45 seconds.
    const CellValue record =
        ds.CopyCell(CellAddress(cells::kTrackTable, cells::kRecordTimeColumn, uint32_t(s.TrackRecordRow)));
    s.RecordTime = float(record.GetLong()) * 0.01f;
    s.RecordHolder = -1;
    MissionDisplay = s.MissionMode;
    s.OpponentPerformance = s.OpponentPerformanceAtStart;
    // A mission value counts as given when it is 0 or more. MissionLimits needs either value,
    // MissionAidsOff only value 30.
    MissionLimits = s.MissionMode && (s.MissionValue29 >= 0 || s.MissionValue30 >= 0) ? 1 : 0;
    MissionAidsOff = s.MissionMode && s.MissionValue30 >= 0 ? 1 : 0;
    WayPointRace = RaceModeKind(s.RaceMode) == RaceModeKind::WayPoint ? 1 : 0;
    const RaceModeKind mode = CurrentRaceMode();
    ShowTurnSigns =
        (mode == RaceModeKind::Race || mode == RaceModeKind::Training || mode == RaceModeKind::TestDrive) &&
                !TestCentre
            ? 1
            : 0;

    // A mission value 29 of 0 or more replaces the start performance and freezes it, so
    // AdaptOpponentPerformance returns early. The clamp to 40..100 percent turns 120 into a factor
    // of 1.0 and 25 into 0.4.
    int32_t p = s.OpponentPerformanceAtStart;
    if (s.MissionMode && s.MissionValue29 >= 0) {
        p = s.MissionValue29;
        FixedOpponentPerformance = 1;
    }
    p = std::clamp(p, 40, 100);
    OpponentFactor = float(p) * 0.01f;
    EngineDebugPrint("Using Default-GegPerf %i%%\n", p);

    // Every car starts held on the grid in neutral with the common factor; ReleaseCar later clears
    // the hold and selects first gear.
    for (int32_t i = 0; i < RaceCars(); ++i) {
        CarRecord& car = Cars[i];
        car.Flags |= kCarGridHold;
        car.Gear = 0;
        car.PerformanceFactor = car.BasePerformance = OpponentFactor;
        car.GripScale = 1.0f;
    }
    // Passing times get one entry per segment only when an ideal line exists. FreeRaceControl
    // passes 0 to free them.
    MakePassingTimes(HasIdealLine() ? TrackSegmentCount : 0);

    // These resets come before PlaceCarsOnGrid, whose ResetCar seeds each car's performance sums
    // from OpponentFactor.
    RaceState = 0;
    PlayerCar = s.PlayerEntry;
    CameraCar = s.PlayerEntry;
    RaceClock = 0.0f;
    StateTimer = 0.0f;
    LapRace = 0;
    RaceClockRunning = 0;
    SomeoneFinished = 0;
    PlaceCarsOnGrid();
}

void FreeRaceControl() {
    MakePassingTimes(0);
}

void UpdateRacePositions() {
    const int32_t n = RaceCars();
    // taken is indexed by place 1..kMaxCars. Finished cars keep their places, and the cars still
    // racing fill the free places in progress order.
    bool taken[kMaxCars + 1] = {};
    int32_t order[kMaxCars];
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        CarRecord& car = Cars[i];
        car.PrevRacePosition = car.RacePosition;
        if (Finished(car)) {
            if (car.RacePosition >= 1 && car.RacePosition <= kMaxCars) taken[car.RacePosition] = true;
        } else {
            order[count++] = i;
        }
    }
    // Greatest progress first; equal progress keeps car order.
    std::stable_sort(order, order + count,
                     [](int32_t a, int32_t b) { return Cars[a].Progress > Cars[b].Progress; });
    int32_t next = 1;
    for (int32_t k = 0; k < count; ++k) {
        // Free places are handed out upward, skipping the finished cars' places. With places 1 and
        // 3 taken, the leading racer gets 2 and the next racer 4.
        while (next <= kMaxCars && taken[next])
            ++next;
        Cars[order[k]].RacePosition = next;
        taken[std::min(next, kMaxCars)] = true;
    }
    // Entries are rewritten only while some car is still racing; once every car has finished, the
    // places stand.
    if (count > 0)
        for (int32_t i = 0; i < n; ++i)
            RaceSetup.Entries[i].Place = Cars[i].RacePosition;
}

void AdaptOpponentPerformance() {
    const int32_t n = RaceCars();
    // Adaptation runs only in single-screen races with the option on, no mission-fixed performance
    // and at least one opponent.
    if (RaceSetup.SplitScreen || CurrentRaceMode() != RaceModeKind::Race || !PerfAdaptOption ||
        FixedOpponentPerformance || n <= 1)
        return;
    if (PlayerCar < 0 || PlayerCar >= n) return;
    const CarRecord& player = Cars[PlayerCar];
    if (Held(player) || Finished(player)) return;
    for (int32_t i = 0; i < n; ++i) {
        CarRecord& c = Cars[i];
        if (i == PlayerCar || Held(c) || Finished(c)) continue;
        float target = OpponentFactor;
        // For a car ahead of the player or level with it, gap is its progress lead in tenths minus
        // 12 for each place between them. One place ahead with a lead of 300 gives gap 30 − 12 =
        // 18, and a target 6/300 = 0.02 below the factor.
        if (c.RacePosition <= player.RacePosition) {
            const float gap = (c.Progress - player.Progress) * 0.1f -
                              float(int32_t(float(player.RacePosition - c.RacePosition) * 12.0f));
            if (gap > 0.0f) target = OpponentFactor - (gap - 12.0f) * 0.0033333334f;
        } else {
            // For a car behind, the allowance counts only the places beyond the one right behind
            // the player. The target rises by (gap + 20)/300, so any positive gap lifts it by more
            // than about 0.067.
            const float gap = (player.Progress - c.Progress) * 0.1f -
                              float(int32_t(float(c.RacePosition - player.RacePosition - 1) * 12.0f));
            if (gap > 0.0f) target = OpponentFactor + (gap + 20.0f) * 0.0033333334f;
        }
        target = std::clamp(target, 0.4f, 1.0f);
        // The factor moves toward its target by at most 0.1 per second of frame time, so a
        // difference of 0.3 takes 3 seconds to close.
        const float step = 0.1f * FrameTime;
        c.PerformanceFactor += std::clamp(target - c.PerformanceFactor, -step, step);

        c.PerformanceSum += FrameTime * c.PerformanceFactor;
        c.PerformanceTime += FrameTime;
        c.WindowSum += FrameTime * c.PerformanceFactor;
        c.WindowTime += FrameTime;
        // Past 12 s the window is scaled back to 10 s. This keeps its mean, while later frames
        // carry more weight than earlier ones.
        if (c.WindowTime > 12.0f) {
            const float scale = 10.0f / c.WindowTime;
            c.WindowSum *= scale;
            c.WindowTime *= scale;
        }
    }
    float a = 0.0f, b = 0.0f, p = 0.0f;
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (i == PlayerCar) continue;
        a += Cars[i].PerformanceSum;
        b += Cars[i].PerformanceTime;
        p += Cars[i].PerformanceFactor;
        ++m;
    }
    // ResetCar starts each opponent at 10 s, so b starts at (n−1)·10 and the update begins once
    // any time is added. The new factor averages the time-weighted mean and the current mean, each
    // capped at 1.
    if (m > 0 && b > float(n - 1) * 10.0f)
        OpponentFactor = (std::min(a / b, 1.0f) + std::min(p / float(m), 1.0f)) * 0.5f;
}

namespace {

void UpdateOffTrack() {
    if (!HasIdealLine() || CurrentRaceMode() == RaceModeKind::Sightseeing) return;
    for (int32_t i = 0; i < RaceCars(); ++i) {
        CarRecord& car = Cars[i];
        const TrackPosition& t = car.TrackPos;
        // Hysteresis: a car goes off the track beyond 240 outside an edge and comes back on only
        // within 120, so between the two it keeps its state.
        if (t.lateral < t.leftEdge - 240.0f || t.lateral > t.rightEdge + 240.0f)
            car.OffTrack = 1;
        else if (t.lateral > t.leftEdge - 120.0f && t.lateral < t.rightEdge + 120.0f)
            car.OffTrack = 0;
    }
}

void ReleaseCar(CarRecord& car) {
    if (!Held(car)) return;
    car.Flags &= ~kCarGridHold;
    car.Gear = 1;
}

void ReleaseAll() {
    for (int32_t i = 0; i < RaceCars(); ++i)
        ReleaseCar(Cars[i]);
    RaceClockRunning = 1;
}

void StartPhase() {
    StateTimer += FrameTime;
    const RaceModeKind mode = CurrentRaceMode();
    const int32_t n = RaceCars();
    if (mode == RaceModeKind::Race || mode == RaceModeKind::WayPoint) {
        LapRace = mode == RaceModeKind::Race ? 1 : 0;
        const RaceSetupRecord& s = RaceSetup;
        const bool headStart = mode == RaceModeKind::Race && s.MissionMode && s.TimeHeadStart;
        bool allOut = true;
        for (int32_t i = 0; i < n; ++i) {
            CarRecord& car = Cars[i];
            float from = 4.0f;
            // Cars whose start position reaches HeadStartValue count down HeadStartSeconds longer.
            if (headStart && s.Entries[i].StartPosition >= s.HeadStartValue) from += s.HeadStartSeconds;
            car.Countdown = from - StateTimer;
            // Each car is released when its own countdown reaches 0; the race clock starts with
            // the first release.
            if (Held(car) && car.Countdown <= 0.0f) {
                ReleaseCar(car);
                RaceClockRunning = 1;
            }
            if (Held(car)) allOut = false;
        }
        // The state moves to racing only after the last held car is released.
        if (allOut) {
            RaceState = 1;
            StateTimer = 0.0f;
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        Cars[i].Countdown = -1.0f;
    LapRace = mode == RaceModeKind::TestDrive ? 1 : 0;
    // The other modes skip the countdown and release every car after one second. Sightseeing then
    // sets -1, which UpdateRace treats as no race.
    if (StateTimer < 1.0f) return;
    ReleaseAll();
    if (mode == RaceModeKind::Sightseeing) {
        RaceState = -1;
    } else {
        RaceState = 1;
        StateTimer = 0.0f;
    }
}

bool AllFinished() {
    for (int32_t i = 0; i < RaceCars(); ++i)
        if (!Finished(Cars[i])) return false;
    return true;
}

} // namespace

uint8_t UpdateRace() {
    RaceClock += FrameTime;
    UpdateOffTrack();
    // The clock and off-track state advance even with no race running; everything after this needs
    // RaceState 0..2.
    if (RaceState < 0) return 0;
    AdaptOpponentPerformance();
    const bool split = RaceSetup.SplitScreen != 0;
    switch (RaceState) {
    case 0:
        StartPhase();
        break;
    case 1: {
        const bool playerDone = PlayerCar >= 0 && PlayerCar < RaceCars() && Finished(Cars[PlayerCar]);
        // In single screen, racing ends when the player finishes; in split screen it waits for
        // every car.
        if (AllFinished() || (!split && playerDone)) {
            RaceState = 2;
            StateTimer = 0.0f;
        }
        break;
    }
    case 2: {
        StateTimer += FrameTime;
        const float limit = split ? 5.0f : CurrentRaceMode() == RaceModeKind::Race ? 10.0f : 4.0f;
        // When every car is in after a single-screen race, the timer jumps to 6 s of its 10, which
        // shortens the remaining wait to at most 4 s.
        if (CurrentRaceMode() == RaceModeKind::Race && !split && AllFinished() && StateTimer < 6.0f)
            StateTimer = 6.0f;
        // 1 tells the caller the race is over; RaceState stays 2.
        if (StateTimer > limit) return 1;
        break;
    }
    default:
        break;
    }
    return 0;
}
