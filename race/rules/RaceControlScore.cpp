// The race part of UpdateScore: damage effects, the mission's top speed, way points, the sightseeing safe
// point, laps and stages, lap times and the record, passing times and race time.
#include "engine/EngineDebugPrint.h"
#include "engine/Vec3.h"
#include "engine/Random.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/audio/Mixer.h"
#include "race/rules/RaceControl.h"
#include "race/rules/RaceControlTables.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/rules/Scoring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The low four bits of car.Flags; a check against kAllWheels passes only when all four of those
// bits are set.
constexpr uint32_t kAllWheels = 0xF;

// Lowers the timer by one frame and stops at zero, so a timer counted down here never goes
// negative.
void CountDown(float& timer) {
    timer = std::max(0.0f, timer - FrameTime);
}

// A random fraction from 0.00 to 0.99 in steps of 0.01, taken from GetRandom modulo 100.
float DrawFraction() {
    return float(GetRandom() % 100) * 0.01f;
}

void DamageEffects(CarRecord& car) {
    // The damage factor grows quadratically from 0 at 50 damage points to 1 at 100 points. At 75
    // points, s = 25 * 0.02 = 0.5 and DamageFactor = 0.25.
    const float s = std::clamp((car.DamagePoints - 50.0f) * 0.02f, 0.0f, 1.0f);
    car.DamageFactor = s * s;
    // Steering beyond ±0.2 sets the pull opposite to the steering direction. Inside that band the
    // last pull is kept.
    if (car.SteerControl > 0.2f)
        car.DamagePull = -1.0f;
    else if (car.SteerControl < -0.2f)
        car.DamagePull = 1.0f;
    // An undamaged car resets the cycle, so once damage starts the pause phase runs first and the
    // first misfire comes after one second.
    if (car.DamageFactor <= 0.0f) {
        car.MisfireTimer = 0.0f;
        car.MisfirePause = 1.0f;
        return;
    }
    // Misfires and pauses alternate; each end draws the length of the next phase.
    if (car.MisfireTimer > 0.0f) {
        car.MisfireTimer -= FrameTime;
        if (car.MisfireTimer <= 0.0f) {
            car.MisfireTimer = 0.0f;
            // Pauses shrink with damage: at DamageFactor 1 a pause lasts 0.1 to about 0.3 s, and
            // at 0.25 it lasts 0.1 to about 1.6 s.
            car.MisfirePause = 2.0f * (1.0f - 0.9f * car.DamageFactor) * DrawFraction() + 0.1f;
        }
    } else {
        car.MisfirePause -= FrameTime;
        if (car.MisfirePause <= 0.0f) {
            car.MisfirePause = 0.0f;
            // Misfires lengthen with damage: 0.1 s plus up to 0.99 times DamageFactor.
            car.MisfireTimer = DrawFraction() * car.DamageFactor + 0.1f;
        }
    }
}

void TopSpeed(CarRecord& car) {
    const RaceSetupRecord& s = RaceSetup;
    // Only the player's car is timed, and only in mission mode with the sixth goal set;
    // JudgeMission checks the resulting TopSpeedCount for that same goal.
    if (car.Index != PlayerCar || !s.MissionMode || !s.GoalSet[5]) return;
    // The timer runs while the speed stays at or above the goal and all four flag bits are set.
    // Any frame that misses either condition resets it.
    if (car.Speed >= s.Goal6Scaled && (car.Flags & kAllWheels) == kAllWheels) {
        const float before = car.TopSpeedTimer;
        car.TopSpeedTimer += FrameTime;
        // Counts once per run, on the frame the timer crosses 0.5 s, so holding top speed longer
        // does not count again.
        if (before < 0.5f && car.TopSpeedTimer >= 0.5f) {
            ++car.TopSpeedCount;
            EngineDebugPrint("TopSpeed erreicht !\n");
        }
    } else {
        car.TopSpeedTimer = 0.0f;
    }
}

void WayPoints(CarRecord& car) {
    // Held or finished cars neither advance their lap timer nor check way points.
    if (car.Flags & (kCarGridHold | kCarFinished)) return;
    car.LapTimer += FrameTime;
    const int32_t count = int32_t(WayPointList.size());
    const int32_t w = car.WayPoint + 1;
    // The next way point w must exist in the list. A negative WayPoint, or one already at the last
    // entry, ends the check here.
    if (car.WayPoint < 0 || w > count - 1) return;
    const WaterRecord& p = WayPointList[size_t(w)];
    const float d[3] = {p.position[0] - car.Position[0], p.position[1] - car.Position[1],
                        p.position[2] - car.Position[2]};
    float normal[3];
    Column3(p.frame, 2, normal);
    // The sign of this projection onto the frame's third column tells which side of the way
    // point's plane the car is on.
    const float s = Dot3(d, normal);
    // The way point counts as passed when the sign flips against last frame's value, or either
    // value is zero, within 70 units of its position.
    if (s * car.WayPointSide <= 0.0f && Length3(d) < 70.0f) {
        car.WayPoint = w;
        // Reaching the last entry finishes the car. The finished flag then stops WayPoints at its
        // first check.
        if (w == count - 1) car.Flags |= kCarFinished;
        if (WayPointSample >= 0) {
            const int32_t voice = PlayVoice(WayPointSample, 0, 2);
            if (voice >= 0) {
                // The sound is placed at a tenth of the way point's coordinates.
                SetVoicePosition3D(voice, p.position[0] * 0.1f, p.position[1] * 0.1f, p.position[2] * 0.1f);
                SetVoiceRange(voice, 30.0f);
                SetVoiceVolume(voice, EffectVolumeFactor);
            }
        }
    }
    // Stored every frame for the next frame's sign comparison.
    car.WayPointSide = s;
}

void Sightseeing(CarRecord& car) {
    float up[3], forward[3];
    Column3(car.Orientation, 1, up);
    Column3(car.Orientation, 2, forward);
    // Steady driving needs speed above 12, all four flag bits, a second orientation column with Y
    // above 0.9, and more than 0.2 s on the crash timer.
    bool steady =
        car.Speed > 12.0f && (car.Flags & kAllWheels) == kAllWheels && up[1] > 0.9f && car.CrashTimer > 0.2f;
    if (steady) {
        const float v = Length3(car.Velocity);
        // The velocity must lie within about 25.8 degrees of the forward column (cosine above
        // 0.9). A zero velocity fails the test.
        steady = v > 0.0f && Dot3(car.Velocity, forward) / v > 0.9f;
    }
    if (steady) {
        car.SteadyTime += FrameTime;
        // After three steady seconds, the reset pose follows the car on each frame for as long as
        // it stays steady.
        if (car.SteadyTime > 3.0f) {
            std::memcpy(car.ResetPosition, car.Position, sizeof car.ResetPosition);
            std::memcpy(car.ResetOrientation, car.Orientation, sizeof car.ResetOrientation);
        }
    } else {
        car.SteadyTime = 0.0f;
    }
    // In sightseeing, UpdateScore returns before UpdateScorePoints, so these two timers advance
    // only here.
    car.SinceCarContact += FrameTime;
    car.CrashTimer += FrameTime;
}

void TimeLap(CarRecord& car) {
    if (TrackClosed) car.LapDisplayTimer = 4.99f;
    car.LastLapTime = car.LapTimer;
    // A zero best lap means none is set yet, so the first timed lap always becomes the best.
    if (car.BestLapTime == 0.0f || car.LastLapTime < car.BestLapTime) car.BestLapTime = car.LastLapTime;
    RaceSetupRecord& s = RaceSetup;
    // Test drives never set the record. Otherwise, a record time of zero or below counts as unset
    // and is replaced.
    if (CurrentRaceMode() != RaceModeKind::TestDrive &&
        (s.RecordTime <= 0.0f || car.BestLapTime < s.RecordTime)) {
        s.RecordTime = car.BestLapTime;
        s.RecordHolder = car.Index;
        EngineDebugPrint("Neuer Rekord !\n");
    }
    // The slowest lap is what JudgeMission compares against the fifth goal value.
    car.SlowestLapTime = std::max(car.SlowestLapTime, car.LastLapTime);
}

void Finish(CarRecord& car) {
    car.Flags |= kCarFinished;
    SomeoneFinished = 1;
}

void CircuitLaps(CarRecord& car) {
    const float L = RoadLength;
    // A jump of more than half the road length is a line crossing. For example, with L = 1000,
    // prev 990 and now 10, delta is -980, so one forward crossing is counted.
    const float delta = car.TrackPos.distance - car.PrevTrackPos.distance;
    if (delta < -L * 0.5f) {
        ++car.LineCrossings;
    } else if (delta > L * 0.5f) {
        // Crossing the line backwards takes one crossing back, but never below Lap - 1.
        car.LineCrossings = std::max(car.LineCrossings - 1, car.Lap - 1);
    }
    // Lap only grows, when the crossings reach a new maximum. From lap 2 on, the lap just
    // completed is timed unless it was flagged invalid.
    if (car.LineCrossings > car.Lap) {
        car.Lap = car.LineCrossings;
        if (car.Lap > 1 && !car.LapInvalid) TimeLap(car);
        car.LapInvalid = 0;
        // In a lap race the car finishes on reaching lap LapCount + 1, or at its next new lap once
        // any car has finished.
        if (LapRace && (car.Lap > RaceSetup.LapCount || SomeoneFinished)) Finish(car);
        car.LapTimer = 0.0f;
    }
    // Progress adds one ideal-line length per crossing to the position along the ideal line, so it
    // keeps rising across the line.
    car.Progress = float(car.LineCrossings) * IdealLineLength + car.TrackPos.aiDistance;
}

void StageLaps(CarRecord& car) {
    const float d = car.TrackPos.distance;
    const int32_t before = car.Lap;
    // A stage runs at lap 0 until the start segment's distance, lap 1 until the finish segment's,
    // then lap 2 and finished. A negative segment index blocks that step, and both steps can
    // happen in one frame.
    if (car.Lap == 0 && StartSegment >= 0 && d >= TrackSegments[size_t(StartSegment)].distance) car.Lap = 1;
    if (car.Lap == 1 && FinishSegment >= 0 && d >= TrackSegments[size_t(FinishSegment)].distance) {
        car.Lap = 2;
        Finish(car);
    }
    if (car.Lap != before) {
        // Only reaching the finish times the run. Passing the start only zeroes the lap timer.
        if (car.Lap == 2) TimeLap(car);
        car.LapTimer = 0.0f;
    }
    car.Progress = car.TrackPos.aiDistance;
}

// Every segment the car passed since the previous frame gets the time it crossed its road distance.
void PassingTimes(CarRecord& car) {
    const int32_t n = TrackSegmentCount;
    const float L = RoadLength;
    // Segments advanced since last frame, wrapped into 0..n-1 on a closed track. For example, with
    // n = 100, prev 98 and now 2, -96 becomes 4.
    int32_t k = car.TrackPos.segment - car.PrevTrackPos.segment;
    if (TrackClosed) k = ((k % n) + n) % n;
    // A zero step records nothing. So does a step of half the segments or more, which is how a
    // backward move looks after wrapping.
    if (k <= 0 || 2 * k >= n) return;
    float moved = car.TrackPos.distance - car.PrevTrackPos.distance;
    if (TrackClosed && moved < 0.0f) moved += L;
    if (moved <= 0.0f) return;
    for (int32_t step = 1; step <= k; ++step) {
        int32_t j = car.PrevTrackPos.segment + step;
        if (TrackClosed) j %= n;
        if (j < 0 || j >= n) break;
        float along = TrackSegments[size_t(j)].distance - car.PrevTrackPos.distance;
        if (TrackClosed && along < 0.0f) along += L;
        // The time is interpolated by the share of this frame's travel needed to reach the
        // segment. For example, with prev 100, now 120 and the segment at 105, f = 0.25.
        const float f = std::clamp(along / moved, 0.0f, 1.0f);
        SetPassingTime(j, car.Index, car.PrevClock + f * (RaceClock - car.PrevClock));
    }
}

} // namespace

void UpdateScore(CarRecord& car) {
    CountDown(car.ContactGrace);
    CountDown(car.ResetLock);
    DamageEffects(car);
    TopSpeed(car);
    const RaceModeKind mode = CurrentRaceMode();
    if (mode == RaceModeKind::WayPoint) {
        WayPoints(car);
        return;
    }
    if (mode == RaceModeKind::Sightseeing) {
        Sightseeing(car);
        return;
    }
    // Without an ideal line, laps, passing times, race time and score points all stay untouched.
    if (!HasIdealLine()) return;
    car.LapTimer += FrameTime;
    if (TrackClosed)
        CircuitLaps(car);
    else
        StageLaps(car);
    PassingTimes(car);
    // The previous values are stored only after the lap and passing-time steps, because those
    // compare against last frame's values.
    car.PrevTrackPos = car.TrackPos;
    car.PrevLapTimer = car.LapTimer;
    car.PrevClock = RaceClock;
    // Race time stops once the car has finished, and while the race clock is not running.
    if (RaceClockRunning && !(car.Flags & kCarFinished)) car.RaceTime += FrameTime;
    // Way point races, sightseeing and tracks without an ideal line never reach point scoring.
    UpdateScorePoints(car);
}
