#pragma once
// Pylons: small scenery objects (cones, barriers, crates) that a car's touch turns into free rigid bodies,
// which tumble, bounce on the track and come to rest. At most 64 move at once; the oldest is given back to
// the scenery when more are kicked. Main thread, inside the race frame.
#include "race/CarRecord.h"

#include <cstdint>

// A contact shape: points in body axes (world units) and triangles as three point numbers.
struct PylonShape {
    const float (*points)[3];
    int32_t pointCount;
    const uint16_t (*triangles)[3];
    int32_t triangleCount;
};

// One moving pylon. Positions are world units, velocities m/s; angularVelocity is kept in body axes.
struct Pylon {
    int16_t state = 0;   // 0 free, 1 in use
    int16_t resting = 0; // 1: at rest, not integrated until a car hits it
    int16_t kind = 0;    // the object type's kick class
    int16_t source = 0;  // 0 the list of full objects (TrackObject), 1 the simple ones (ObjPos)
    uint16_t shadowFlag = 0;
    float shadow = 0.0f; // 0 lit .. 1 in shadow
    float position[3] = {};
    float previousPosition[3] = {};
    float velocity[3] = {};
    float angularVelocity[3] = {};
    float rotation[9] = {}; // row-major
    float centreOfMass[3] = {};
    float mass = 0.0f;
    float inertia = 0.0f;
    float drag = 0.0f;
    float gravityStep = 0.0f;
    float radius = 0.0f;
    const PylonShape* shape = nullptr; // null: the model's bounding box
    float restTimer = 0.0f;
    float drift[3] = {};
    float turn[3] = {};
    int32_t objectIndex = 0; // index in the list named by source
    int16_t modelIndex = -1; // object pool slot of the model
    int32_t sequence = 0;    // smaller is older
    int32_t hitSample = -1;
    int32_t bounceSample = -1;
    int32_t lastCar = 0; // Index of the car that last kicked or hit it
};

constexpr int32_t kMaxPylons = 64;
extern Pylon PylonState[kMaxPylons];
extern int32_t PylonCount;    // records in use
extern int32_t PylonSequence; // the next sequence value
extern int32_t PylonsMoving;  // pylons integrated by the last UpdateCollisions

// All records free, counters 0.
void ResetPylons();
// Gives every kicked object back to the scenery, then ResetPylons.
void ResetPylonsAndSounds();
// A new pylon for a scenery object of the object type, or null (not kickable, or no record to take).
Pylon* KickObject(int32_t objectType);
// The per-frame pass: kicks, car hits, motion, ground contacts, rest and sounds; dt is the frame time.
void UpdateCollisions(float dt);
// Queues every pylon in use for drawing with the scenery.
void DrawPylons();
// Whether the pylon's shape reaches into the car's hull; point = the contact point (world).
bool PylonTouchesCar(const Pylon& pylon, const CarRecord& car, float point[3]);
