#pragma once
// Observers of the race's collision events, for the tools that print them; every hook may be null, which
// is the default.
#include "race/state/CarRecord.h"

#include <cstdint>

struct CollisionEventHooks {
    // A car answered a scenery contact with impulse j; sound 0 none, 1 light, 2 heavy.
    void (*SceneryContact)(const CarRecord& car, float impulse, int32_t sound) = nullptr;
    // Two cars exchanged an impulse at approach speed s; sample 5..8 names "bumN_a.wav", -1 none.
    void (*CarContact)(const CarRecord& a, const CarRecord& b, float s, int32_t sample) = nullptr;
    // AddDamage raised the car's damage points by added.
    void (*Damage)(const CarRecord& car, float points, float added, bool dented) = nullptr;
    // A car kicked a scenery object (source 0 full, 1 simple) into pylon k.
    void (*Kick)(const CarRecord& car, int32_t source, int32_t objectIndex, int32_t pylon,
                 int32_t kind) = nullptr;
    // A car hit pylon k; change = the sum of the two velocity changes' magnitudes.
    void (*PylonHit)(int32_t pylon, const CarRecord& car, float change, bool sound) = nullptr;
    // Pylon k came to rest.
    void (*PylonRest)(int32_t pylon) = nullptr;
};

extern CollisionEventHooks g_CollisionEvents;
