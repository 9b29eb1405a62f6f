#pragma once
// Pylons: small scenery objects (cones, barriers, crates) that a car's touch turns into free rigid bodies,
// which tumble, bounce on the track and come to rest. At most 64 move at once; the oldest is given back to
// the scenery when more are kicked. Main thread, inside the race frame.
#include "race/physics/CarPhysics.h"
#include "race/state/CarRecord.h"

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

// The seven contact shapes: a cone, a ridge, a block and four figures.
extern const PylonShape PylonCone, PylonRidge, PylonBlock;
extern const PylonShape PylonFigureA, PylonFigureB, PylonFigureC, PylonFigureD;
// The shape a pylon of the kind gets: null for the box kinds 4..0x11 (and negative kinds).
const PylonShape* PylonShapeOfKind(int32_t kind);
// The shape a scenery object of the kind is tested with before it is kicked: as PylonShapeOfKind, but
// the model's box above 0x16.
const PylonShape* KickShapeOfKind(int32_t kind);
// The pylon's points in body axes and its triangles: the shape's, or the 8 corners of its model's
// bounding box with the block's triangles. Returns the point count (at most kMaxPylonPoints).
constexpr int32_t kMaxPylonPoints = 13;
int32_t PylonBodyPoints(const Pylon& pylon, float points[kMaxPylonPoints][3], const uint16_t (**triangles)[3],
                        int32_t* triangleCount);

constexpr int32_t kMaxPylons = 64;
// Per race: the records and the sequence, emptied by ResetPylons when a race or a replay loads.
extern Pylon PylonState[kMaxPylons];
extern int32_t PylonCount;    // records in use
extern int32_t PylonSequence; // the next sequence value
// Per frame: counted afresh by every UpdateCollisions.
extern int32_t PylonsMoving; // pylons integrated by the last UpdateCollisions

// The sequence counter's value, which then advances; near the end of its range the pylons in use are
// renumbered by age first.
int32_t NextPylonSequence();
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

// Rigid-body operations of a pylon. Lever arms are world vectors (world units) from the pylon's centre of
// mass; an ImpulseEntry's Point is such a lever arm.
// The world position of the pylon's centre of mass.
void PylonCentreOfMass(const Pylon& pylon, float out[3]);
// World velocity of the body point at the lever arm for the given motion.
void PylonPointVelocity(const Pylon& pylon, const float arm[3], const float velocity[3],
                        const float angularVelocity[3], float out[3]);
// Adds the entries' impulses x f to the pylon's motion.
void ApplyPylonImpulses(Pylon& pylon, const ImpulseEntry* list, int32_t count, float f);
// The same, returning the new motion without storing it.
void PreviewPylonImpulses(const Pylon& pylon, const ImpulseEntry* list, int32_t count, float f,
                          float velocity[3], float angularVelocity[3]);
// Finds and applies the impulse at the lever arm that changes the point's velocity by the wanted vector.
void PushPylonAtPoint(Pylon& pylon, const float arm[3], const float change[3]);

// A ground contact of a pylon: the point's lever arm, the ground's unit normal and the point's depth
// along it (negative below the ground).
struct PylonGroundContact {
    float arm[3];
    float normal[3];
    float depth;
};
constexpr int32_t kMaxPylonGroundContacts = 6;
// Answers up to 6 ground contacts with a bounce of 0.33 and friction; the result is the impact size (the
// sum of the impulses' lengths / mass).
float ResolvePylonGround(Pylon& pylon, const PylonGroundContact* contacts, int32_t count);
