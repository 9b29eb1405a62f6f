// A human player's controller values become the car's driving controls: steering shaped by controller
// kind and limited by speed with a counter-steering assist, squared pedals, automatic reverse, gears and
// hand brake by button, grid hold and putting the car back on the track. The camera key is the race
// frame's (HandleCameraKey).
#include "race/physics/CarPhysics.h"
#include "race/physics/CarPhysicsStages.h"

#include "engine/EngineMath.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/state/Options.h"
#include "race/input/Input.h"
#include "race/audio/Mixer.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstring>

namespace {

// Bits of the control record's pressed and changed words.
constexpr uint32_t kGearUp = 0x1, kGearDown = 0x2, kLookBack = 0x8, kReset = 0x10, kHandBrake = 0x80;

// Returns 0 for zero and also for NaN, since both comparisons fail.
float Sign(float v) {
    return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f);
}

// The counter-steering assist: the front wheels' slip angle, a yaw-rate term and a combination of
// the two, all faded out towards low speed.
struct Assist {
    float slip = 0.0f; // a_s
    float yaw = 0.0f;  // a_y
    float angle = 0.0f;
};

// Averages the velocities of wheels 0 and 1, drops the part along the car's up axis and measures
// the angle to the forward axis, negative towards the negative side axis. Returns zeros below
// ground speed 0.1 or when the motion is not forward (cosine not above 0, NaN included).
Assist AssistAngles(const CarRecord& car, float f, float wheelbase) {
    Assist a;
    float side[3], up[3], forward[3], u[3];
    Column3(car.Orientation, 0, side);
    Column3(car.Orientation, 1, up);
    Column3(car.Orientation, 2, forward);
    for (int k = 0; k < 3; ++k)
        u[k] = (car.WheelVelocity[0][k] + car.WheelVelocity[1][k]) * 0.5f;
    const float along = Dot3(u, up);
    for (int k = 0; k < 3; ++k)
        u[k] -= up[k] * along;
    const float n = Length3(u);
    if (!(n > 0.1f)) return a;
    float d[3] = {u[0] / n, u[1] / n, u[2] / n};
    const float c = Dot3(d, forward);
    if (!(c > 0.0f)) return a;
    a.slip = std::acos(std::min(c, 1.0f));
    if (Dot3(d, side) < 0.0f) a.slip = -a.slip;
    a.angle = a.slip;
    if (f > 0.1f) {
        // Only above forward speed 0.1, which keeps 0.1 / f bounded; the combined angle then
        // counts the yaw term twice.
        a.yaw = (0.1f / f) * wheelbase * -car.AngularVelocity[1];
        a.angle = a.slip + 2.0f * a.yaw;
    }
    // Full strength from ground speed 8.33 up; at 4.165 every term is halved.
    const float scale = std::min(1.0f, n * 0.120048024f);
    a.slip *= scale;
    a.yaw *= scale;
    a.angle *= scale;
    return a;
}

// Puts the car back on its route: at its waypoint, at its stored reset pose, or beside its track
// segment. An index outside the lists leaves the car where it is. h lifts the position along the
// frame's up column.
void ResetOnTrack(CarRecord& car) {
    const float h = car.FrontTyreRadius - car.WheelMounts[1];
    float position[3], frame[9];
    int32_t segment = 0;
    const RaceModeKind mode = CurrentRaceMode();
    if (mode == RaceModeKind::WayPoint) {
        const int32_t count = int32_t(WayPointList.size());
        if (car.WayPoint < 0 || car.WayPoint >= count) return;
        const WaterRecord& wp = WayPointList[size_t(car.WayPoint)];
        std::memcpy(frame, wp.frame, sizeof frame);
        for (int k = 0; k < 3; ++k)
            position[k] = wp.position[k] + h * frame[k * 3 + 1];
        if (car.WayPoint + 1 < count) {
            const WaterRecord& next = WayPointList[size_t(car.WayPoint + 1)];
            float d[3], third[3];
            for (int k = 0; k < 3; ++k)
                d[k] = next.position[k] - wp.position[k];
            Column3(frame, 2, third);
            // When the next waypoint lies against the frame's forward column, the side and forward
            // columns are negated: a half turn about up that keeps the frame right-handed.
            if (Dot3(d, third) < 0.0f) {
                for (int k = 0; k < 3; ++k) {
                    frame[k * 3] = -frame[k * 3];
                    frame[k * 3 + 2] = -frame[k * 3 + 2];
                }
                OrthonormalizeFrame(frame);
            }
        }
        segment = car.WayPoint;
    } else if (mode == RaceModeKind::Sightseeing) {
        std::memcpy(position, car.ResetPosition, sizeof position);
        std::memcpy(frame, car.ResetOrientation, sizeof frame);
        segment = car.TrackPos.segment & ~1;
    } else {
        const int32_t k = car.TrackPos.segment & ~1;
        if (TrackSegmentCount < 2 || k < 0 || k >= TrackSegmentCount || size_t(k) >= TrackSegments.size())
            return;
        const TrackSegment& s = TrackSegments[size_t(k)];
        // Offset along the frame's side column: -60 when TestCentre's low byte is set, otherwise
        // 25 or -25 by the sign of the segment's sideValue.
        const float lateral = uint8_t(TestCentre) ? -60.0f : (s.sideValue < 0.0f ? 25.0f : -25.0f);
        std::memcpy(frame, s.frame, sizeof frame);
        for (int a = 0; a < 3; ++a)
            position[a] = s.position[a] + lateral * frame[a * 3] + h * frame[a * 3 + 1];
        segment = k;
    }
    PlaceCar(car, car.Index, position[0], position[1], position[2], frame, segment);
    MixerCutFlag = 1;
}

} // namespace

void ApplyPlayerControls(CarRecord& car) {
    // The computer flag is cleared even when the index or port word check below makes the function
    // return.
    car.Flags &= ~kCarComputerDriven;
    if (car.Index < 0 || car.Index >= kMaxCars) return;
    const int32_t word = RaceSetup.CarPort[car.Index];
    if (word < 0 || word >= kControlRecords) return;
    const PlayerControlState& in = g_PlayerControls[word];
    // pressedNow holds the bits that went down this frame; released holds those that went up.
    const uint32_t pressedNow = in.pressed & in.changed, released = in.changed & ~in.pressed;

    float forward[3];
    Column3(car.Orientation, 2, forward);
    const float f = Dot3(car.Velocity, forward);
    const float b = car.WheelMounts[2] - car.WheelMounts[5];
    const Assist a = AssistAngles(car, f, b);
    const float grip = SafeGripFactor(car);

    const float steer = in.steer;
    if (in.wheel == 0) {
        // Pad steering is cubed with its sign kept: 0.5 gives 0.125, and full lock stays 1.
        const float s = Sign(steer) * std::fabs(steer) * std::fabs(steer) * std::fabs(steer);
        float range = 0.6f;
        if (!(f < 0.0f)) {
            // r is the turning radius the grip allows at this speed: at speed 20 and grip 1 it is
            // 400 / 9.81 = 40.8. The range is the angle for that radius plus the front slip, plus
            // 0.1. It widens to the assist angle when steering the same way, up to 0.6.
            const float r = std::max(0.01f, car.Speed * car.Speed / (grip * 9.81f));
            range = std::atan(b * 0.1f / r + car.FrontSlip) + 0.1f;
            if (a.angle * s > 0.0f && range < std::fabs(a.angle)) range = std::fabs(a.angle);
            range = std::min(range, 0.6f);
        }
        car.SteerControl = s * range + std::clamp(a.angle * 0.33f, -0.2f, 0.2f);
    } else {
        // Wheel steering is linear while force feedback runs, otherwise |steer|^1.2 with its sign
        // kept.
        const float s = in.ffActive ? steer : Sign(steer) * std::pow(std::fabs(steer), 1.2f);
        float range = 0.6f;
        if (!(f < 0.0f)) {
            const float bb = b * 0.1f;
            const float r = std::max(bb, car.Speed * car.Speed / (grip * 9.81f));
            // beta is the geometric angle for radius r. gamma adds a slip allowance that shrinks
            // with forward speed above 10 when FrontSlipReduction is positive.
            const float rho = std::max(0.1f, std::sqrt(std::max(0.0f, r * r - bb * bb)));
            const float beta = std::atan(bb / rho);
            const float e = std::max(0.0f, f - 10.0f);
            const float eq = car.FrontSlipReduction > 0.0f ? e / car.FrontSlipReduction : 0.0f;
            const float gamma = std::atan(std::fabs(s) * grip * 9.81f * 0.5f / (eq + 1.0f) * car.FrontSlip);
            range = gamma + beta + 0.05f;
            if (a.angle * s > 0.0f && range < 2.0f * std::fabs(a.angle)) range = 2.0f * std::fabs(a.angle);
            // The sum plus 0.05, widened to twice the assist angle, is stretched by 1.4 and capped
            // at 0.6.
            range = std::min(range * 1.4f, 0.6f);
        }
        car.SteerControl = s * range + std::clamp(a.slip * 0.33f + a.yaw, -0.2f, 0.2f);
    }
    car.SteerControl = std::clamp(car.SteerControl, -0.6f, 0.6f);
    // std::clamp passes NaN through, so a NaN result is caught here.
    if (!std::isfinite(car.SteerControl)) car.SteerControl = 0.0f;

    car.LookBack = (in.pressed & kLookBack) ? 1 : 0;

    bool reset = false;
    // While the car is finished or held on the grid, gears, hand brake, reset and the reverse
    // logic keep their last values.
    if (!(car.Flags & (kCarFinished | kCarGridHold))) {
        reset = (pressedNow & kReset) != 0;
        // Gears change on the button's release; down stops at -1 (reverse) and up stops at
        // GearCount.
        if ((released & kGearUp) && car.Gear < car.GearCount) {
            car.ShiftPause = 0.5f;
            car.Gear = int16_t(car.Gear + 1);
            car.Clutch = 0.0f;
        }
        if ((released & kGearDown) && car.Gear >= 0) {
            car.ShiftPause = 0.5f;
            car.Gear = int16_t(car.Gear - 1);
            car.Clutch = 0.0f;
        }
        car.HandBrake = (in.pressed & kHandBrake) ? 1.0f : 0.0f;
        // PedalSwap is -1 when armed, 0 normal and 1 when reversing with swapped pedals. With the
        // brake released and the car not rolling back faster than 0.5, it is armed; braking then
        // selects reverse unless forward speed exceeds 0.5. Releasing the brake under the same
        // speed condition returns to first gear.
        if (AutoReverse[word]) {
            const float r = in.brake;
            if (car.PedalSwap != 1) {
                if (r < 0.05f && f > -0.5f) car.PedalSwap = -1;
                if (r > 0.05f) {
                    if (f > 0.5f) car.PedalSwap = 0;
                    if (car.PedalSwap == -1 && car.Gear != -1) {
                        car.PedalSwap = 1;
                        car.Gear = -1;
                    }
                }
            } else if (f > -0.5f && r < 0.05f) {
                car.Gear = 1;
                car.PedalSwap = 0;
            }
        } else {
            car.PedalSwap = 0;
        }
    }

    // Pedals act squared: half travel gives 0.25.
    const float t = std::clamp(in.throttle, 0.0f, 1.0f), r = std::clamp(in.brake, 0.0f, 1.0f);
    if (car.PedalSwap == 1) {
        car.Throttle = r * r;
        car.Brake = t * t;
    } else {
        car.Throttle = t * t;
        car.Brake = r * r;
    }
    // These come after the swap, so grid hold and finish override either pedal.
    if (car.Flags & kCarGridHold) car.Brake = 1.0f;
    if (car.Flags & kCarFinished) {
        car.Throttle = 0.0f;
        car.Brake = 1.0f;
    }

    // Only on the press edge, and never while finished or on the grid.
    if (reset) ResetOnTrack(car);
}
