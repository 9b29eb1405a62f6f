#pragma once
// The car's controls and its physics step: controller values become steering and pedals, and each
// sub-step moves the body on its four sprung wheels, drives them through the drive train and solves the
// tyre forces. Main thread only; nothing here allocates or draws random numbers.
#include "race/state/CarRecord.h"

#include <cstdint>

// Set by race preparation for missions that fix their own realism: the driving aids stay off for humans.
extern uint8_t MissionAidsOff;

// Impact sample slots loaded at race set-up, -1 until then: "Sounds\bum3_a.wav" .. "Sounds\bum8_a.wav"
// (index 0..5) and "Sounds\Pylo_a.wav".
extern int32_t ImpactSamples[6];
extern int32_t PylonSample;

// Turns the car's player controller record into its driving controls; nothing for computer cars.
void ApplyPlayerControls(CarRecord& car);

// Advances one car by dt seconds (dt may be 0).
void CarPhysicsStep(CarRecord& car, float dt);
// Sets the pose to where the step's motion leads t seconds after the step's start.
void ReintegratePose(CarRecord& car, float t);

// Puts the car at a pose on the track with its motion state reset. index is not used.
void PlaceCar(CarRecord& record, int32_t index, float x, float y, float z, const float orientation[9],
              int32_t segment);
// Judges a hard car-to-car contact: which car is to blame (its blame timer and sum against the other, which
// scoring turns into points). va, vb are the velocities before the contact.
void JudgeCarContact(CarRecord& a, CarRecord& b, const float* va, const float* vb, float strength);
// Clears the motion, contact and drive-train state the physics step keeps (placing a car).
void ResetCarMotionState(CarRecord& car);

// Rigid-body operations of the car body. Points are relative to Position (world axes and units).
struct ImpulseEntry {
    float Point[3];
    float Force[3];
};
// The 3x3 (row-major) that turns AngularVelocity into the world velocity of the point.
void ContactLeverMatrix(const CarRecord& car, const float point[3], float out[9]);
// World velocity of a body point for the given motion.
void ContactPointResponse(const CarRecord& car, const float point[3], const float velocity[3],
                          const float angularVelocity[3], float out[3]);
// Adds the entries' forces x f as impulses to the car's motion.
void ApplyImpulses(CarRecord& car, const ImpulseEntry* list, int32_t count, float f);
// The same, returning the new motion without storing it.
void PreviewImpulses(const CarRecord& car, const ImpulseEntry* list, int32_t count, float f,
                     float velocity[3], float angularVelocity[3]);

// Applies impulses at the point (relative to Position) until its world velocity has changed by change
// (m/s), within 24 refinement steps.
void ResolvePointContact(CarRecord& car, const float point[3], const float change[3]);

// Contacts with the scenery and other cars, and what they cause.
struct CarContactRecord {
    float Point[3];
    float Normal[3];
    float Depth[3];
    float PushOut[3];
};
bool CollideCarWithObjects(CarRecord& car, CarContactRecord* contact);
float ResolveContactWithFriction(CarRecord& car, const float point[3], const float normal[3]);
bool CarsOverlap(const CarRecord& a, const CarRecord& b, float point[3]);
float CollideCars(CarRecord& a, CarRecord& b, const float p[3], const float q[3]);
void AddDamage(CarRecord& car, const float point[3], const float vector[3]);
// The car's damage points and their effects (misfires, pull, drag) back to none, as after loading; the
// body's dents are RestoreCarBody's.
void ClearDamage(CarRecord& car);

// Fills the contact's surface number, class, extra word and colour from its triangle; returns the colour.
uint32_t GroundColourAt(WheelContact& contact);

// Net engine torque at an engine speed and throttle.
float EngineTorqueAt(const CarRecord& car, float rpm, float throttle);
// The overall ratio of a gear; a gear outside -1..GearCount is neutral, reverse always drives backwards.
float GearRatio(const CarRecord& car, int32_t gear);
