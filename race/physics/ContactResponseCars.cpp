// Car against car: the overlap of the two hulls and the impulse exchange with its crash sound.
#include "engine/Random.h"
#include "engine/shell/EngineConfig.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/ClipContact.h"
#include "race/physics/CollisionEvents.h"
#include "race/physics/ContactDamage.h"
#include "race/audio/Mixer.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>

bool CarsOverlap(const CarRecord& a, const CarRecord& b, float point[3]) {
    // A car never overlaps itself or a car with the same Index, and a missing hull means no
    // contact.
    if (&a == &b || a.Index == b.Index || !a.CollisionHull || !b.CollisionHull) return false;
    // The car with the higher index clips the other's hull triangles, around the midpoint.
    const CarRecord& clipper = a.Index > b.Index ? a : b;
    // Picking by Index makes the result the same whichever order the pair is passed in.
    const CarRecord& clipped = a.Index > b.Index ? b : a;
    float mid[3];
    for (int k = 0; k < 3; ++k)
        mid[k] = (a.Position[k] + b.Position[k]) * 0.5f;
    ClipContactSums sums;
    sums.AddSolid(CarClipSolid(clipped, mid), CarClipSolid(clipper, mid));
    // Point adds mid back in, so point comes out in world coordinates.
    return sums.Point(mid, point);
}

namespace {

// Crash sound of a car contact at approach speed s; returns the sample's number 5..8.
int32_t CarCrashSound(const CarRecord& a, const CarRecord& b, const float p[3], float s) {
    const bool bit = (GetRandom() & 16) != 0;
    const float speed = std::fabs(s);
    // Bit 16 of the random value picks between two samples per band: speeds from 12 up give 5 or
    // 6, slower ones 7 or 8.
    const int32_t number = speed >= 12.0f ? (bit ? 5 : 6) : (bit ? 7 : 8);
    const int32_t voice = PlayVoice(ImpactSamples[number - 3], 0, 2);
    if (RaceSetup.SplitScreen) {
        const bool useA = ((GetRandom() / 7) & 1) != 0; // drawn even when no voice was free
        if (voice >= 0) SetVoiceGroup(voice, uint32_t((useA ? a.Index : b.Index) + 1));
    }
    if (voice >= 0) {
        SetVoicePosition3D(voice, p[0] * 0.1f, p[1] * 0.1f, p[2] * 0.1f);
        // Volume is min(0.5, speed / 30) times the mixer factors; speed 9 gives 0.3.
        SetVoiceVolume(voice, std::min(0.5f, speed * 0.033333335f) * g_SampleVolumes[SV_KollAutoAuto] *
                                  EffectVolumeFactor);
        SetVoiceRange(voice, 30.0f);
    }
    return number;
}

} // namespace

// p is where the impulse acts and q is where damage lands, both in world coordinates. The result
// is approach speed s, or 0 when the cars separate or the impulse cannot be scaled.
float CollideCars(CarRecord& a, CarRecord& b, const float p[3], const float q[3]) {
    float armA[3], armB[3], va[3], vb[3], d[3], rel[3];
    for (int k = 0; k < 3; ++k) {
        armA[k] = p[k] - a.Position[k];
        armB[k] = p[k] - b.Position[k];
        d[k] = b.Position[k] - a.Position[k];
    }
    ContactPointResponse(a, armA, a.Velocity, a.AngularVelocity, va);
    ContactPointResponse(b, armB, b.Velocity, b.AngularVelocity, vb);
    for (int k = 0; k < 3; ++k)
        rel[k] = vb[k] - va[k];
    // The cars only collide when the relative velocity at p points against d, meaning b closes on
    // a.
    if (!(Dot3(rel, d) < 0.0f)) return 0.0f;
    const float length = Length3(d);
    if (!(length > 0.0001f)) return 0.0f;
    float n[3];
    for (int k = 0; k < 3; ++k)
        n[k] = -d[k] / length;
    const float s = Dot3(n, rel);

    ImpulseEntry onA{}, onB{};
    for (int k = 0; k < 3; ++k) {
        onA.Point[k] = armA[k];
        onB.Point[k] = armB[k];
        onA.Force[k] = n[k];
        onB.Force[k] = -n[k];
    }
    // Each pass previews unit-direction impulses, measures the change c they make to the approach
    // speed, and rescales them toward a change of 1.5 x s; a change below 0.00001 ends the loop.
    for (int iteration = 0; iteration < 12; ++iteration) {
        float velA[3], angA[3], velB[3], angB[3], va2[3], vb2[3], rel2[3];
        PreviewImpulses(a, &onA, 1, 0.1f, velA, angA);
        PreviewImpulses(b, &onB, 1, 0.1f, velB, angB);
        ContactPointResponse(a, armA, velA, angA, va2);
        ContactPointResponse(b, armB, velB, angB, vb2);
        for (int k = 0; k < 3; ++k)
            rel2[k] = vb2[k] - va2[k];
        const float c = s - Dot3(n, rel2);
        if (!(std::fabs(c) >= 0.00001f)) break;
        const float factor = 1.5f * s / c;
        // A scale that is not positive or not finite drops the whole contact without changing
        // either car.
        if (!(factor > 0.0f) || !std::isfinite(factor)) return 0.0f;
        for (int k = 0; k < 3; ++k) {
            onA.Force[k] *= factor;
            onB.Force[k] *= factor;
        }
    }
    ApplyImpulses(a, &onA, 1, 0.1f);
    ApplyImpulses(b, &onB, 1, 0.1f);
    for (CarRecord* car : {&a, &b}) {
        const ImpulseEntry& own = car == &a ? onA : onB;
        float at[3], vector[3];
        for (int k = 0; k < 3; ++k) {
            at[k] = q[k] - car->Position[k];
            // Damage is aimed at q, and its vector is each car's impulse divided by its mass.
            vector[k] = own.Force[k] / SafeMass(*car);
        }
        ContactDamage(*car, at, vector);
    }
    int32_t sample = -1;
    // Timers and sound only fire above 0.6, so sample stays -1 for light touches.
    if (std::fabs(s) > 0.6f) {
        for (CarRecord* car : {&a, &b}) {
            car->CrashTimer = 0.0f;
            car->SinceCarContact = 0.0f;
        }
        sample = CarCrashSound(a, b, p, s);
    }
    if (g_CollisionEvents.CarContact) g_CollisionEvents.CarContact(a, b, s, sample);
    return s;
}
