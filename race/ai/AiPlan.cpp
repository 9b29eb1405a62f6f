// The computer driver's extents and speed plan.
#include "race/ai/AiDriverParts.h"
#include "race/physics/CarPhysicsStages.h"

#include <algorithm>
#include <cmath>

bool AiTrackReady() {
    // Segments are read up to index TrackSegmentCount, so one record past the count must exist.
    return TrackSegmentCount > 0 && TrackSegments.size() >= size_t(TrackSegmentCount) + 1;
}

float SegmentLoadFactor(const TrackSegment& segment) {
    // The floor keeps grip from vanishing on a segment whose up axis points sideways or down.
    const float up = segment.frame[4];
    return up >= 0.1f ? up : 0.1f; // NaN gives the floor too
}

float SegmentSlope(const TrackSegment& segment) {
    const float slope = segment.frame[5];
    return std::isfinite(slope) ? slope : 0.0f;
}

int32_t NextSegment(int32_t i) {
    const int32_t count = TrackSegmentCount;
    // On an open track the index stops at count, the trailing record.
    if (TrackClosed) return (i + 1) % count;
    return std::min(i + 1, count);
}

void AiCarExtents(CarRecord& car) {
    if (!AiTrackReady()) return;
    const TrackPosition& t = car.TrackPos;
    float lateral[3], forward[3];
    Column3(t.frame, 0, lateral);
    Column3(t.frame, 2, forward);
    const float base[3] = {car.Position[0] - t.centre[0], car.Position[1] - t.centre[1],
                           car.Position[2] - t.centre[2]};
    // Each of the eight hull corners is rotated by the orientation and taken relative to the
    // segment centre. It is then projected on the lateral and forward axes, with the lateral part
    // measured from the car's own lateral position. The first corner seeds all four extents.
    for (int i = 0; i < 8; ++i) {
        float offset[3];
        MulMatVec(car.Orientation, car.HullCorners[i], offset);
        for (int k = 0; k < 3; ++k)
            offset[k] += base[k];
        const float side = Dot3(offset, lateral) - t.lateral;
        const float along = Dot3(offset, forward);
        if (i == 0 || side < car.ExtentLeft) car.ExtentLeft = side;
        if (i == 0 || side > car.ExtentRight) car.ExtentRight = side;
        if (i == 0 || along < car.ExtentBack) car.ExtentBack = along;
        if (i == 0 || along > car.ExtentFront) car.ExtentFront = along;
    }
}

float AiPlanSpeed(CarRecord& car, bool ahead) {
    if (!AiTrackReady()) return 0.0f;
    car.PlanSpeed = 1000.0f;
    car.PlanBrake = 0.0f;
    const float v = car.Speed;
    // A car that is standing, reversing or has a NaN speed plans nothing and reports zero
    // distance.
    if (!(v > 0.0f)) {
        car.PlanDistance = 0.0f;
        car.PlanSegments = 0;
        return 0.0f;
    }
    const int32_t count = TrackSegmentCount;
    const float skip = ahead ? 0.6f * v : 0.0f;
    const float grip = (car.Flags & kCarComputerDriven) ? car.GripScale : 1.0f;
    const float mass = SafeMass(car);
    const float lineLength = IdealLineLength;
    float lineDistance = car.TrackPos.aiDistance;
    float u = v;
    float w = car.Velocity[1];
    float looked = 0.0f;
    float result = 0.0f;
    bool grounded = false; // a segment gave the road's support of at least 0.5 g
    int32_t walked = 0;
    int32_t i = std::clamp(car.TrackPos.segment, 0, count - 1);

    // One lap of segments at most: a closed line without a limiting segment ends there.
    while (u > 0.0f && walked < count) {
        ++i;
        if (TrackClosed) {
            if (i >= count) {
                i -= count;
                // Moving the reference back a lap keeps d positive across the lap seam.
                lineDistance -= lineLength;
            }
        } else if (i >= count - 1) {
            car.PlanSpeed = 0.0f;
            car.PlanBrake = 1.0f;
            break;
        }
        ++walked;
        const TrackSegment& s = TrackSegments[size_t(i)];
        // d is this segment's length in metres; skip and the 10 m window below are compared
        // against the running total.
        const float d = (s.aiDistance - lineDistance) * 0.1f;
        lineDistance = s.aiDistance;
        if (d > 0.0f) looked += d;
        const float load = SegmentLoadFactor(s);
        const float slope = SegmentSlope(s);
        // The look-ahead plan uses full grip; only the near plan applies a computer car's
        // GripScale.
        float a = 9.81f * 0.98f * load * (ahead ? 1.0f : grip);

        // Crests: the road's support over the segment, in g.
        if (u > 1.0f && d > 0.0f) {
            // t is the time to cross the segment, w1 the vertical speed after gravity, and n the
            // support needed to follow the slope. For u = 20, d = 10, load 1, slope 0 and w = 0: t
            // = 0.5, w1 = -4.905, n = 9.81, which is 1 g, so the car is grounded.
            const float t = d * load / u;
            const float w1 = w - 9.81f * t;
            const float n = std::max((u * slope - w1) / t, 0.0f);
            w = t * n + w1;
            const float ng = n * 0.101936795f;
            // Weak support over a crest cuts the grip only once an earlier segment had the car
            // grounded.
            if (grounded && ng < 1.0f) a *= ng;
            if (ng >= 0.5f) grounded = true;
        }

        float allowed, lateralLoad;
        const float r = std::fabs(s.radius);
        if (s.radius == 0.0f) {
            allowed = a <= 0.0f ? 1.0f : 1000.0f;
            lateralLoad = 0.0f;
        } else {
            allowed = std::sqrt(std::max(a, 0.0f) * r);
            lateralLoad = u * u / r;
        }
        // A stop point at or behind this segment forces a stop here. On a closed track the
        // distance is first wrapped into half a lap.
        if (car.StopDistance >= 0.0f) {
            float left = car.StopDistance - s.aiDistance;
            if (TrackClosed && lineLength > 0.0f) {
                if (left > 0.5f * lineLength) left -= lineLength;
                if (left < -0.5f * lineLength) left += lineLength;
            }
            if (left <= 0.0f) allowed = 0.0f;
        }
        result = std::max(result, u / (0.001f + allowed));
        // Within the first 10 m, every segment's limit lowers the plan speed.
        if (looked < 10.0f) car.PlanSpeed = std::min(car.PlanSpeed, allowed);

        const float reserve = std::min(std::max(a - lateralLoad, 0.0f), 7.848f);
        if (looked >= skip && d > 0.0f) {
            // The projected speed drops by slope, braking with the reserve (at most 7.848 m/s^2)
            // and drag, each over d by v^2 = u^2 - 2ad. This only happens once looked has passed
            // skip.
            const float u1 = std::sqrt(std::max(u * u - 2.0f * slope * 9.81f * d, 0.0f));
            const float u2 = std::sqrt(std::max(u1 * u1 - 2.0f * reserve * d, 0.0f));
            u = std::sqrt(std::max(u2 * u2 - 2.0f * (0.6f * car.Drag * u2 * u2 / mass) * d, 0.0f));
        }
        if (u < v - 0.01f && allowed < v) {
            // Example: v = 30, allowed = 20 and projected u = 10 give ratio 0.5, so the brake is
            // 0.25. A projection that barely slows gives values above 1, which the pedals clamp.
            const float ratio = (v - allowed) / (v - u);
            const float q = ratio * ratio;
            if (q > car.PlanBrake) {
                car.PlanBrake = q;
                car.PlanSpeed = std::min(car.PlanSpeed, allowed);
            }
        }
    }
    car.PlanDistance = looked;
    car.PlanSegments = walked;
    return result;
}
