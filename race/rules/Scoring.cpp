// The points part of UpdateScore: mishaps, overtaking, the time integrals of the results, drifts, short
// cuts and unfair contact, each award with its message and debug line.
#include "race/rules/Scoring.h"
#include "engine/EngineDebugPrint.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Standard text rows for each award size, indexed by points minus one.
constexpr int32_t kMishapRows[4] = {553, 553, 554, 555};
constexpr int32_t kDriftRows[10] = {556, 556, 556, 557, 557, 558, 558, 559, 560, 561};
constexpr int32_t kOvertakingRow = 562;
constexpr int32_t kCheatingRows[4] = {563, 564, 564, 565};
constexpr int32_t kUnfairRows[4] = {566, 566, 567, 568};

// The grip scale of the speed planning; a car without one (a human car) counts as 1.
float Grip(const CarRecord& car) {
    return car.GripScale > 0.0f ? car.GripScale : 1.0f;
}

RaceCarEntry& EntryOf(const CarRecord& car) {
    // The car's index is clamped into the entry array.
    return RaceSetup.Entries[std::clamp(car.Index, 0, kMaxCars - 1)];
}

// Shows the standard text row on the car's display; computer-driven cars show nothing.
void Message(CarRecord& car, int32_t row, int32_t count = -1) {
    if (car.Flags & kCarComputerDriven) return;
    char text[96];
    // A row that cannot be read shows nothing.
    if (!ReadStandardText(row, text, sizeof text)) return;
    if (count >= 0) {
        char withCount[112];
        // The count is placed directly before the row's text.
        std::snprintf(withCount, sizeof withCount, "%i%s", count, text);
        ShowHudMessage(car, withCount);
    } else {
        ShowHudMessage(car, text);
    }
}

void Mishap(CarRecord& car) {
    // Within 2 s on the crash timer the impulse is left to build up. After that it is judged and
    // cleared every frame.
    if (car.CrashTimer <= 2.0f) return;
    if (car.CrashImpulse > 20.0f && !RecordRowFlag && ScoringOn) {
        // One point for an impulse just over 20, plus one per further 8, up to 4. For example, 30
        // gives 2 and 45 gives 4.
        const int32_t points = std::clamp(1 + int32_t(std::floor((car.CrashImpulse - 20.0f) / 8.0f)), 1, 4);
        int32_t& total = EntryOf(car).MishapPoints;
        total += points;
        EngineDebugPrint("*** Score: MissGeschickPt: +%i (%i)\n", points, total);
        Message(car, kMishapRows[points - 1]);
    }
    car.CrashImpulse = 0.0f;
}

void Overtaking(CarRecord& car) {
    const int32_t gained = car.PrevRacePosition - car.RacePosition;
    if (gained != 0) {
        // Gains made within 1 s of car contact are dropped, while losses always count. Any change
        // restarts a 3 s settling window.
        if (gained < 0 || car.SinceCarContact > 1.0f) car.PendingOvertakes += gained;
        car.OvertakeTimer = 3.0f;
        return;
    }
    if (car.OvertakeTimer <= 0.0f) return;
    car.OvertakeTimer -= FrameTime;
    if (car.OvertakeTimer > 0.0f) return;
    car.OvertakeTimer = 0.0f;
    // When the window ends, a positive net gain is awarded if there was no contact for 4 s. The
    // pending count is cleared either way.
    if (car.PendingOvertakes > 0 && car.SinceCarContact > 4.0f && ScoringOn) {
        int32_t& total = EntryOf(car).OvertakingPoints;
        total += car.PendingOvertakes;
        EngineDebugPrint("*** Score: UeberholPunkte: +%i (%i)\n", car.PendingOvertakes, total);
        Message(car, kOvertakingRow, car.PendingOvertakes);
    }
    car.PendingOvertakes = 0;
}

void TimeIntegrals(CarRecord& car) {
    const int32_t n = CarCount;
    if ((car.Flags & (kCarGridHold | kCarFinished)) || n <= 1 || !ScoringOn) return;
    car.RacingTime += FrameTime;
    // g runs from -1 for first place to +1 for last. For example, with n = 5 and place 2, g = -0.5
    // and the balance gains 0.25 per second.
    const float g = float(2 * car.RacePosition - n - 1) / float(n - 1);
    car.PositionBalance -= FrameTime * g * std::fabs(g);
    car.FieldShare += FrameTime * float(n - car.RacePosition) / float(n - 1);
}

void Drift(CarRecord& car) {
    if (!ScoringOn) return;
    float up[3], side[3], roadForward[3];
    Column3(car.Orientation, 1, up);
    Column3(car.Orientation, 0, side);
    Column3(car.TrackPos.frame, 2, roadForward);
    const float vu = Dot3(car.Velocity, up);
    float v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = car.Velocity[k] - vu * up[k];
    const float h = Length3(v);
    float d = 0.0f;
    float a = 0.0f;
    if (h > 0.001f) {
        const float n[3] = {v[0] / h, v[1] / h, v[2] / h};
        // The slip angle against the side column counts only when its sign is opposite to that of
        // SideAcceleration.
        float beta = std::asin(std::clamp(Dot3(n, side), -1.0f, 1.0f));
        if (!((beta > 0.0f && car.SideAcceleration < 0.0f) || (beta < 0.0f && car.SideAcceleration > 0.0f)))
            beta = 0.0f;
        // For example, beta 0.3 rad with side acceleration 9.81 and grip 1 gives d = 0.3, above
        // the 0.25 threshold.
        d = std::fabs(beta) * std::fabs(car.SideAcceleration) / (Grip(car) * 9.81f);
        a = h * Dot3(n, roadForward);
    }
    if (d > 0.25f && h > 7.0f) {
        if (car.DriftScore == 0.0f) car.DriftEntrySpeed = a;
        // More than 80 to the side cuts the score to 0.01. That keeps it nonzero, so the entry
        // speed is not taken again on the next frame.
        if (std::fabs(car.TrackPos.lateral) > 80.0f && car.DriftScore > 0.01f) car.DriftScore = 0.01f;
        car.NoDriftTime = 0.0f;
        car.DriftScore += a * FrameTime * d;
    } else if (car.NoDriftTime < 1.5f) {
        const float t0 = car.NoDriftTime;
        car.NoDriftTime += FrameTime;
        // 0.2 s after drifting stops, the drift is checked against its entry speed, and the
        // current speed becomes the new reference.
        if (t0 < 0.2f && car.NoDriftTime >= 0.2f) {
            // A drift that lost two thirds of its entry speed is void; no entry speed voids it too.
            if (car.DriftScore > 10.0f && (car.DriftEntrySpeed <= 0.0f || a / car.DriftEntrySpeed < 0.333f))
                car.DriftScore = 0.0f;
            car.DriftEntrySpeed = a;
        } else if (t0 >= 0.2f && car.NoDriftTime >= 1.5f) {
            // Scores over 10 are awarded only if the last crash and the last car contact both came
            // more than 1 s before the drift episode began.
            if (car.DriftScore > 10.0f && car.DriftEpisodeTime + 1.0f < car.CrashTimer &&
                car.DriftEpisodeTime + 1.0f < car.SinceCarContact) {
                // For example, a score of 27 gives 5 - 1 = 4 points, and a score just over 10
                // gives 1.
                const int32_t points = int32_t(std::floor(car.DriftScore / 5.0f)) - 1;
                if (points >= 1 && ScoringOn) {
                    int32_t& total = EntryOf(car).DriftPoints;
                    total += points;
                    EngineDebugPrint("*** Score:  Gut gedriftet: +%i (%i)\n", points, total);
                    // Awards above ten points reuse the tenth row.
                    Message(car, kDriftRows[std::min(points, 10) - 1]);
                }
            }
            car.DriftScore = 0.0f;
        }
    }
    // Episode time runs until 1.5 s pass without drifting, then resets.
    if (car.NoDriftTime < 1.5f)
        car.DriftEpisodeTime += FrameTime;
    else
        car.DriftEpisodeTime = 0.0f;
}

// Seconds the car gained by leaving the road between the exit and its segment now, against the road's own
// pace (the cornering speed of each segment, at most the car's mean speed off the road).
float ShortCutGain(const CarRecord& car, float lineGain) {
    const int32_t n = TrackSegmentCount;
    // Mean off-road speed. The caller only calls this after more than 0.2 s off road, so the
    // division has a nonzero time.
    const float v = car.OffRoadDistance / car.OffRoadTime;
    // Segments passed since leaving the road, wrapped on a closed track and capped at the segment
    // count.
    int32_t count = car.TrackPos.segment - car.OffRoadExitSegment;
    if (TrackClosed) count = ((count % n) + n) % n;
    count = std::min(count, n);
    float distance = 0.0f;
    float time = 0.0f;
    for (int32_t k = 1; k <= count; ++k) {
        int32_t j = car.OffRoadExitSegment + k;
        if (TrackClosed) j %= n;
        if (j < 0 || j >= n) break;
        // Segment length along the ideal line; segment 0 is measured from the last segment.
        const int32_t prev = j == 0 ? n - 1 : j - 1;
        float l = TrackSegments[size_t(j)].aiDistance - TrackSegments[size_t(prev)].aiDistance;
        if (TrackClosed && l < 0.0f) l += IdealLineLength;
        distance += l;
        if (l == 0.0f) continue;
        const float radius = TrackSegments[size_t(j)].radius;
        // The road pace is the cornering speed sqrt(|radius| * grip * 9.81), or the off-road speed
        // for radius 0, never above it. For example, radius 50 with grip 1 gives about 22.1.
        float w = radius != 0.0f ? std::sqrt(std::fabs(radius) * Grip(car) * 9.81f) : v;
        w = std::min(w, v);
        if (w > 0.0f) time += l / w;
    }
    if (distance <= 0.0f) return 0.0f;
    // For example, 0.05 s per unit of distance with a line gain of 400 gives 2.0 s; minus 0.5 s
    // spent off road, 1.5 s is saved.
    return time / distance * lineGain * 0.1f - car.OffRoadTime;
}

void Cheating(CarRecord& car) {
    if (TestCentre || !ScoringOn) return;
    const TrackPosition& t = car.TrackPos;
    // The car is off road when it is more than 25 outside either edge.
    const bool off = t.lateral < t.leftEdge - 25.0f || t.lateral > t.rightEdge + 25.0f;
    if (off) {
        if (!car.OffRoad) {
            car.OffRoad = 1;
            car.OffRoadDistance = 0.0f;
            car.OffRoadTime = 0.0f;
            car.OffRoadExitSegment = t.segment;
            car.OffRoadExitLine = t.aiDistance;
        }
        // Adds the odometer change since last frame, because OffRoadOdometer is refreshed at the
        // end of every call.
        car.OffRoadDistance += car.Odometer - car.OffRoadOdometer;
        car.OffRoadTime += FrameTime;
    } else if (car.OffRoad) {
        car.OffRoad = 0;
        // On returning to the road, only an excursion of over 0.2 s and over 4 units of distance
        // is judged.
        if (car.OffRoadTime > 0.2f && car.OffRoadDistance > 4.0f) {
            // Gain along the ideal line, wrapped into plus or minus half its length on a closed
            // track.
            float g = t.aiDistance - car.OffRoadExitLine;
            if (TrackClosed && IdealLineLength > 0.0f) {
                const float half = IdealLineLength * 0.5f;
                while (g > half)
                    g -= IdealLineLength;
                while (g < -half)
                    g += IdealLineLength;
            }
            // The gain along the line must exceed 10 units.
            if (g * 0.1f > 1.0f) {
                const float saved = ShortCutGain(car, g);
                // For example, 1 s saved gives 1 point and 2 s gives 2, capped at 10.
                int32_t points = int32_t(std::floor(saved * 1.33f + 0.25f));
                if (points >= 1) {
                    points = std::min(points, 10);
                    // Two or more points add sqrt(saved) + 1 to ResetLock, up to 4. UpdateScore
                    // counts it back down.
                    if (points >= 2) car.ResetLock = std::min(car.ResetLock + std::sqrt(saved) + 1.0f, 4.0f);
                    int32_t& total = EntryOf(car).CheatingPoints;
                    total += points;
                    EngineDebugPrint("*** Score:    MogelPunkte: +%i (%i)\n", points, total);
                    // Awards above four points reuse the fourth row.
                    Message(car, kCheatingRows[std::min(points, 4) - 1]);
                }
            }
        }
    }
    car.OffRoadOdometer = car.Odometer;
}

// One kind of blame against car j: decays once judged, else judged 2 s after the last blamed contact.
int32_t JudgeBlame(CarRecord& car, int32_t j, float* timer, float* blame, const char* debugText) {
    if (timer[j] >= 2.0f) {
        blame[j] = std::max(0.0f, blame[j] - FrameTime);
        return 0;
    }
    const float before = timer[j];
    timer[j] += FrameTime;
    // Blame is judged only on the frame the timer crosses 2 s.
    if (!(before < 2.0f && timer[j] >= 2.0f)) return 0;
    if (car.Index == CameraCar) EngineDebugPrint(debugText, double(blame[j]));
    // Points need more than 4 s since car j rammed this car and a blame of at least 8. They equal
    // log2(blame) - 2, so 8 gives 1, 16 gives 2 and 32 gives 3, and an award clears the blame.
    if (car.SinceRammedBy[j] > 4.0f && blame[j] >= 8.0f) {
        const float x = std::log2(blame[j]) - 2.0f;
        if (x > 0.0f) {
            blame[j] = 0.0f;
            return int32_t(std::floor(std::min(x, 64.0f)));
        }
    }
    return 0;
}

void UnfairContact(CarRecord& car) {
    if (!ScoringOn) return;
    int32_t p = 0;
    const int32_t n = std::clamp(CarCount, 0, kMaxCars);
    for (int32_t j = 0; j < n; ++j) {
        if (j == car.Index) continue;
        // Stops counting once it reaches 10.
        if (car.SinceRammedBy[j] < 10.0f) car.SinceRammedBy[j] += FrameTime;
        p += JudgeBlame(car, j, car.RearBlameTimer, car.RearBlame, "Wertung CollV: %.1f\n");
        p += JudgeBlame(car, j, car.SideBlameTimer, car.SideBlame, "Wertung CollS: %.1f\n");
    }
    // Both kinds of blame against every other car are summed, and the award is capped at 4.
    if (p <= 0) return;
    p = std::min(p, 4);
    int32_t& total = EntryOf(car).AntiFairnessPoints;
    total += p;
    EngineDebugPrint("*** Score:         Unfair: +%i (%i)\n", p, total);
    Message(car, kUnfairRows[p - 1]);
}

} // namespace

void UpdateScorePoints(CarRecord& car) {
    // These timers advance before the checks below, so those checks already see this frame's time.
    car.SinceCarContact += FrameTime;
    car.CrashTimer += FrameTime;
    Mishap(car);
    Overtaking(car);
    TimeIntegrals(car);
    Drift(car);
    Cheating(car);
    UnfairContact(car);
}
