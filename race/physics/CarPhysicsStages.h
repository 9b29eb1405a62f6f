#pragma once
// The stages of one physics sub-step and the values they hand each other within it.
#include "engine/Vec3.h"
#include "engine/scenery/SceneryRecords.h"
#include "race/physics/CarPhysics.h"

#include <cmath>

// Values that live for one sub-step only.
struct PhysicsStepLocal {
    float Grip[4] = {};      // tyre grip per wheel
    float Rolling[4] = {};   // rolling resistance per wheel
    float Particle[4] = {};  // particle amount of the ground under the wheel
    float BrakeFront = 1.0f; // anti-lock factors
    float BrakeRear = 1.0f;
    float DriveTorque = 0.0f; // at the wheels, before the split
    float EngineTorqueNet = 0.0f;
};

// Floors that keep divisions by values read from the car type finite.
inline float AtLeast(float v, float floor) {
    return v >= floor ? v : floor; // NaN becomes the floor too
}
inline float SafeMass(const CarRecord& car) {
    return AtLeast(car.Mass, 1.0f);
}
inline float SafeInertia(const CarRecord& car) {
    return AtLeast(car.Inertia, 1.0f);
}
inline float SafeGripFactor(const CarRecord& car) {
    return AtLeast(car.GripFactor, 0.001f);
}
inline float SafeRearGripFactor(const CarRecord& car) {
    return AtLeast(car.RearGripFactor, 0.001f);
}
inline float SpringSpan(const CarRecord& car) {
    return AtLeast(car.SpringMax - car.SpringMin, 0.01f);
}
// Driven wheels: 0 rear, 1 front, 2 all four.
inline bool WheelDriven(const CarRecord& car, int wheel) {
    if (car.DriveLayout == 2) return true;
    if (car.DriveLayout == 1) return wheel < 2;
    return wheel >= 2;
}

// Part of CarPhysicsStep, in order.
void ProbeGroundAndSprings(CarRecord& car, float dt, PhysicsStepLocal& local);
// The wheel's mount point (yOffset 0) or centre (yOffset = travel), relative to Position.
void WheelMountPoint(const CarRecord& car, int wheel, float yOffset, float out[3]);
void DriveTrainBeforeTyres(CarRecord& car, float dt, PhysicsStepLocal& local);
void SolveTyreForces(CarRecord& car, float dt, PhysicsStepLocal& local);
void UpdateEngineSpeed(CarRecord& car, float dt, const PhysicsStepLocal& local);
void UpdateWheelSlipStates(CarRecord& car);
// The wheels after the tyre solver, in order: slip states and skid amounts, tyre marks and smoke, dust and
// snow spray.
void UpdateWheelSlip(CarRecord& car, float dt, const PhysicsStepLocal& local);
void LayTyreMarks(CarRecord& car, float dt);
void EmitWheelParticles(CarRecord& car, float dt, const PhysicsStepLocal& local);
// Half the width of a wheel's object (its largest x), 1 without an object.
float WheelHalfWidth(const CarRecord& car, int wheel);
// The surface record that governs the ground under a wheel.
SurfaceType SurfaceOfContact(const WheelContact& contact);
void UpdateWheelAngles(CarRecord& car, float dt);
// Tyre model pieces: the lateral grip P of a lateral slip (and the aligning share e'), the friction circle,
// the drive torque per wheel and a wheel's inverse inertia.
float LateralGrip(float lambda, float* aligningShare);
void FrictionCircle(float available, float* longitudinal, float* lateral);
void SplitDriveTorque(const CarRecord& car, float torque, float out[4]);
float WheelInverseInertia(const CarRecord& car, int wheel);
// Rear grip factor k at a forward speed.
float RearGripAtSpeed(const CarRecord& car, float forwardSpeed);
// Mean spin of the driven wheels.
float DrivenWheelSpin(const CarRecord& car);
void SteerAndMinGrip(CarRecord& car, float dt, const PhysicsStepLocal& local);
