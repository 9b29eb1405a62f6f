// The computer driver in traffic: the cars near it, the free corridor ahead, evading, being boxed in,
// passing a slower car on a chosen side, and following. Lateral values are metres from the ideal line.
#include "engine/EngineDebugPrint.h"
#include "race/ai/AiDriverParts.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>

namespace {

// Another car near this one, built anew in each call.
struct TrafficCandidate {
    int32_t car = 0;
    float dz = 0.0f;       // m along the road, positive ahead
    float gap = 0.0f;      // m of clear road between the two
    float relative = 0.0f; // its along-speed minus this car's
    float along = 0.0f;    // its velocity along this car's road direction
    float signedSpeed = 0.0f;
    float front = 0.0f;     // dz at which the bodies meet ahead
    float back = 0.0f;      // dz at which they meet behind (negative)
    float clearance = 0.0f; // lateral distance the two centres need, plus 0.6 m
    float dl = 0.0f;        // its line offset minus this car's
    float lineLateral = 0.0f;
    float lineOffset = 0.0f;
    float lateral = 0.0f;
    bool overlap = false;    // the bodies overlap sideways
    bool sideBySide = false; // the bodies overlap lengthwise
    float leftRoom = 0.0f;   // its road to the left and right of its line
    float rightRoom = 0.0f;
    int32_t segment = 0;
};

struct Corridor {
    float minX = 0.0f, maxX = 0.0f;   // with the cars beside this one
    float minX0 = 0.0f, maxX0 = 0.0f; // the road alone
    float ix = 0.0f;                  // the line's position held within the road, m
};

constexpr int32_t kMaxCandidates = kMaxCars - 1;

float Wrapped(float x, float length) {
    if (!TrackClosed || !(length > 0.0f)) return x;
    if (x > 0.5f * length) x -= length;
    if (x < -0.5f * length) x += length;
    return x;
}

int32_t FindCandidates(const CarRecord& car, float alongSpeed, TrafficCandidate* list) {
    const TrackPosition& own = car.TrackPos;
    float direction[3];
    Column3(own.lineFrame, 2, direction);
    const float range = car.Speed * car.Speed / (SafeGripFactor(car) * 19.62f) * 10.0f + 100.0f;
    int32_t count = 0;
    for (int32_t j = 0; j < CarCount && j < kMaxCars && count < kMaxCandidates; ++j) {
        const CarRecord& other = Cars[j];
        if (&other == &car) continue;
        const TrackPosition& their = other.TrackPos;
        const float dz = Wrapped(their.distance - own.distance, RoadLength);
        if (!(dz >= car.ExtentBack - other.ExtentFront - 1.0f && dz <= range)) continue;
        TrafficCandidate& c = list[count++];
        c = TrafficCandidate{};
        c.car = j;
        c.dz = dz * 0.1f;
        c.front = (car.ExtentFront - other.ExtentBack + 1.0f) * 0.1f;
        c.back = (car.ExtentBack - other.ExtentFront - 1.0f) * 0.1f;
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
Corridor RoadCorridor(const CarRecord& car) {
    const TrackPosition& t = car.TrackPos;
    const int32_t count = TrackSegmentCount;
    const float line = t.idealOffset * 0.1f;
    float left = t.leftEdge * 0.1f - line;
    float right = t.rightEdge * 0.1f - line;
    const float reach = (2.0f * car.Speed + 10.0f) * 10.0f;
    int32_t i = std::clamp(t.segment, 0, count - 1);
    for (int32_t walked = 0; walked < count; ++walked) {
        i = NextSegment(i);
        const TrackSegment& s = TrackSegments[size_t(i)];
        float ahead = s.aiDistance - t.aiDistance;
        if (TrackClosed && ahead < 0.0f) ahead += IdealLineLength;
        if (ahead > reach) break;
        left = std::max(left, float(s.leftEdge) * 0.01f);
        right = std::min(right, float(s.rightEdge) * 0.01f);
        if (!TrackClosed && i >= count) break;
    }
    Corridor c;
    c.ix = line;
    if (left + line + 0.0001f <= right + line - 0.0001f)
        c.ix = std::clamp(line, left + line + 0.0001f, right + line - 0.0001f);
    c.minX = c.minX0 = left + line - c.ix;
    c.maxX = c.maxX0 = right + line - c.ix;
    return c;
}

// The smallest non-zero corner value on the way to the candidate's segment.
float CornerToward(int32_t from, int32_t to) {
    const int32_t count = TrackSegmentCount;
    const int32_t target = std::clamp(to, 0, count - 1);
    float r = TrackSegments[size_t(target)].geoRadius;
    int32_t i = std::clamp(from, 0, count - 1);
    for (int32_t walked = 0; walked < count && i != target; ++walked) {
        const float here = TrackSegments[size_t(i)].geoRadius;
        if (here != 0.0f && (r == 0.0f || std::fabs(here) < std::fabs(r))) r = here;
        i = NextSegment(i);
        if (i >= count) break;
    }
    return r;
}

} // namespace

void AiTraffic(CarRecord& car, bool wasEvading, AiSituation* situation) {
    const TrackPosition& t = car.TrackPos;
    const bool camera = CameraCar >= 0 && CameraCar < kMaxCars && &car == &Cars[CameraCar];
    // The following distance, m; reversing counts as standing.
    const float follow = std::min(std::max(car.Speed, 0.0f) / 6.0f + 0.5f, 7.0f);
    float direction[3];
    Column3(t.lineFrame, 2, direction);
    const float s = Dot3(car.Velocity, direction);
    const float sCap = std::min(s, 1000.0f);
    const float grip = std::max(car.GripScale, 0.01f) * 9.81f;

    TrafficCandidate list[kMaxCandidates];
    const int32_t count = FindCandidates(car, s, list);
    bool candidate[kMaxCars] = {};
    for (int32_t n = 0; n < count; ++n)
        candidate[list[n].car] = true;
    for (int32_t j = 0; j < kMaxCars; ++j)
        if (!candidate[j]) car.PassMemory[j] = 0.0f;
    if (count == 0) {
        car.OvertakeTarget = -1;
        return;
    }

    // The free corridor, with the cars beside this one.
    Corridor corridor = RoadCorridor(car);
    bool blockLeft = false, blockRight = false;
    for (int32_t n = 0; n < count; ++n) {
        const TrafficCandidate& c = list[n];
        if (!c.sideBySide) continue;
        if (c.dl < 0.0f) {
            corridor.minX = std::max(corridor.minX, c.lineOffset + c.clearance);
            blockLeft = true;
        } else {
            corridor.maxX = std::min(corridor.maxX, c.lineOffset - c.clearance);
            blockRight = true;
        }
    }
    corridor.maxX = std::max(corridor.maxX, corridor.minX0);
    corridor.minX = std::min(corridor.minX, corridor.maxX0);
    if (corridor.maxX <= corridor.minX)
        corridor.minX = corridor.maxX = 0.5f * (corridor.minX + corridor.maxX);

    const float minX = corridor.minX, maxX = corridor.maxX;
    if (minX < maxX) {
        // The line lies at 0 in the corridor's frame.
        if (0.0f < minX || 0.0f > maxX) {
            const float x = std::clamp(0.0f, minX, maxX);
            car.EvadeRequest = 1;
            car.Evading = 1;
            car.LaneTarget = 10.0f * x + t.idealOffset;
            const float own = std::clamp(t.lineOffset * 0.1f, minX, maxX);
            const float m = std::min(own - minX, maxX - own);
            car.SteerGainTarget = std::clamp(m * m, 1.0f, 4.0f);
            if (situation) situation->Kind = AiSituationKind::Evade;
            if (camera) {
                EngineDebugPrint("KI: Ausweich !");
                if (blockLeft) EngineDebugPrint(" BlockLeft");
                if (blockRight) EngineDebugPrint(" BlockRight");
                if (!wasEvading)
                    EngineDebugPrint("MinX: %.2f (%.2f) MaxX: %.2f (%.2f) IX: %.2f (%.2f)\n", double(minX),
                                     double(corridor.minX0), double(maxX), double(corridor.maxX0), 0.0,
                                     double(corridor.ix));
            }
        } else {
            car.EvadeRequest = 0;
            car.SteerGainTarget = 4.0f;
        }
    } else {
        const float x = std::clamp(0.5f * (minX + maxX), corridor.minX0, corridor.maxX0);
        car.EvadeRequest = 1;
        car.SteerGainTarget = 1.0f;
        car.LaneTarget = 10.0f * x + t.idealOffset;
        if (situation) situation->Kind = AiSituationKind::Boxed;
        if (camera) EngineDebugPrint("KI: Eingekesselt !\n");
    }

    // The car to pass: the best-ranked slower car ahead within reach.
    int32_t pass = -1;
    float best = 0.0f;
    bool urgent = false;
    for (int32_t n = 0; n < count; ++n) {
        const TrafficCandidate& c = list[n];
        float& memory = car.PassMemory[c.car];
        const float before = memory;
        const bool near =
            c.lineOffset >= minX - c.clearance - 3.0f && c.lineOffset <= maxX + c.clearance + 3.0f;
        const bool closing = (c.dz > 0.0f && c.relative < 0.0f) || before > 0.0f;
        const bool slower = c.along < car.PlanSpeed || before > 0.0f;
        if (!(near && closing && slower)) continue;
        float g = c.gap - follow;
        const float closingSpeed = std::min(c.relative, 0.0f);
        const float need = g <= 0.1f ? 0.0f : closingSpeed * closingSpeed / (2.0f * g) / grip;
        float window = s * 0.02f + 7.0f - 2.0f * c.relative;
        if (before > 0.0f) {
            window += 8.0f;
            g -= 8.0f;
        }
        if (c.dz < window || g < 0.0f) {
            if (c.dz < memory || memory == 0.0f) memory = c.dz;
            if (need > 0.9f) urgent = true;
            float rank = 0.0f;
            if (c.gap > 0.0f) {
                rank = c.gap / (c.relative + (c.relative < 0.0f ? -0.001f : 0.001f));
                if (before > 0.0f) rank *= 0.5f;
            }
            if (pass < 0 || rank < best) {
                pass = n;
                best = rank;
            }
        } else {
            memory = 0.0f;
        }
    }

    // Which side, if any, to pass on.
    if (pass < 0) {
        car.OvertakeTarget = -1;
    } else {
        const TrafficCandidate& c = list[pass];
        const float leftRoom = std::max(minX, c.leftRoom);
        const float rightRoom = std::min(maxX, c.rightRoom);
        const float leftEdge = c.lineOffset - c.clearance - 1.5f;
        const float rightEdge = c.lineOffset + c.clearance + 1.5f;
        float leftOpen = std::max(leftEdge - leftRoom, 0.0f);
        float rightOpen = std::max(rightRoom - rightEdge, 0.0f);
        if (c.along >= 5.0f && !urgent && c.relative >= -3.0f) {
            const float r = CornerToward(t.segment, c.segment);
            if (r != 0.0f) {
                const float corner =
                    TrackSegments[size_t(std::clamp(c.segment, 0, TrackSegmentCount - 1))].geoRadius;
                float f = c.along;
                if (corner > 0.0f && corner - c.lateral != 0.0f) f *= corner / (corner - c.lateral);
                if (corner < 0.0f && corner + c.lateral != 0.0f) f *= corner / (corner + c.lateral);
                const bool remembered = car.PassMemory[c.car] > 0.0f;
                // The radius of the passing path; one through or beyond the centre closes the side.
                const auto closes = [&](float radius) {
                    if (radius <= 0.1f) return true;
                    return std::fabs(r) * s / radius < 1.1f * f ||
                           (!remembered && 0.9f * std::sqrt(9.81f * radius) < sCap);
                };
                if (r > 0.0f && leftOpen > 0.0f && closes(r - (leftEdge + c.lineLateral))) leftOpen = 0.0f;
                // The right side in a left-hand curve, mirrored from the left side: the path's radius is its
                // lateral position minus r (the centre lies at r < 0). Taken as r plus the position, the
                // radius would come out negative and the grip test could never close the side.
                if (r < 0.0f && rightOpen > 0.0f && closes(-r + rightEdge + c.lineLateral)) rightOpen = 0.0f;
            }
        }
        bool left;
        bool open = true;
        if (leftOpen > 0.0f && rightOpen > 0.0f) {
            if (car.OvertakeTarget == c.car)
                left = car.PassSide <= -1.0f;
            else
                left = TrackSegments[size_t(std::clamp(c.segment, 0, TrackSegmentCount - 1))].radius < 0.0f;
        } else if (leftOpen > 0.0f) {
            left = true;
        } else if (rightOpen > 0.0f) {
            left = false;
        } else {
            left = false;
            open = false;
        }
        const float lo = std::clamp(left ? leftRoom : rightEdge, leftRoom, std::max(leftRoom, rightRoom));
        const float hi = std::clamp(left ? leftEdge : rightRoom, leftRoom, std::max(leftRoom, rightRoom));
        if (!open || lo > hi || rightRoom < leftRoom) {
            car.OvertakeTarget = -1;
            pass = -1; // a car that cannot be passed is followed
        } else {
            const float x = std::clamp(0.0f, lo, hi);
            car.EvadeRequest = 1;
            car.LaneTarget = 10.0f * x + t.idealOffset;
            car.PassSide = x <= c.lineOffset ? -1.0f : 1.0f;
            if (camera && !wasEvading) EngineDebugPrint("KI: Ueberhol !\n");
            const float gain = std::clamp(c.dz / std::max(-c.relative, 0.1f) * 0.5f, 1.0f, 4.0f);
            car.SteerGainTarget = std::min(car.SteerGainTarget, gain);
            car.OvertakeTarget = c.car;
            if (situation) *situation = AiSituation{AiSituationKind::Pass, c.car, car.PassSide};
        }
    }

    // Following the cars ahead in this car's lane.
    for (int32_t n = 0; n < count; ++n) {
        const TrafficCandidate& c = list[n];
        if (!c.overlap || !(c.dz > 0.0f) || n == pass) continue;
        bool following = false;
        if (c.relative < 0.0f && car.Speed > 2.0f) {
            const float need = c.relative * c.relative / (2.0f * std::max(c.gap - follow, 0.1f)) / grip;
            if (need >= 1.0f) {
                car.TrafficBrake = std::max(car.TrafficBrake, need);
                car.TrafficSpeed = std::min(car.TrafficSpeed, c.signedSpeed);
                following = true;
            }
        }
        if (c.gap < 1.5f * follow) {
            const float f = (c.gap - follow) / follow;
            following = true;
            if (f < 0.0f) {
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
                car.TrafficSpeed = std::min(car.TrafficSpeed, std::max(c.signedSpeed + 5.0f * f, 2.0f));
            }
        }
        if (following && situation && situation->Kind == AiSituationKind::Free)
            *situation = AiSituation{AiSituationKind::Follow, c.car, 0.0f};
    }
    car.PlanBrake = std::max(car.PlanBrake, car.TrafficBrake);
}
