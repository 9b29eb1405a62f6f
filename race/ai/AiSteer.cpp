// The computer driver's steering: toward the ideal line or a lane beside it, with the heading, the curve
// ahead and a counter-steer against a sliding tail.
#include "race/ai/AiDriverParts.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>

namespace {

// Lane blend, lane offset and its ramps.
void UpdateLane(CarRecord& car, float dt) {
    const TrackPosition& t = car.TrackPos;
    if (!car.EvadeRequest) {
        if (car.LaneBlend > 0.0f) {
            car.LaneTarget = t.idealOffset;
            car.LaneBlend -= (std::fabs(t.lateral - t.idealOffset) < 8.0f ? 2.0f : 0.5f) * dt;
            if (car.LaneBlend <= 0.0f) {
                car.LaneOffset = t.idealOffset;
                car.LaneBlend = 0.0f;
                car.LaneRampLeft = 0.0f;
                car.LaneRampRight = 0.0f;
            }
        }
    } else {
        car.LaneBlend += 2.0f * dt;
        if (car.LaneBlend < 1.0f) {
            car.LaneBlendingIn = 1;
        } else {
            car.LaneBlend = 1.0f;
            car.LaneBlendingIn = 0;
        }
    }

    const float rate = 32.0f / car.SteerGain;
    float d = car.LaneTarget - t.lateral;
    if (d < 0.0f) {
        car.LaneRampRight = 0.0f;
        car.LaneRampLeft = std::min(car.LaneRampLeft + dt, 1.0f);
        d = std::max(d, -rate * car.LaneRampLeft);
    } else {
        car.LaneRampLeft = 0.0f;
        car.LaneRampRight = std::min(car.LaneRampRight + dt, 1.0f);
        d = std::min(d, rate * car.LaneRampRight);
    }
    car.LaneOffset = t.lateral + d;
    car.LaneOffset = std::max(std::min(car.LaneOffset, t.rightEdge), t.leftEdge);
}

// Signed radius at the car: the inverse radii of its segment and the next blended.
float PathRadiusAt(const TrackPosition& t) {
    const int32_t i = std::clamp(t.segment, 0, TrackSegmentCount - 1);
    const auto inverse = [](float r) { return r == 0.0f ? 0.0f : 1.0f / r; };
    const float k = inverse(TrackSegments[size_t(i)].radius) * (1.0f - t.fraction) +
                    inverse(TrackSegments[size_t(NextSegment(i))].radius) * t.fraction;
    if (k == 0.0f || !std::isfinite(k)) return 0.0f;
    return std::clamp(1.0f / k, -10000.0f, 10000.0f);
}

} // namespace

void AiSteer(CarRecord& car) {
    if (!AiTrackReady()) return;
    const float dt = FrameTime;
    const TrackPosition& t = car.TrackPos;
    // Reversing counts as standing for the speed terms.
    const float v = std::max(car.Speed, 0.0f);

    car.SteerControl = 0.0f;
    car.SteerGain = std::clamp(car.SteerGain, 1.0f, 4.0f);
    const float gainTarget = std::clamp(car.SteerGainTarget, 1.0f, 4.0f);
    if (car.LaneBlend > 0.0f) {
        const float step = 5.0f * dt;
        if (std::fabs(gainTarget - car.SteerGain) <= step)
            car.SteerGain = gainTarget;
        else
            car.SteerGain += gainTarget > car.SteerGain ? step : -step;
    } else {
        car.SteerGain = gainTarget;
    }

    UpdateLane(car, dt);

    float e = t.lateral - (car.LaneBlend * car.LaneOffset + (1.0f - car.LaneBlend) * t.idealOffset);
    if (std::fabs(e) < 1.0f) e *= std::fabs(e);

    float lateral[3], up[3], forward[3];
    Column3(t.frame, 0, lateral);
    Column3(t.frame, 1, up);
    Column3(t.frame, 2, forward);
    float wheels[3];
    for (int k = 0; k < 3; ++k)
        wheels[k] = 0.5f * (car.WheelVelocity[0][k] + car.WheelVelocity[1][k]);
    const float drift = Dot3(wheels, lateral);
    const float alongSpeed = Dot3(wheels, forward);

    // Heading against the segment's forward axis.
    float heading[3];
    Column3(car.Orientation, 2, heading);
    const float upPart = Dot3(heading, up);
    for (int k = 0; k < 3; ++k)
        heading[k] -= upPart * up[k];
    const float length = Length3(heading);
    float weight = 0.0f;
    if (length > 0.0001f) {
        for (float& h : heading)
            h /= length;
        const float side = Dot3(heading, lateral);
        if (Dot3(heading, forward) <= 0.0f) {
            car.SteerControl = side < 0.0f ? 0.6f : -0.6f;
            weight = 1.0f;
        } else {
            const float b = std::asin(std::clamp(side, -1.0f, 1.0f));
            const float w = std::min(2.0f * std::fabs(b), 1.0f);
            weight = w * w;
            car.SteerControl = -b;
        }
    }

    // Toward the line (or lane), with the drift.
    const float lineTerm = std::clamp(std::atan(((1.0f - 0.5f * weight) * e + (20.0f / (v + 20.0f)) * drift) /
                                                (2.0f * std::sqrt(v) + 10.0f)) *
                                          0.33f,
                                      -0.4f, 0.4f);
    car.SteerLine = -lineTerm;
    car.SteerControl -= lineTerm;

    // The curve at the car.
    car.PathRadius = PathRadiusAt(t);
    if (car.PathRadius != 0.0f) {
        const float y = std::min(alongSpeed * alongSpeed / std::fabs(car.PathRadius) / 11.772001f, 1.5f);
        const float p = std::pow(0.75f * y, 3.33f);
        const float spin = 0.5f * (car.WheelSpin[0] + car.WheelSpin[1]);
        const float k = std::max(spin * car.FrontTyreRadius * 0.1f - 10.0f, 0.0f);
        const float reduction = car.FrontSlipReduction > 0.0f ? k / car.FrontSlipReduction : 0.0f;
        const float angle = std::atan(p / (reduction + 1.0f) * car.FrontSlip);
        car.SteerControl += car.PathRadius > 0.0f ? angle : -angle;
    }
    car.SteerControl = std::clamp(car.SteerControl, -0.6f, 0.6f);

    // Counter-steer when the yaw runs against what the steering asks for.
    float roadUp[3], facing[3];
    Column3(t.lineFrame, 1, roadUp);
    Column3(car.Orientation, 2, facing);
    const float facingUp = Dot3(facing, roadUp);
    for (int k = 0; k < 3; ++k)
        facing[k] -= facingUp * roadUp[k];
    const float facingLength = Length3(facing);
    const float wheelBase = (car.WheelMounts[2] - car.WheelMounts[5]) * 0.1f;
    if (facingLength > 0.01f) {
        const float s = Dot3(facing, car.Velocity) / facingLength;
        if (std::fabs(s) > 0.01f && wheelBase != 0.0f && std::isfinite(wheelBase)) {
            const float q = s * car.SteerControl / wheelBase;
            car.CounterSteer = q;
            const float yaw = car.AngularVelocity[1];
            if ((q > 0.0f && yaw < 0.0f) || (q < 0.0f && yaw > 0.0f)) {
                float x = std::clamp(q - yaw, -1.0f, 1.0f);
                x *= std::fabs(x);
                const float m = std::min(std::fabs(s) * 0.033333335f, 1.0f) * (40.0f / (v + 40.0f)) * x;
                car.SteerControl += 0.6f * m;
                // The throttle is cut by the size of the correction, in a slide to either side. Taken with
                // its sign (min(3m, 1)), a slide to the left would cut nothing: on the demo circuit a
                // computer car then keeps full throttle out of such a slide and runs off the road.
                car.ThrottleCutTime = std::max(car.ThrottleCutTime, std::min(3.0f * std::fabs(m), 1.0f));
            }
        }
    }
    car.SteerControl = std::clamp(car.SteerControl, -0.6f, 0.6f);
    if (!std::isfinite(car.SteerControl)) car.SteerControl = 0.0f;
}
