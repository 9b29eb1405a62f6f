// The computer driver's pedals: throttle and brake toward the plan's target speed, and the same limits
// applied to a player's car as the driving aid.
#include "race/ai/AiDriverParts.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/Options.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>

namespace {

float Unit(float x) {
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f; // NaN gives 0
}

} // namespace

void AiThrottleBrake(CarRecord& car) {
    if (!AiTrackReady()) return;
    const bool computer = (car.Flags & kCarComputerDriven) != 0;
    const float v = car.Speed;

    // Grip the wheels have: their load per mass, at most 1 g.
    float loads = 0.0f;
    for (float load : car.WheelLoads)
        loads += load;
    // The wheel loads summed and divided by the mass give the grip deceleration, at most 9.81
    // m/s^2. A computer car scales it by its GripScale and a player's car by 0.9; a non-finite
    // result counts as no grip.
    float a = std::min(loads / SafeMass(car), 9.81f) * (computer ? car.GripScale : 0.9f);
    if (!std::isfinite(a)) a = 0.0f;

    float target, reserve;
    const float radius = std::fabs(car.PathRadius);
    // A straight sets no corner limit, and all the grip stays in reserve.
    if (car.PathRadius == 0.0f) {
        target = 1000.0f;
        reserve = a;
    } else {
        // This is the speed at which v^2/r equals the grip: a = 9 and r = 100 give 30 m/s. The
        // reserve is the grip left after the present lateral load.
        target = std::sqrt(std::max(a, 0.0f) * radius);
        reserve = a - v * v / radius;
    }
    // q is the fraction of grip in reserve, 0..1. It is 0 when there is almost no grip.
    const float q = a > 0.001f ? std::min(std::max(reserve, 0.0f) / a, 1.0f) : 0.0f;

    float b = 0.0f;
    // Braking that is already under way goes on while the plan stays above 0.25, but braking only
    // starts once the plan is above 0.98.
    if ((car.BrakeOut > 0.25f && car.PlanBrake > 0.25f) || (car.BrakeOut <= 0.25f && car.PlanBrake > 0.98f))
        b = car.PlanBrake;

    if (car.PlanBrake > 0.1f) target = std::min(target, car.PlanSpeed);
    if (computer) target = std::min(target, car.TrafficSpeed);
    if (car.Flags & kCarFinished) target = std::min(target, 16.67f);

    float t = 0.0f;
    if (b < 0.25f) {
        const float over = (v - target) * 3.6f; // km/h over the target
        b = 0.0f;
        // Throttle fades over -5..+1 km/h. At 3.6 km/h below the target, t = 1 - 1.4/6 ≈ 0.77.
        // More than 5 km/h below gives full throttle only while some grip is in reserve.
        if (over > 1.0f || over < -5.0f)
            t = (over < -5.0f && q > 0.0f) ? 1.0f : 0.0f;
        else
            t = 1.0f - std::min((over + 5.0f) * 0.16666667f, 1.0f);
    }
    car.TargetSpeed = target;
    b = Unit(b);
    t = Unit(t);
    car.BrakeOut = b;
    car.ThrottleOut = t;
    if (car.PlanBrake >= 1.0f) car.Clutch = 0.0f;

    // These limits apply after BrakeOut and ThrottleOut are stored. Braking may always use 0.3, or
    // more when q allows. Throttle is at most sqrt(3q), so q = 1/12 allows 0.5.
    b = std::min(b, std::max(q, 0.3f));
    t = std::min(t, std::sqrt(std::min(3.0f * q, 1.0f)));

    if (!car.EvadeRequest && !RecordRowFlag) {
        if (car.ThrottleCutTime > 0.0f) {
            // A cut time of 0.5 allows at most 0.75 throttle. The time then runs down by one
            // frame.
            t = std::min(t, 1.0f - car.ThrottleCutTime * car.ThrottleCutTime);
            car.ThrottleCutTime = std::max(car.ThrottleCutTime - FrameTime, 0.0f);
        }
    } else {
        car.ThrottleCutTime = 0.0f;
    }
    t = Unit(t);

    // A computer car's pedals are set outright, with the brake raised to the traffic brake. On a
    // player's car the aid only lowers the throttle, and it raises the brake only at aid level 2.
    if (computer) {
        b = Unit(std::max(b, car.TrafficBrake));
        car.Throttle = t;
        car.Brake = 0.95f * b;
    } else {
        if (DrivingAidLevel == 2) car.Brake = std::max(car.Brake, 0.95f * b);
        car.Throttle = std::min(car.Throttle, t);
    }
}
