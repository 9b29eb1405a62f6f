#pragma once
// Impulses on a rigid body whose spin is kept in body axes, the third axis counted the other way round: the
// car body's and a pylon's.
#include "race/physics/CarPhysics.h"

#include <cstdint>

// A rigid body's motion and how it takes impulses.
struct RigidBodyMotion {
    const float* rotation;        // row-major 3x3, body axes to world
    const float* velocity;        // m/s
    const float* angularVelocity; // body axes
    float mass;
    float inertia[3]; // what each body axis's torque is divided by
};

// The motion after the entries' forces x f act as impulses at their Points. A Point's lever arm is
// (Point - centre) in metres (world axes and units, centre relative to the same origin as the Points).
void PreviewBodyImpulses(const RigidBodyMotion& body, const float centre[3], const ImpulseEntry* list,
                         int32_t count, float f, float velocity[3], float angularVelocity[3]);
