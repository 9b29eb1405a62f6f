// The tyres: wheel frames and velocities, axle loads and brakes, the drive torque's split, and the tyre
// forces solved in 64 small iterations in which the body and the wheels' spin react to each other; then
// the steering feedback, rolling resistance and the wheels' smoothed velocities.
#include "race/physics/CarPhysicsStages.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cstring>

namespace {

// Each step is solved in 64 sub-steps of dt/64.
constexpr int kTyreIterations = 64;

// Per-wheel values fixed for the whole step. Point is relative to Position, and Lever turns
// angular velocity into the point's extra velocity in WheelPointVelocity.
struct WheelSetUp {
    float Point[3];   // wheel centre relative to Position
    float Lever[9];   // angular velocity -> point velocity
    float Lateral[3]; // wheel frame axes
    float Long[3];
    float Normal[3];
    float InverseInertia;
    float Radius; // metres
    float Slip;
    float SlipReduction;
    float Drive;
    float Brake;
};

void WheelPointVelocity(const CarRecord& car, const WheelSetUp& w, float out[3]) {
    float spin[3];
    MulMatVec(w.Lever, car.AngularVelocity, spin);
    for (int k = 0; k < 3; ++k)
        out[k] = car.Velocity[k] + spin[k];
}

// Splits a torque over a wheel pair by load, as far as the differential locks.
void SplitPair(float torque, float lock, float l1, float l2, float* out1, float* out2) {
    l1 = std::max(l1, 0.0f);
    l2 = std::max(l2, 0.0f);
    const float n = 1.0f / (l1 + 1.0f + l2 + 1.0f);
    *out1 = ((l1 + 1.0f) * n * lock + (1.0f - lock) * 0.5f) * torque;
    *out2 = ((l2 + 1.0f) * n * lock + (1.0f - lock) * 0.5f) * torque;
}

// |x|^0.3 up to 1, then falling as |x|^−0.6, less a 0.05 dead band, with the sign kept; 0.5 gives
// 0.76.
float FeedbackShape(float x) {
    const float a = std::fabs(x);
    float y = std::pow(a, 0.3f);
    if (y > 1.0f) y = 1.0f / (y * y);
    y = std::max(0.0f, y - 0.05f);
    return x >= 0.0f ? y : -y;
}

} // namespace

// p is not capped here; FrictionCircle limits it later. The aligning share rises as √(1.8p) until
// 1.8p reaches 1, near lambda 0.14, then decays slowly.
float LateralGrip(float lambda, float* aligningShare) {
    const float p = std::pow(lambda, 0.3f);
    const float e = 1.8f * p;
    *aligningShare = e <= 1.0f ? std::sqrt(e) : std::exp(-0.05f * (e - 1.0f));
    return p;
}

void FrictionCircle(float available, float* longitudinal, float* lateral) {
    const float root = std::sqrt(*longitudinal * *longitudinal + *lateral * *lateral);
    if (root > available && root > 0.0001f) {
        *longitudinal *= available / root;
        *lateral *= available / root;
    }
}

// Layout 2 sends 40% to the front pair and 60% to the rear.
void SplitDriveTorque(const CarRecord& car, float t, float out[4]) {
    const float lock = car.DiffLock;
    for (int i = 0; i < 4; ++i)
        out[i] = 0.0f;
    if (car.DriveLayout == 1) {
        SplitPair(t, lock, car.WheelLoads[0], car.WheelLoads[1], &out[0], &out[1]);
    } else if (car.DriveLayout == 2) {
        SplitPair(0.4f * t, lock, car.WheelLoads[0], car.WheelLoads[1], &out[0], &out[1]);
        SplitPair(0.6f * t, lock, car.WheelLoads[2], car.WheelLoads[3], &out[2], &out[3]);
    } else {
        SplitPair(t, lock, car.WheelLoads[2], car.WheelLoads[3], &out[2], &out[3]);
    }
}

// Wheels that are free, undriven or in neutral get 2. Driven wheels add the engine's TorqueDrop
// through ratio², weighted by their share and the clutch. Ratio 10, TorqueDrop 0.1, share 0.5 and
// a closed clutch give 1/5.5.
float WheelInverseInertia(const CarRecord& car, int wheel) {
    const float ratio = GearRatio(car, car.Gear);
    if (ratio == 0.0f || !WheelDriven(car, wheel)) return 2.0f;
    const float h = car.DriveLayout == 2 ? 0.25f : 0.5f;
    return 1.0f / (std::fabs(ratio * ratio * car.TorqueDrop * h) * car.Clutch + 0.5f);
}

// Fills the set-up, loads, brakes and drive torque once. It then runs 64 sub-steps that alternate
// tyre impulses on the body with wheel-spin updates. After that come feedback, rolling resistance
// and smoothed wheel velocities. It reads the ground frames, travel and grip left by the
// suspension and the drive torque from the drive train.
void SolveTyreForces(CarRecord& car, float dt, PhysicsStepLocal& local) {
    const bool computer = (car.Flags & kCarComputerDriven) != 0;
    const float mass = SafeMass(car);
    WheelSetUp wheels[4];

    // Set-up per wheel.
    for (int i = 0; i < 4; ++i) {
        WheelSetUp& w = wheels[i];
        car.WheelSlipState[i] = 0;
        float* frame = car.WheelFrames[i];
        if (i < 2) {
            float turn[9];
            // Front frames are the contact frames turned by each wheel's steer angle; rear frames
            // copy the contact frames.
            MatrixFromAngles(turn, 0.0f, car.WheelSteerAngles[i], 0.0f);
            MatMul3x3(car.ContactFrames[i], turn, frame);
        } else {
            std::memcpy(frame, car.ContactFrames[i], sizeof car.WheelFrames[i]);
        }
        Column3(frame, 0, w.Lateral);
        Column3(frame, 2, w.Long);
        Column3(car.ContactFrames[i], 1, w.Normal);
        WheelMountPoint(car, i, car.WheelTravel[i], w.Point);
        ContactLeverMatrix(car, w.Point, w.Lever);
        WheelPointVelocity(car, w, car.WheelVelocity[i]);
        const float r = i < 2 ? car.FrontTyreRadius : car.RearTyreRadius;
        // The 0.1 gives the radius in metres.
        w.Radius = r * 0.1f;
        w.Slip = AtLeast(i < 2 ? car.FrontSlip : car.RearSlip, 0.001f);
        w.SlipReduction = i < 2 ? car.FrontSlipReduction : car.RearSlipReduction;
        const float vLat = Dot3(car.WheelVelocity[i], w.Lateral);
        const float rim = w.Radius * car.WheelSpin[i];
        const float root = std::sqrt(vLat * vLat + rim * rim);
        // The sine of the angle between lateral speed and rim speed, signed by the lateral speed,
        // is 0 when both are near zero. The next line keeps copysign from leaving −0 when vLat is
        // zero.
        car.SlipSine[i] = root > 0.0001f ? std::copysign(std::fabs(vLat) / root, vLat) : 0.0f;
        if (vLat == 0.0f) car.SlipSine[i] = std::fabs(car.SlipSine[i]);
        w.InverseInertia = WheelInverseInertia(car, i);
        // Computer cars get 20% more grip, which also enters the loads below and the feedback.
        if (computer) local.Grip[i] *= 1.2f;
    }

    // Axle loads and brakes.
    const float g0 = mass * car.GripFactor * 0.981f;
    const float lf =
        std::max(0.1f, local.Grip[0] * car.WheelLoads[0] + local.Grip[1] * car.WheelLoads[1] + g0);
    const float lr =
        std::max(0.1f, g0 + local.Grip[2] * car.WheelLoads[2] + local.Grip[3] * car.WheelLoads[3]);
    const float b = std::max(car.Brake, 0.01f);
    const float full = mass * car.GripFactor * 9.81f * 1.05f * b * 0.05f;
    const float brakeFront = local.BrakeFront * car.FrontTyreRadius * lf / (lf + lr) * full;
    float brakeRear = local.BrakeRear * lr / (lf + lr) * full * car.RearTyreRadius;
    brakeRear =
        std::max(brakeRear, car.HandBrake * mass * car.GripFactor * 4.905f * car.RearTyreRadius * 0.1f);
    for (int i = 0; i < 4; ++i) {
        wheels[i].Brake = i < 2 ? brakeFront : brakeRear;
    }

    // The drive torque's split.
    float drive[4];
    SplitDriveTorque(car, local.DriveTorque, drive);
    for (int i = 0; i < 4; ++i)
        wheels[i].Drive = drive[i];

    // The solver.
    const float h = dt / float(kTyreIterations);
    // A factor halves each time its slip changes sign between sub-steps, damping oscillation;
    // after three flips it is 0.125.
    float kappa[4] = {1, 1, 1, 1}, mu[4] = {1, 1, 1, 1};
    float lastLat[4] = {}, lastSlip[4] = {}, forceLong[4] = {}, forceLat[4] = {};
    float feedback = 0.0f;
    const float alignFactor = car.SelfAlign * 0.028f / SafeInertia(car) * h;
    for (int it = 0; it < kTyreIterations; ++it) {
        ImpulseEntry list[4];
        float aligning = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const WheelSetUp& w = wheels[i];
            float u[3];
            WheelPointVelocity(car, w, u);
            const float vLong = Dot3(u, w.Long), vLat = Dot3(u, w.Lateral);
            const float rim = car.WheelSpin[i] * w.Radius, r = std::fabs(rim);
            // Above a rim speed of 10, slip is stretched; rim 30 with SlipReduction 20 gives sigma
            // 2.
            const float sigma =
                w.SlipReduction > 0.0f ? std::max(0.0f, r - 10.0f) / w.SlipReduction + 1.0f : 1.0f;
            const float f = car.WheelLoads[i] * local.Grip[i];
            const float lambdaLat = std::fabs(vLat) / (r + 0.00001f) / w.Slip * sigma;
            if (i < 2) feedback += (vLat <= 0.0f ? 1.0f : -1.0f) * lambdaLat * std::min(r, 1.0f);
            float eShare = 0.0f;
            const float p = LateralGrip(lambdaLat, &eShare);
            float a = std::min(std::fabs(vLong), 1.0f) * eShare;
            if (rim * vLat < 0.0f) a = -a;
            aligning += f * a;
            float fLat = f * p * kappa[i];
            if (vLat >= 0.0f) fLat = -fLat;
            // When the rim runs ahead, slip is divided by ground speed, otherwise by rim speed.
            const float lambdaLong =
                std::fabs(rim - vLong) / (rim > vLong ? std::fabs(vLong) + 0.00001f : r + 0.00001f);
            float fLong = f * std::pow(1.66f * lambdaLong / w.Slip * sigma, 0.3f) * mu[i];
            // The tyre pushes forward when the rim is faster than the ground and backward
            // otherwise.
            if (!(vLong - rim < 0.0f)) fLong = -fLong;
            FrictionCircle(f, &fLong, &fLat);
            car.GripUse[i] = std::sqrt(fLong * fLong + fLat * fLat) / (f + 0.001f);
            for (int k = 0; k < 3; ++k) {
                list[i].Point[k] = w.Point[k];
                list[i].Force[k] = fLong * w.Long[k] + fLat * w.Lateral[k];
            }
            const float slip = vLong - rim;
            if (it > 0) {
                if ((vLat < 0.0f) != (lastLat[i] < 0.0f)) kappa[i] *= 0.5f;
                if ((slip < 0.0f) != (lastSlip[i] < 0.0f)) mu[i] *= 0.5f;
            }
            lastLat[i] = vLat;
            lastSlip[i] = slip;
            forceLong[i] = fLong;
            forceLat[i] = fLat;
        }
        ApplyImpulses(car, list, 4, h);
        // The aligning torque acts directly on AngularVelocity[1]. Gravity of 9.81 is taken from
        // Velocity[1] once per sub-step.
        car.AngularVelocity[1] += aligning * alignFactor;
        car.Velocity[1] -= 9.81f * h;
        for (int i = 0; i < 4; ++i) {
            const WheelSetUp& w = wheels[i];
            // Drive torque minus the road's reaction, radius × longitudinal force, changes spin.
            const float spin = car.WheelSpin[i] + (w.Drive - w.Radius * forceLong[i]) * w.InverseInertia * h;
            const float braked = spin - (spin >= 0.0f ? 1.0f : -1.0f) * w.Brake * w.InverseInertia * h;
            // A brake that would carry spin through zero stops it instead. Spin 0.3 with a brake
            // step of 0.5 gives −0.2, so the product is negative and spin becomes 0.
            car.WheelSpin[i] = spin * braked <= 0.0f ? 0.0f : braked;
        }
    }
    // The last sub-step's values are kept for the drive train's aids and other readers.
    for (int i = 0; i < 4; ++i) {
        car.LateralForce[i] = forceLat[i];
        car.LongitudinalForce[i] = forceLong[i];
        car.TyreLatSpeed[i] = lastLat[i];
        car.TyreSlipSpeed[i] = lastSlip[i];
        car.LateralFactor[i] = kappa[i];
        car.LongitudinalFactor[i] = mu[i];
    }

    // Steering feedback for a force-feedback wheel.
    const float denominator = car.FrontWeightShare * mass * car.GripFactor * 9.81f;
    // 1/128 averages over 64 sub-steps of two front wheels. The result is measured against the
    // front axle's static weight and set to 0 if not finite.
    float x = denominator != 0.0f
                  ? feedback * 0.0078125f *
                        (local.Grip[0] * car.WheelLoads[0] + local.Grip[1] * car.WheelLoads[1]) / denominator
                  : 0.0f;
    if (!std::isfinite(x)) x = 0.0f;
    if (car.WheelSpin[0] + car.WheelSpin[1] < 0.0f) x = -x;
    // Yaw rate damps the feedback.
    car.SteerFeedback = FeedbackShape(x) - car.AngularVelocity[1] * 0.1f;

    // Rolling resistance.
    ImpulseEntry list[4];
    for (int i = 0; i < 4; ++i) {
        float c = local.Rolling[i];
        // The short-cut lock forces at least 0.4, and damage at least 0.6·DamageFactor², so 0.5
        // gives 0.15.
        if (car.ResetLock > 0.0f) c = std::max(c, 0.4f);
        c = std::max(c, car.DamageFactor * car.DamageFactor * 0.6f);
        std::memcpy(list[i].Point, wheels[i].Point, sizeof list[i].Point);
        std::memset(list[i].Force, 0, sizeof list[i].Force);
        // Wheels without resistance still pass a zero entry.
        if (!(c > 0.0f)) continue;
        float u[3];
        WheelPointVelocity(car, wheels[i], u);
        const float along = Dot3(u, wheels[i].Normal);
        float ut[3];
        for (int k = 0; k < 3; ++k)
            ut[k] = u[k] - wheels[i].Normal[k] * along;
        const float len = Length3(ut);
        if (len <= 0.001f) continue;
        // Resistance opposes the ground-plane velocity and reaches full strength at 10; a speed of
        // 5 gives half.
        const float scale = -std::min(1.0f, len * 0.1f) * c * car.WheelLoads[i] / len;
        for (int k = 0; k < 3; ++k)
            list[i].Force[k] = ut[k] * scale;
    }
    ApplyImpulses(car, list, 4, dt);

    // The wheels' smoothed velocities.
    for (int i = 0; i < 4; ++i) {
        float u[3];
        WheelPointVelocity(car, wheels[i], u);
        for (int k = 0; k < 3; ++k)
            car.WheelVelocity[i][k] = (u[k] + car.WheelVelocity[i][k]) * 0.5f;
        car.WheelLongSpeed[i] = Dot3(u, wheels[i].Long);
        car.WheelLatSpeed[i] = Dot3(u, wheels[i].Lateral);
    }
}

// Wraps each angle into [0, 2π), finding its wheel by position in the array; non-finite results
// restart at 0.
void UpdateWheelAngles(CarRecord& car, float dt) {
    for (float& angle : car.WheelSpinAngles) {
        const int i = int(&angle - car.WheelSpinAngles);
        float a = std::fmod(angle + car.WheelSpin[i] * dt, kTwoPi);
        if (a < 0.0f) a += kTwoPi;
        angle = std::isfinite(a) ? a : 0.0f;
    }
}
