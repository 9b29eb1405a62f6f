// The drive train: idle governor, automatic gear changes, automatic clutch, traction control and anti-lock,
// the engine's torque curve and the clutch between engine and wheels; after the tyres, the engine speed.
#include "race/physics/CarPhysicsStages.h"

#include "race/state/Options.h"

#include <algorithm>

namespace {

// Converts rpm to radians per second (close to 2π/60). EngineTorqueAt also uses it to turn rpm
// into the speed that engine friction is multiplied by.
constexpr float kRpmToRadians = 0.10471204f;

// Reverse is -1 and forward gears run up to GearCount. GearRatio reads OverallRatios[gear + 1], so
// gear + 1 < 9 keeps that index at 8 or below; gear 8 is rejected even if GearCount allows it.
bool ValidGear(const CarRecord& car, int32_t gear) {
    return gear >= -1 && gear <= car.GearCount && gear + 1 < 9;
}

// A gear outside the valid range counts as neutral, so the clutch capacity becomes 0 for it.
bool InNeutral(const CarRecord& car) {
    return car.Gear == 0 || !ValidGear(car, car.Gear);
}

bool ComputerDriven(const CarRecord& car) {
    return (car.Flags & kCarComputerDriven) != 0;
}

// How far a wheel's rim runs ahead of or behind the ground, as the driving aids see it.
float AidSlip(const CarRecord& car, int wheel) {
    // A wheel carrying 1 or less reads a fixed 0.9. That lies above traction control's 0.8
    // threshold, cutting throttle by a quarter when both driven wheels are light, and below the
    // anti-lock's 0.95, so it never releases the brakes. Otherwise rim speed against ground speed
    // is divided by ground speed when the rim runs ahead and by rim speed when it lags. This is
    // faded below 2 m/s, divided by the tyre's slip constant, multiplied by 1.66 and raised to the
    // power 0.3.
    if (car.WheelLoads[wheel] <= 1.0f) return 0.9f;
    const float r = wheel < 2 ? car.FrontTyreRadius : car.RearTyreRadius;
    const float s = AtLeast(wheel < 2 ? car.FrontSlip : car.RearSlip, 0.001f);
    const float rim = r * 0.1f * car.WheelSpin[wheel], v = car.WheelLongSpeed[wheel];
    const float base = rim - v > 0.0f ? v : rim;
    float k = std::pow(std::fabs(rim - v) / (std::fabs(base) + 0.01f) * std::min(1.0f, std::fabs(v) * 0.5f) /
                           s * 1.66f,
                       0.3f);
    if (ComputerDriven(car)) k *= 1.2f;
    return k;
}

// Compares wheel torque at full throttle, engine torque at the rpm a gear would give times that
// gear's ratio, for neighbouring gears. A downshift sets ShiftDelay to +0.5, which blocks upshifts
// until it counts down to 0. An upshift sets it to -1.5, which blocks downshifts for 1.5 s. Both
// cannot happen in one call.
void AutomaticShift(CarRecord& car, float wheelRpm) {
    const int32_t g = car.Gear;
    const auto pull = [&](int32_t gear) {
        const float ratio = GearRatio(car, gear);
        return EngineTorqueAt(car, wheelRpm * ratio, 1.0f) * ratio;
    };
    if (g > 1 && car.ShiftDelay >= 0.0f && pull(g) < 0.9f * pull(g - 1)) {
        car.ShiftDelay = 0.5f;
        car.Gear = int16_t(g - 1);
        car.Clutch = 0.0f;
        car.ShiftPause = 0.2f;
    }
    const int32_t h = car.Gear;
    // h + 2 < 9 keeps the next gear inside ValidGear's index cap.
    if (h < car.GearCount && h + 2 < 9 && car.ShiftDelay <= 0.0f && pull(h) < 0.9f * pull(h + 1)) {
        car.ShiftDelay = -1.5f;
        car.Gear = int16_t(h + 1);
        car.Clutch = 0.0f;
        car.ShiftPause = 0.2f;
    }
}

// c0 is the engagement speed. With RevLimit 7000 it is 2310 and span is 4690. Below 1200 rpm, on
// both the engine and what the wheels ask, the clutch is held open.
void AutomaticClutch(CarRecord& car, float engineAsks, float dt) {
    if (InNeutral(car)) {
        car.Clutch = 0.0f;
        return;
    }
    const float c0 = std::max(1500.0f, car.RevLimit * 0.33f);
    const float span = car.RevLimit - c0;
    if (car.EngineRpm < 1200.0f && engineAsks < 1200.0f) {
        car.Clutch = 0.0f;
        return;
    }
    // Example: engine averaging 3000 rpm while the wheels ask 2000 gives slip 0.14 and target 0.18
    // + 0.29 = 0.47. The clutch moves toward the target at 6 per second. When the wheels ask more
    // than the engine and the engine is above c0, the clutch closes at once.
    if (car.Clutch < 1.0f && engineAsks <= car.EngineRpm) {
        const float n = (car.EngineRpmStart + car.EngineRpm) * 0.5f;
        float target;
        // With no span, the target is a step at c0, which also avoids a division by zero.
        if (span == 0.0f) {
            target = n >= c0 ? 1.0f : 0.0f;
        } else {
            const float slip = std::clamp((n - engineAsks) / span * 0.66f, 0.0f, 0.5f);
            target = std::clamp((0.5f - slip) * 0.5f + 2.0f * (n - c0) / span, 0.0f, 1.0f);
        }
        const float step = 6.0f * dt;
        car.Clutch =
            car.Clutch < target ? std::min(target, car.Clutch + step) : std::max(target, car.Clutch - step);
    } else if (car.Clutch < 1.0f && engineAsks > car.EngineRpm && car.EngineRpm > c0) {
        car.Clutch = 1.0f;
    }
}

} // namespace

// Neutral and invalid gears give 0. Reverse takes the magnitude of OverallRatios[0] and negates
// it, so the entry's own sign does not matter.
float GearRatio(const CarRecord& car, int32_t gear) {
    if (gear == 0 || !ValidGear(car, gear)) return 0.0f;
    if (gear == -1) return -std::fabs(car.OverallRatios[0]);
    return car.OverallRatios[gear + 1];
}

// Samples Torque in steps of RpmStep with linear interpolation. With RpmStep 500, rpm 1250 gives x
// = 2.5, halfway between Torque[2] and Torque[3]. Past 21 steps, or with no positive RpmStep, the
// curve is 0. Throttle scales only the curve; friction grows with engine speed and still applies
// at zero throttle. Negative or NaN rpm gives 0.
float EngineTorqueAt(const CarRecord& car, float rpm, float throttle) {
    if (!(rpm >= 0.0f)) return 0.0f;
    float curve = 0.0f;
    const float x = car.RpmStep > 0.0f ? rpm / car.RpmStep : 0.0f;
    if (car.RpmStep > 0.0f && std::isfinite(x) && x < 21.0f) {
        const int32_t i = int32_t(std::floor(x));
        if (i < 0 || i > 20) return 0.0f;
        curve = car.Torque[i] + (car.Torque[i + 1] - car.Torque[i]) * std::fmod(x, 1.0f);
    }
    return curve * throttle - rpm * kRpmToRadians * car.EngineFriction;
}

// Layout 1 averages wheels 0 and 1, layout 2 all four, and any other value wheels 2 and 3.
float DrivenWheelSpin(const CarRecord& car) {
    if (car.DriveLayout == 1) return (car.WheelSpin[0] + car.WheelSpin[1]) * 0.5f;
    if (car.DriveLayout == 2)
        return (car.WheelSpin[0] + car.WheelSpin[1] + car.WheelSpin[2] + car.WheelSpin[3]) * 0.25f;
    return (car.WheelSpin[2] + car.WheelSpin[3]) * 0.5f;
}


// Produces, in order, EffectiveThrottle, EngineTorque, ClutchTorque and the wheel-side DriveTorque
// and brake scales in local that the tyre solver reads. UpdateEngineSpeed later reuses
// local.EngineTorqueNet.
void DriveTrainBeforeTyres(CarRecord& car, float dt, PhysicsStepLocal& local) {
    const bool computer = ComputerDriven(car);
    // 1. Throttle shut by the short-cut penalty; the idle governor opens it below 750 rpm.
    if (car.ResetLock > 0.0f) car.Throttle = 0.0f;
    // Runs after the penalty cut, so even a locked car idles. At 500 rpm the throttle is at least
    // 0.3125; from 750 rpm up the governor adds nothing.
    car.Throttle = std::max(car.Throttle, std::clamp((750.0f - car.EngineRpm) * 0.00125f, 0.0f, 1.0f));
    // 2. The engine speed the wheels ask for.
    const float wheelRpm = DrivenWheelSpin(car) * 9.55f;
    const float engineAsks = wheelRpm * GearRatio(car, car.Gear);
    // 3.
    car.ShiftDelay =
        car.ShiftDelay > 0.0f ? std::max(0.0f, car.ShiftDelay - dt) : std::min(0.0f, car.ShiftDelay + dt);
    // 4. A locked driven wheel opens the clutch; automatic changes need all driven wheels gripping.
    bool anyLocked = false, allGrip = true;
    for (int w = 0; w < 4; ++w) {
        if (!WheelDriven(car, w)) continue;
        anyLocked = anyLocked || car.WheelSlipState[w] == 2;
        allGrip = allGrip && car.WheelSlipState[w] == 0;
    }
    // State 2 is read as locked and 0 as gripping. Any locked driven wheel opens the clutch before
    // the shift and clutch logic runs.
    if (anyLocked) car.Clutch = 0.0f;
    if (allGrip && (AutoGearOption || computer) && car.Gear > 0 && ValidGear(car, car.Gear))
        AutomaticShift(car, wheelRpm);
    // 5, 6.
    if (dt > 0.0f) AutomaticClutch(car, engineAsks, dt);
    // Saved after AutomaticClutch, so the next step's clutch averages this speed with the speed
    // UpdateEngineSpeed leaves.
    car.EngineRpmStart = car.EngineRpm;
    // 7, 8.
    float throttle = car.Throttle;
    // ShiftPause falls by 2·dt, so the 0.2 set by a shift lasts 0.1 s with the clutch open and no
    // throttle.
    if (car.ShiftPause > 0.0f) {
        car.Clutch = 0.0f;
        throttle = 0.0f;
        car.ShiftPause -= 2.0f * dt;
    }
    car.EffectiveThrottle = throttle;
    // 9. Driving aids.
    local.BrakeFront = local.BrakeRear = 1.0f;
    if (!(MissionAidsOff && !computer)) {
        float k[4];
        for (int w = 0; w < 4; ++w)
            k[w] = AidSlip(car, w);
        if ((TcOption || computer) && car.DriveLayout != 2) {
            // Traction control uses the mean of the driven pair. At 0.8 the throttle is full and
            // at 1.2 it is zero; four-wheel drive is left out.
            const float x = car.DriveLayout == 1 ? (k[0] + k[1]) * 0.5f : (k[2] + k[3]) * 0.5f;
            car.EffectiveThrottle = throttle * std::clamp(1.0f - (x - 0.8f) * 2.5f, 0.0f, 1.0f);
        }
        if (AbsOption && !computer) {
            // At a pair mean of 0.95 the brakes work fully, and they release linearly to nothing
            // at 1.05.
            local.BrakeFront = std::clamp(1.0f - ((k[0] + k[1]) * 0.5f - 0.95f) * 10.0f, 0.0f, 1.0f);
            local.BrakeRear = std::clamp(1.0f - ((k[2] + k[3]) * 0.5f - 0.95f) * 10.0f, 0.0f, 1.0f);
        }
    }
    // 10, 11.
    if (car.MisfireTimer > 0.0f) car.EffectiveThrottle = std::min(car.EffectiveThrottle, 0.25f);
    car.EngineTorque = EngineTorqueAt(car, car.EngineRpm, car.EffectiveThrottle);
    local.EngineTorqueNet = car.EngineTorque;
    // 12. The clutch passes what it can of what the engine and the wheels ask.
    float cap = InNeutral(car) ? 0.0f : car.TorqueMax2 * car.Clutch;
    float need = car.EngineTorque;
    // need is the engine's torque plus the torque that would bring engine speed to what the wheels
    // ask within this step, scaled by TorqueDrop.
    if (dt > 0.0f) need += (car.EngineRpm - engineAsks) * kRpmToRadians / dt * car.TorqueDrop;
    // The clutch passes need when its capacity allows, otherwise its capacity with need's sign.
    cap = std::copysign(std::fabs(cap), need);
    if (std::fabs(need) < std::fabs(cap)) cap = need;
    car.ClutchTorque = cap;
    local.DriveTorque = cap * GearRatio(car, car.Gear);
    // 13 to 15.
    SteerAndMinGrip(car, dt, local);
}

// Recomputes the clutch torque from wheel spins after the tyres. The engine then changes speed by
// (engine torque − clutch torque) / TorqueDrop, turned into rpm, and never drops below 100 rpm. It
// does nothing when dt or TorqueDrop is not positive, because it divides by both.
void UpdateEngineSpeed(CarRecord& car, float dt, const PhysicsStepLocal& local) {
    if (!(dt > 0.0f) || !(car.TorqueDrop > 0.0f)) return;
    const float wheelsAsk = DrivenWheelSpin(car) * 9.55f * GearRatio(car, car.Gear);
    const float te = local.EngineTorqueNet;
    float c = InNeutral(car) ? 0.0f : car.TorqueMax2 * car.Clutch;
    const float need = te + (car.EngineRpm - wheelsAsk) * kRpmToRadians / dt * car.TorqueDrop;
    c = std::copysign(std::fabs(c), need);
    if (std::fabs(need) < std::fabs(c)) c = need;
    car.EngineRpm = std::max(100.0f, car.EngineRpm + 9.55f / car.TorqueDrop * (te - c) * dt);
}
