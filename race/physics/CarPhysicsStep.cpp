// One physics sub-step of a car: air drag, pose, world bounds, scenery and car contacts, then the wheel
// model, and at the end speed, acceleration and the driver's head lean.
#include "race/physics/CarPhysicsStages.h"

#include "engine/EngineDebugPrint.h"
#include "engine/EngineMath.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "engine/shell/EngineConfig.h"
#include "race/physics/CollisionEvents.h"
#include "race/audio/Mixer.h"
#include "race/state/RaceState.h"
#include "race/physics/CarPhysics.h"

#include <algorithm>
#include <cstring>

namespace {

// Uses the heavier impact sample from j 16 up. The volume (j - 3.5) / 15 reaches its 0.5 cap at j
// = 11, while j = 4 gives 0.033. Nothing more happens when PlayVoice returns a negative voice; in
// split screen the voice joins group index + 1.
void CrashSound(const CarRecord& car, const float point[3], float j) {
    const int32_t sample = j >= 16.0f ? ImpactSamples[1] : ImpactSamples[0];
    const float level = std::min(0.5f, (j - 3.5f) * 0.06666667f);
    const int32_t voice = PlayVoice(sample, 0, 2);
    if (voice < 0) return;
    if (RaceSetup.SplitScreen) SetVoiceGroup(voice, uint32_t(car.Index + 1));
    SetVoicePosition3D(voice, (car.Position[0] + point[0]) * 0.1f, (car.Position[1] + point[1]) * 0.1f,
                       (car.Position[2] + point[2]) * 0.1f);
    SetVoiceRange(voice, 30.0f);
    SetVoiceVolume(voice, level * EffectVolumeFactor * g_SampleVolumes[SV_KollAutoLandschaft]);
}

// Keeps the car inside the collision grid; a grid without cells sets no bound.
void KeepInsideWorld(CarRecord& car) {
    if (GridColumns <= 0 || GridRows <= 0) return;
    // The world spans ±512 per grid column and row around the origin, less the car's radius: 4
    // columns and radius 20 keep x within ±2028. A car past a bound is set onto it, and its
    // velocity on that axis is reversed.
    const float xMax = 512.0f * float(GridColumns) - car.BodyRadius;
    const float zMax = 512.0f * float(GridRows) - car.BodyRadius;
    const float xMin = -xMax, zMin = -zMax;
    if (car.Position[0] < xMin) {
        car.Position[0] = xMin;
        car.Velocity[0] = -car.Velocity[0];
    }
    if (car.Position[2] < zMin) {
        car.Position[2] = zMin;
        car.Velocity[2] = -car.Velocity[2];
    }
    if (car.Position[0] > xMax) {
        car.Position[0] = xMax;
        car.Velocity[0] = -car.Velocity[0];
    }
    if (car.Position[2] > zMax) {
        car.Position[2] = zMax;
        car.Velocity[2] = -car.Velocity[2];
    }
}

// Tests the pose at the end of the step. On contact, five halvings of 0..dt narrow the time of
// impact to dt / 32, and the impulse is solved with the car left at the last tested time.
void CollideWithObjects(CarRecord& car, float dt) {
    CarContactRecord c{};
    if (!CollideCarWithObjects(car, &c)) return;
    // Time of impact by bisection; the record of the last test is the one answered.
    float lo = 0.0f, hi = dt;
    for (int k = 0; k < 5; ++k) {
        const float mid = (lo + hi) * 0.5f;
        ReintegratePose(car, mid);
        CarContactRecord test{};
        if (CollideCarWithObjects(car, &test)) {
            hi = mid;
            c = test;
        } else {
            lo = mid;
        }
    }
    const float j = ResolveContactWithFriction(car, c.Point, c.Normal);
    // Impulses above 1 restart the crash timer and, above speed 7, add to the crash impulse; above
    // 4 they sound. The event gets severity 0, 1 (above 4) or 2 (16 up).
    if (j > 1.0f) {
        car.CrashTimer = 0.0f;
        if (car.Speed > 7.0f) car.CrashImpulse += j;
    }
    if (j > 4.0f) CrashSound(car, c.Point, j);
    if (j > 0.0f && g_CollisionEvents.SceneryContact)
        g_CollisionEvents.SceneryContact(car, j, j > 4.0f ? (j >= 16.0f ? 2 : 1) : 0);
    float n[3];
    // The contact point in car axes, as a unit direction. Each angular velocity component is
    // damped by 2 |n_k| dt of itself: a point straight ahead at dt 0.01 loses 2% about z per call.
    MulMatTVec(car.Orientation, c.Point, n);
    const float len = Length3(n);
    if (len > 0.0001f)
        for (float& v : n)
            v /= len;
    for (int k = 0; k < 3; ++k)
        car.AngularVelocity[k] -= 2.0f * std::fabs(n[k]) * car.AngularVelocity[k] * dt;
    // The pose is then rebuilt for the full step from the start pose with the new motion, and any
    // remaining overlap is pushed out.
    ReintegratePose(car, dt);
    CarContactRecord after{};
    if (CollideCarWithObjects(car, &after))
        for (int k = 0; k < 3; ++k)
            car.Position[k] -= after.PushOut[k];
}

// Handles one pair: on overlap both cars get the contact flag, and the velocities from before any
// response are kept for the blame judgement.
void CollideWithCar(CarRecord& car, CarRecord& o) {
    float c1[3] = {}, c2[3] = {};
    if (!CarsOverlap(car, o, c1)) return;
    car.Flags |= kCarInCarContact;
    o.Flags |= kCarInCarContact;
    float carVelocity[3], otherVelocity[3];
    std::memcpy(carVelocity, car.Velocity, sizeof carVelocity);
    std::memcpy(otherVelocity, o.Velocity, sizeof otherVelocity);
    // While either car is in its grace period there is no response; each overlapping call lifts a
    // grace between 0 and 1 by 1.
    if (car.ContactGrace > 0.0f || o.ContactGrace > 0.0f) {
        for (CarRecord* r : {&car, &o})
            if (r->ContactGrace > 0.0f && r->ContactGrace < 1.0f) r->ContactGrace += 1.0f;
        return;
    }
    float d[3], out[3], in[3];
    for (int k = 0; k < 3; ++k)
        d[k] = car.Position[k] - o.Position[k];
    const float length = Length3(d), r = o.BodyRadius + car.BodyRadius;
    // out is the car's centre moved to the sum of the radii from the other's centre, along the
    // car's side axis when the centres coincide; in is the current, overlapping centre.
    for (int k = 0; k < 3; ++k) {
        out[k] = length > 0.0001f ? car.Position[k] + d[k] * r / length
                                  : car.Position[k] + car.Orientation[k * 3] * r;
        in[k] = car.Position[k];
        car.Position[k] = (in[k] + out[k]) * 0.5f;
    }
    std::memcpy(c2, c1, sizeof c2);
    // Bisects between in and out for up to 17 tests, stopping at the first clear test after the
    // eighth; c2 holds what the last test wrote.
    for (int k = 0; k <= 16; ++k) {
        if (CarsOverlap(car, o, c2)) {
            for (int a = 0; a < 3; ++a) {
                in[a] = car.Position[a];
                car.Position[a] = (car.Position[a] + out[a]) * 0.5f;
            }
        } else {
            for (int a = 0; a < 3; ++a) {
                out[a] = car.Position[a];
                car.Position[a] = (in[a] + car.Position[a]) * 0.5f;
            }
            if (k > 7) break;
        }
    }
    float mean[3];
    for (int k = 0; k < 3; ++k)
        mean[k] = (c1[k] + c2[k]) * 0.5f;
    // The impulse uses the last test's point and the mean of the first and last points; blame is
    // judged only above 0.6.
    const float j = CollideCars(car, o, c2, mean);
    if (j > 0.6f) JudgeCarContact(car, o, carVelocity, otherVelocity, j);
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

void ZeroNonFinite(float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) v[i] = 0.0f;
}

} // namespace

// Forward speed is divided by 55.55 and capped at 2, reached from 111.1; the factor is 1 +
// (RearGripFactor - 1) x². For RearGripFactor 1.2 it is 1.2 at 55.55 and 1.8 from 111.1 up.
// Backwards, standing still or NaN: 1.
float RearGripAtSpeed(const CarRecord& car, float f) {
    if (!(f > 0.0f)) return 1.0f;
    const float x = std::min(2.0f, f * 0.0180018f);
    return (car.RearGripFactor - 1.0f) * x * x + 1.0f;
}

// Starts from the pose saved at the step's start, so it can be called for any t in any order.
// Rotating about the centre of mass and adding com0 - com1 keeps that point on its straight line.
void ReintegratePose(CarRecord& car, float t) {
    float increment[9], com0[3], com1[3];
    MatrixFromAngles(increment, t * car.AngularVelocity[0], t * car.AngularVelocity[1],
                     t * car.AngularVelocity[2]);
    MatMul3x3(car.PrevOrientation, increment, car.Orientation);
    MulMatVec(car.PrevOrientation, car.CentreOfMass, com0);
    MulMatVec(car.Orientation, car.CentreOfMass, com1);
    for (int k = 0; k < 3; ++k)
        car.Position[k] = car.PrevPosition[k] + t * car.Velocity[k] * 10.0f + com0[k] - com1[k];
}

void CarPhysicsStep(CarRecord& car, float dt) {
    // 1. The start of the step.
    std::memcpy(car.PrevPosition, car.Position, sizeof car.PrevPosition);
    std::memcpy(car.PrevOrientation, car.Orientation, sizeof car.PrevOrientation);
    car.PrevSpeed = car.Speed;
    float startPosition[3], startVelocity[3];
    std::memcpy(startPosition, car.Position, sizeof startPosition);
    std::memcpy(startVelocity, car.Velocity, sizeof startVelocity);
    car.SteerFeedback = 0.0f;
    const float mass = SafeMass(car);

    // 2. Air drag.
    const float s = Length3(car.Velocity);
    if (s > 0.001f) {
        // The drag loss s² × Drag × 0.6 / mass × dt is taken along the velocity: s 30, Drag 0.5,
        // mass 1000 and dt 0.01 lose 0.0027.
        const float loss = s * s * car.Drag * 0.6f / mass * dt;
        for (float& v : car.Velocity)
            v -= v / s * loss;
    }

    // 3. Grip at speed: the rear grips more the faster the car runs forwards.
    PhysicsStepLocal local;
    float forward[3];
    Column3(car.Orientation, 2, forward);
    const float k = RearGripAtSpeed(car, Dot3(car.Velocity, forward));
    for (int w = 0; w < 4; ++w)
        local.Grip[w] = w < 2 ? car.GripFactor : car.GripFactor * k;

    // 4. Pose; the centre of mass moves on a straight line.
    {
        float increment[9], turned[9], com0[3], com1[3];
        // The same motion as ReintegratePose(car, dt), built from the current orientation, which
        // is still the start one here.
        MatrixFromAngles(increment, dt * car.AngularVelocity[0], dt * car.AngularVelocity[1],
                         dt * car.AngularVelocity[2]);
        MatMul3x3(car.Orientation, increment, turned);
        MulMatVec(car.Orientation, car.CentreOfMass, com0);
        MulMatVec(turned, car.CentreOfMass, com1);
        std::memcpy(car.Orientation, turned, sizeof turned);
        for (int a = 0; a < 3; ++a)
            car.Position[a] += dt * car.Velocity[a] * 10.0f + com0[a] - com1[a];
    }

    // 5. World bounds; 6. the track queries around the car.
    KeepInsideWorld(car);
    // Queried after the clamp, at the car's position before the contacts move it.
    CollectSphereContacts(car.Position[0], car.Position[1], car.Position[2], car.BodyRadius);

    // 7. Scenery objects; 8. the other cars, each pair once, by the car with the higher index.
    CollideWithObjects(car, dt);
    // Each car tests only lower indices, so when all cars step each pair is met once.
    if (car.Index > 0)
        for (int32_t i = 0; i < car.Index && i < kMaxCars; ++i)
            CollideWithCar(car, Cars[i]);

    // 9 to 12: the wheel model and the drive train.
    ProbeGroundAndSprings(car, dt, local);
    DriveTrainBeforeTyres(car, dt, local);
    SolveTyreForces(car, dt, local);
    UpdateEngineSpeed(car, dt, local);
    UpdateWheelSlip(car, dt, local);
    UpdateWheelAngles(car, dt);

    // A step that produced values the guards could not catch puts the car back where it started.
    if (!Finite(car.Position, 3) || !Finite(car.Orientation, 9) || !Finite(car.Velocity, 3) ||
        !Finite(car.AngularVelocity, 3)) {
        // Logged once per program run, for whichever car fails first.
        static bool logged = false;
        if (!logged) {
            EngineDebugPrint("CarPhysicsStep: car %d left a non-finite state, put back\n", int(car.Index));
            logged = true;
        }
        std::memcpy(car.Position, car.PrevPosition, sizeof car.Position);
        std::memcpy(car.Orientation, car.PrevOrientation, sizeof car.Orientation);
        std::memset(car.Velocity, 0, sizeof car.Velocity);
        std::memset(car.AngularVelocity, 0, sizeof car.AngularVelocity);
        // Per-wheel and engine values the bad motion may have spoilt start again from rest.
        ZeroNonFinite(car.WheelSpin, 4);
        ZeroNonFinite(car.WheelLoads, 4);
        ZeroNonFinite(&car.WheelVelocity[0][0], 12);
        ZeroNonFinite(car.WheelLongSpeed, 4);
        ZeroNonFinite(car.WheelLatSpeed, 4);
        ZeroNonFinite(car.TravelAverage, 4);
        ZeroNonFinite(car.WheelTravel, 4);
        ZeroNonFinite(car.SlipSine, 4);
        ZeroNonFinite(car.LateralForce, 4);
        ZeroNonFinite(car.LongitudinalForce, 4);
        ZeroNonFinite(car.TyreLatSpeed, 4);
        ZeroNonFinite(car.TyreSlipSpeed, 4);
        ZeroNonFinite(car.HeadVelocity, 3);
        ZeroNonFinite(&car.Rumble, 1);
        ZeroNonFinite(&car.SteerFeedback, 1);
        for (int w = 0; w < 4; ++w)
            if (!Finite(car.ContactPoints[w], 3))
                std::memcpy(car.ContactPoints[w], car.Position, sizeof car.Position);
        if (!std::isfinite(car.EngineRpm)) car.EngineRpm = 1000.0f;
    }

    // 13. Odometer.
    if (!(car.Flags & (kCarFinished | kCarGridHold))) {
        float moved[3];
        for (int a = 0; a < 3; ++a)
            moved[a] = car.Position[a] - startPosition[a];
        // Not counted while finished or on the grid; a tenth of the distance moved is added.
        car.Odometer += Length3(moved) * 0.1f;
    }

    // 14. Speed and accelerations.
    car.Speed = Length3(car.Velocity);
    for (int a = 0; a < 3; ++a) {
        const float change = car.Velocity[a] - startVelocity[a];
        // With dt 0 the raw change is stored, avoiding a division by zero.
        car.Acceleration[a] = dt > 0.0f ? change / dt : change;
    }
    // In car axes, x is the side and z the forward acceleration.
    MulMatTVec(car.Orientation, car.Acceleration, car.LocalAcceleration);
    car.SideAcceleration = car.LocalAcceleration[0];
    car.ForwardAcceleration = car.LocalAcceleration[2];

    // 15. The driver's head leans against the seat's acceleration.
    if (dt > 0.0f) {
        float p[3], v[3], a[3], side[3];
        MulMatVec(car.Orientation, car.SeatPointCar, p);
        ContactPointResponse(car, p, car.Velocity, car.AngularVelocity, v);
        for (int i = 0; i < 3; ++i) {
            // a is the seat point's velocity change since the previous step, and dividing by dt ×
            // 9.81 turns it into g. Pitch eases towards -0.4 × forward g and roll towards 0.4 ×
            // side g at 5 per second; at dt 0.01 that closes 5% of the gap.
            a[i] = v[i] - car.HeadVelocity[i];
            car.HeadVelocity[i] = v[i];
        }
        Column3(car.Orientation, 0, side);
        Column3(car.Orientation, 2, forward);
        car.HeadPitch += (Dot3(a, forward) / (dt * 9.81f) * -0.4f - car.HeadPitch) * dt * 5.0f;
        car.HeadRoll += (Dot3(a, side) / (dt * 9.81f) * 0.4f - car.HeadRoll) * dt * 5.0f;
    }
}
