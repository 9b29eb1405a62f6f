// The computer driver passing a slower car: which car to pass, the openings beside it, the curve that
// closes one, and the side taken. Lateral values are metres from the ideal line.
#include "engine/EngineDebugPrint.h"
#include "race/ai/AiDriverParts.h"
#include "race/ai/AiTrafficParts.h"

#include <algorithm>
#include <cmath>

namespace {

// The road to either side of the car to pass, and the openings beside it (0: closed).
struct PassOpenings {
    float leftRoom = 0.0f, rightRoom = 0.0f; // the corridor within its road
    float leftEdge = 0.0f, rightEdge = 0.0f; // how near to it this car's centre may pass
    float leftOpen = 0.0f, rightOpen = 0.0f;
};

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

// Whether a candidate may be passed: it is beside the corridor (with room for its body and 3 m), and it is
// ahead and closing and slower than the plan, or it was a candidate to pass before (memory above 0).
bool MayPass(const TrafficCandidate& c, float memory, float planSpeed, const TrafficCorridor& corridor) {
    const float minX = corridor.minX, maxX = corridor.maxX;
    const bool near = c.lineOffset >= minX - c.clearance - 3.0f && c.lineOffset <= maxX + c.clearance + 3.0f;
    const bool closing = (c.dz > 0.0f && c.relative < 0.0f) || memory > 0.0f;
    const bool slower = c.along < planSpeed || memory > 0.0f;
    return near && closing && slower;
}

// The rank of a candidate to pass (the lowest is passed): its gap over the relative speed, halved for a car
// that was a candidate before; 0 without a gap.
float PassRank(const TrafficCandidate& c, float memory) {
    float rank = 0.0f;
    if (c.gap > 0.0f) {
        rank = c.gap / (c.relative + (c.relative < 0.0f ? -0.001f : 0.001f));
        if (memory > 0.0f) rank *= 0.5f;
    }
    return rank;
}

PassOpenings OpeningsBeside(const TrafficCandidate& c, const TrafficCorridor& corridor) {
    PassOpenings o;
    o.leftRoom = std::max(corridor.minX, c.leftRoom);
    o.rightRoom = std::min(corridor.maxX, c.rightRoom);
    o.leftEdge = c.lineOffset - c.clearance - 1.5f;
    o.rightEdge = c.lineOffset + c.clearance + 1.5f;
    o.leftOpen = std::max(o.leftEdge - o.leftRoom, 0.0f);
    o.rightOpen = std::max(o.rightRoom - o.rightEdge, 0.0f);
    return o;
}

// Closes the outer opening of a curve that the passing path cannot hold at this car's speed.
void CloseOpeningsInCurve(const TrafficStep& step, const TrafficCandidate& c, PassOpenings& o) {
    const float r = CornerToward(step.car.TrackPos.segment, c.segment);
    if (r == 0.0f) return;
    const float corner = TrackSegments[size_t(std::clamp(c.segment, 0, TrackSegmentCount - 1))].geoRadius;
    float f = c.along;
    if (corner > 0.0f && corner - c.lateral != 0.0f) f *= corner / (corner - c.lateral);
    if (corner < 0.0f && corner + c.lateral != 0.0f) f *= corner / (corner + c.lateral);
    const bool remembered = step.car.PassMemory[c.car] > 0.0f;
    const float s = step.s, sCap = step.sCap;
    // The radius of the passing path; one through or beyond the centre closes the side.
    const auto closes = [&](float radius) {
        if (radius <= 0.1f) return true;
        return std::fabs(r) * s / radius < 1.1f * f ||
               (!remembered && 0.9f * std::sqrt(9.81f * radius) < sCap);
    };
    if (r > 0.0f && o.leftOpen > 0.0f && closes(r - (o.leftEdge + c.lineLateral))) o.leftOpen = 0.0f;
    // The right side in a left-hand curve, mirrored from the left side: the path's radius is its lateral
    // position minus r (the centre lies at r < 0). Taken as r plus the position, the radius would come out
    // negative and the grip test could never close the side.
    if (r < 0.0f && o.rightOpen > 0.0f && closes(-r + o.rightEdge + c.lineLateral)) o.rightOpen = 0.0f;
}

// The side to pass on (left true); false when neither side is open.
bool ChoosePassSide(const CarRecord& car, const TrafficCandidate& c, const PassOpenings& o, bool* left) {
    if (o.leftOpen > 0.0f && o.rightOpen > 0.0f) {
        // The car being passed keeps its side.
        if (car.OvertakeTarget == c.car)
            *left = car.PassSide <= -1.0f;
        else
            *left = TrackSegments[size_t(std::clamp(c.segment, 0, TrackSegmentCount - 1))].radius < 0.0f;
        return true;
    }
    *left = o.leftOpen > 0.0f;
    return o.leftOpen > 0.0f || o.rightOpen > 0.0f;
}

} // namespace

int32_t ChoosePassCandidate(TrafficStep& step, const TrafficCorridor& corridor, bool* urgent) {
    CarRecord& car = step.car;
    int32_t pass = -1;
    float best = 0.0f;
    for (int32_t n = 0; n < step.count; ++n) {
        const TrafficCandidate& c = step.list[n];
        float& memory = car.PassMemory[c.car];
        const float before = memory;
        if (!MayPass(c, before, car.PlanSpeed, corridor)) continue;
        float g = c.gap - step.follow;
        const float closingSpeed = std::min(c.relative, 0.0f);
        const float need = g <= 0.1f ? 0.0f : closingSpeed * closingSpeed / (2.0f * g) / step.grip;
        float window = step.s * 0.02f + 7.0f - 2.0f * c.relative;
        if (before > 0.0f) {
            window += 8.0f;
            g -= 8.0f;
        }
        if (!(c.dz < window || g < 0.0f)) {
            memory = 0.0f;
            continue;
        }
        if (c.dz < memory || memory == 0.0f) memory = c.dz;
        if (need > 0.9f) *urgent = true;
        const float rank = PassRank(c, before);
        if (pass < 0 || rank < best) {
            pass = n;
            best = rank;
        }
    }
    return pass;
}

int32_t PassCandidate(TrafficStep& step, int32_t pass, const TrafficCorridor& corridor, bool urgent) {
    CarRecord& car = step.car;
    if (pass < 0) {
        car.OvertakeTarget = -1;
        return -1;
    }
    const TrafficCandidate& c = step.list[pass];
    PassOpenings o = OpeningsBeside(c, corridor);
    if (c.along >= 5.0f && !urgent && c.relative >= -3.0f) CloseOpeningsInCurve(step, c, o);
    bool left = false;
    const bool open = ChoosePassSide(car, c, o, &left);
    const float widest = std::max(o.leftRoom, o.rightRoom);
    const float lo = std::clamp(left ? o.leftRoom : o.rightEdge, o.leftRoom, widest);
    const float hi = std::clamp(left ? o.leftEdge : o.rightRoom, o.leftRoom, widest);
    if (!open || lo > hi || o.rightRoom < o.leftRoom) {
        car.OvertakeTarget = -1;
        return -1; // a car that cannot be passed is followed
    }
    const float x = std::clamp(0.0f, lo, hi);
    car.EvadeRequest = 1;
    car.LaneTarget = 10.0f * x + car.TrackPos.idealOffset;
    car.PassSide = x <= c.lineOffset ? -1.0f : 1.0f;
    if (step.camera && !step.wasEvading) EngineDebugPrint("KI: Ueberhol !\n");
    const float gain = std::clamp(c.dz / std::max(-c.relative, 0.1f) * 0.5f, 1.0f, 4.0f);
    car.SteerGainTarget = std::min(car.SteerGainTarget, gain);
    car.OvertakeTarget = c.car;
    if (step.situation) *step.situation = AiSituation{AiSituationKind::Pass, c.car, car.PassSide};
    return pass;
}
