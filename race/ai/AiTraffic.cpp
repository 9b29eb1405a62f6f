// The computer driver in traffic: the cars near it, the free corridor ahead, evading, being boxed in, and
// following; passing a slower car is in AiTrafficPass.cpp. Lateral values are metres from the ideal line.
#include "engine/EngineDebugPrint.h"
#include "race/ai/AiDriverParts.h"
#include "race/ai/AiTrafficParts.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>

namespace {

float Wrapped(float x, float length) {
    // On a closed track, a distance is brought within half a lap: with length 1000, 900 becomes
    // -100.
    if (!TrackClosed || !(length > 0.0f)) return x;
    if (x > 0.5f * length) x -= length;
    if (x < -0.5f * length) x += length;
    return x;
}

int32_t FindCandidates(const CarRecord& car, float alongSpeed, TrafficCandidate* list) {
    const TrackPosition& own = car.TrackPos;
    float direction[3];
    Column3(own.lineFrame, 2, direction);
    // The range is the stopping distance v^2/(2 g grip) in tenths of a metre, plus 100. For
    // example, v = 20 with factor 1 gives about 304, which is 30.4 m.
    const float range = car.Speed * car.Speed / (SafeGripFactor(car) * 19.62f) * 10.0f + 100.0f;
    int32_t count = 0;
    // The list holds one car fewer than kMaxCars, since the driven car is skipped.
    for (int32_t j = 0; j < CarCount && j < kMaxCars && count < kMaxTrafficCandidates; ++j) {
        const CarRecord& other = Cars[j];
        if (&other == &car) continue;
        const TrackPosition& their = other.TrackPos;
        const float dz = Wrapped(their.distance - own.distance, RoadLength);
        // Only cars from just touching behind up to the range ahead are kept; the negated test
        // also drops NaN distances.
        if (!(dz >= car.ExtentBack - other.ExtentFront - 1.0f && dz <= range)) continue;
        TrafficCandidate& c = list[count++];
        c = TrafficCandidate{};
        c.car = j;
        c.dz = dz * 0.1f;
        c.front = (car.ExtentFront - other.ExtentBack + 1.0f) * 0.1f;
        c.back = (car.ExtentBack - other.ExtentFront - 1.0f) * 0.1f;
        // Ahead, the gap is the distance left until the bodies meet. Behind, it is measured from
        // the negative meeting point.
        c.gap = c.dz > 0.0f ? c.dz - c.front : c.dz - c.back;
        c.along = Dot3(other.Velocity, direction);
        c.relative = c.along - alongSpeed;
        c.signedSpeed = c.along < 0.0f ? -std::fabs(other.Speed) : std::fabs(other.Speed);
        c.dl = (their.lineOffset - own.lineOffset) * 0.1f;
        const float facing =
            c.dl < 0.0f ? other.ExtentRight - car.ExtentLeft : car.ExtentRight - other.ExtentLeft;
        c.clearance = facing * 0.1f + 0.6f;
        c.lineLateral = their.idealOffset * 0.1f;
        c.lineOffset = their.lineOffset * 0.1f;
        c.lateral = their.lateral * 0.1f;
        c.overlap = std::fabs(c.dl) < c.clearance - 0.6f;
        c.sideBySide = c.dz > c.back && c.dz < c.front;
        c.leftRoom = (their.leftEdge - their.idealOffset) * 0.1f;
        c.rightRoom = (their.rightEdge - their.idealOffset) * 0.1f;
        c.segment = their.segment;
    }
    return count;
}

// The road ahead, narrowed by the segments' edges within (2 speed + 10) m.
TrafficCorridor RoadCorridor(const CarRecord& car) {
    const TrackPosition& t = car.TrackPos;
    const int32_t count = TrackSegmentCount;
    const float line = t.idealOffset * 0.1f;
    float left = t.leftEdge * 0.1f - line;
    float right = t.rightEdge * 0.1f - line;
    // The reach is (2 speed + 10) m in tenths of a metre, to compare with aiDistance.
    const float reach = (2.0f * car.Speed + 10.0f) * 10.0f;
    int32_t i = std::clamp(t.segment, 0, count - 1);
    // The walk covers at most one lap, and stops early once a segment lies past the reach.
    for (int32_t walked = 0; walked < count; ++walked) {
        i = NextSegment(i);
        const TrackSegment& s = TrackSegments[size_t(i)];
        float ahead = s.aiDistance - t.aiDistance;
        if (TrackClosed && ahead < 0.0f) ahead += IdealLineLength;
        if (ahead > reach) break;
        left = std::max(left, float(s.leftEdge) * 0.01f);
        right = std::min(right, float(s.rightEdge) * 0.01f);
        // On an open track the walk ends at the trailing record, which NextSegment never passes.
        if (!TrackClosed && i >= count) break;
    }
    TrafficCorridor c;
    c.ix = line;
    // The line is held within the road with a small margin only when the road has width. The
    // corridor bounds are then measured from that held position.
    if (left + line + 0.0001f <= right + line - 0.0001f)
        c.ix = std::clamp(line, left + line + 0.0001f, right + line - 0.0001f);
    c.minX = c.minX0 = left + line - c.ix;
    c.maxX = c.maxX0 = right + line - c.ix;
    return c;
}

// Forgets where the cars that are no candidates now became ones.
void ForgetPassMemory(const TrafficStep& step) {
    // Memory kept for a car that is no longer a candidate is reset to 0, so it counts as new when
    // it comes back within reach.
    bool candidate[kMaxCars] = {};
    for (int32_t n = 0; n < step.count; ++n)
        candidate[step.list[n].car] = true;
    for (int32_t j = 0; j < kMaxCars; ++j)
        if (!candidate[j]) step.car.PassMemory[j] = 0.0f;
}

// The road corridor with the cars beside this one: each closes the side it is on.
TrafficCorridor FreeCorridor(const TrafficStep& step) {
    TrafficCorridor corridor = RoadCorridor(step.car);
    for (int32_t n = 0; n < step.count; ++n) {
        const TrafficCandidate& c = step.list[n];
        if (!c.sideBySide) continue;
        if (c.dl < 0.0f) {
            corridor.minX = std::max(corridor.minX, c.lineOffset + c.clearance);
            corridor.blockedLeft = true;
        } else {
            corridor.maxX = std::min(corridor.maxX, c.lineOffset - c.clearance);
            corridor.blockedRight = true;
        }
    }
    // Each bound is kept within the road: maxX not below minX0 and minX not above maxX0. Bounds
    // that still cross meet at their midpoint, which KeepInCorridor treats as boxed in.
    corridor.maxX = std::max(corridor.maxX, corridor.minX0);
    corridor.minX = std::min(corridor.minX, corridor.maxX0);
    if (corridor.maxX <= corridor.minX)
        corridor.minX = corridor.maxX = 0.5f * (corridor.minX + corridor.maxX);
    return corridor;
}

// Evades into the corridor when the line lies outside it; boxed in, takes its middle.
void KeepInCorridor(TrafficStep& step, const TrafficCorridor& corridor) {
    CarRecord& car = step.car;
    const TrackPosition& t = car.TrackPos;
    const float minX = corridor.minX, maxX = corridor.maxX;
    // An empty corridor (or NaN bounds) means boxed in: the lane target is its middle, held on the
    // road, with the softest steering gain.
    if (!(minX < maxX)) {
        const float x = std::clamp(0.5f * (minX + maxX), corridor.minX0, corridor.maxX0);
        car.EvadeRequest = 1;
        car.SteerGainTarget = 1.0f;
        // x is in metres from the ideal line; times 10 it is in the lane's units.
        car.LaneTarget = 10.0f * x + t.idealOffset;
        if (step.situation) step.situation->Kind = AiSituationKind::Boxed;
        if (step.camera) EngineDebugPrint("KI: Eingekesselt !\n");
        return;
    }
    // The line lies at 0 in the corridor's frame.
    if (!(0.0f < minX || 0.0f > maxX)) {
        car.EvadeRequest = 0;
        car.SteerGainTarget = 4.0f;
        return;
    }
    // The target is the corridor point nearest the line.
    const float x = std::clamp(0.0f, minX, maxX);
    car.EvadeRequest = 1;
    car.Evading = 1;
    car.LaneTarget = 10.0f * x + t.idealOffset;
    const float own = std::clamp(t.lineOffset * 0.1f, minX, maxX);
    // m is the car's distance to the nearer corridor edge. The gain is m^2 within 1..4, so 1.5 m
    // gives 2.25.
    const float m = std::min(own - minX, maxX - own);
    car.SteerGainTarget = std::clamp(m * m, 1.0f, 4.0f);
    if (step.situation) step.situation->Kind = AiSituationKind::Evade;
    if (step.camera) {
        EngineDebugPrint("KI: Ausweich !");
        if (corridor.blockedLeft) EngineDebugPrint(" BlockLeft");
        if (corridor.blockedRight) EngineDebugPrint(" BlockRight");
        if (!step.wasEvading)
            EngineDebugPrint("MinX: %.2f (%.2f) MaxX: %.2f (%.2f) IX: %.2f (%.2f)\n", double(minX),
                             double(corridor.minX0), double(maxX), double(corridor.maxX0), 0.0,
                             double(corridor.ix));
    }
}

// Slows for a car ahead in this car's lane; whether the car follows it.
bool FollowCar(TrafficStep& step, const TrafficCandidate& c) {
    CarRecord& car = step.car;
    const float follow = step.follow;
    bool following = false;
    if (c.relative < 0.0f && car.Speed > 2.0f) {
        // need is the deceleration, in units of grip, that matches speeds before the gap shrinks
        // to the following distance. For relative -10, a gap 2.55 m beyond follow and grip 9.81:
        // 100/5.1/9.81 ≈ 2, so the car brakes.
        const float need = c.relative * c.relative / (2.0f * std::max(c.gap - follow, 0.1f)) / step.grip;
        if (need >= 1.0f) {
            car.TrafficBrake = std::max(car.TrafficBrake, need);
            car.TrafficSpeed = std::min(car.TrafficSpeed, c.signedSpeed);
            following = true;
        }
    }
    if (c.gap < 1.5f * follow) {
        // f runs from -1 at contact to 0.5 at the outer edge of the 1.5 x follow zone.
        const float f = (c.gap - follow) / follow;
        following = true;
        if (f < 0.0f) {
            // Inside the following distance, the car aims up to 1 m/s below the other car's speed,
            // but never below 2 m/s. It brakes outright only when more than two thirds inside.
            car.TrafficSpeed =
                std::min(car.TrafficSpeed, std::max(c.signedSpeed + std::max(2.0f * f, -1.0f), 2.0f));
            if (c.relative < 1.0f && car.Speed > 2.0f) {
                const float push = std::min(-f, 1.0f);
                if (push > 0.66f) {
                    car.TrafficBrake = std::max(car.TrafficBrake, push);
                    car.BrakeOut = push;
                }
            }
        } else {
            // Just beyond the distance it may close slowly: f = 0.4 allows 2 m/s above the other
            // car.
            car.TrafficSpeed = std::min(car.TrafficSpeed, std::max(c.signedSpeed + 5.0f * f, 2.0f));
        }
    }
    return following;
}

// Follows the cars ahead in this car's lane but the one being passed.
void FollowCarsAhead(TrafficStep& step, int32_t pass) {
    for (int32_t n = 0; n < step.count; ++n) {
        const TrafficCandidate& c = step.list[n];
        // Only cars ahead that overlap sideways are followed, and never the one being passed.
        if (!c.overlap || !(c.dz > 0.0f) || n == pass) continue;
        // Only the first car followed is recorded, and only if no other situation was set.
        if (FollowCar(step, c) && step.situation && step.situation->Kind == AiSituationKind::Free)
            *step.situation = AiSituation{AiSituationKind::Follow, c.car, 0.0f};
    }
}

} // namespace

TrafficStep::TrafficStep(CarRecord& driven, bool evadingBefore, AiSituation* decided)
    : car(driven), wasEvading(evadingBefore), situation(decided) {
    const TrackPosition& t = car.TrackPos;
    camera = CameraCar >= 0 && CameraCar < kMaxCars && &car == &Cars[CameraCar];
    // The following distance is speed/6 + 0.5 m, at most 7: 30 m/s gives 5.5 m.
    follow = std::min(std::max(car.Speed, 0.0f) / 6.0f + 0.5f, 7.0f);
    float direction[3];
    Column3(t.lineFrame, 2, direction);
    s = Dot3(car.Velocity, direction);
    sCap = std::min(s, 1000.0f);
    // The grip floor keeps FollowCar's division by grip finite.
    grip = std::max(car.GripScale, 0.01f) * 9.81f;
    count = FindCandidates(car, s, list);
}

// The phases in their order: each reads what the ones before it set on the car.
void AiTraffic(CarRecord& car, bool wasEvading, AiSituation* situation) {
    TrafficStep step(car, wasEvading, situation);
    // This must run before ChoosePassCandidate, which reads PassMemory.
    ForgetPassMemory(step);
    // With no cars near, the evade request stays as it was and only the overtake target clears.
    if (step.count == 0) {
        car.OvertakeTarget = -1;
        return;
    }
    const TrafficCorridor corridor = FreeCorridor(step);
    KeepInCorridor(step, corridor);
    bool urgent = false;
    const int32_t chosen = ChoosePassCandidate(step, corridor, &urgent);
    const int32_t pass = PassCandidate(step, chosen, corridor, urgent);
    FollowCarsAhead(step, pass);
    // Folding the traffic brake into PlanBrake lets the pedal hysteresis see it for player cars
    // too.
    car.PlanBrake = std::max(car.PlanBrake, car.TrafficBrake);
}
