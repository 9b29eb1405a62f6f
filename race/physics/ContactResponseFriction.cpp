// Answering a scenery contact: a normal impulse that bounces the contact point back at 0.2 of its
// approach speed and a friction impulse, at most half as strong, that stops its sliding.
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/ContactDamage.h"

#include <cmath>

// Damage goes to AddDamage unless a test swaps this hook.
void (*ContactDamage)(CarRecord&, const float*, const float*) = AddDamage;

namespace {

// Step factor from the last iteration's changes of an impulse and of its error.
float StepFactor(float impulseChange, float errorChange) {
    // Adding 0.0001 to both changes keeps the ratio at 1 when both are zero. For example, 0.5 over
    // 1 gives about 0.5.
    const float f = (impulseChange + 0.0001f) / (errorChange + 0.0001f);
    return std::isfinite(f) ? f : 1.0f;
}

} // namespace

// point is relative to the car's position. The result is 0 when the contact point is not moving
// into the surface (vn >= 0 or NaN).
float ResolveContactWithFriction(CarRecord& car, const float point[3], const float normal[3]) {
    float v[3];
    ContactPointResponse(car, point, car.Velocity, car.AngularVelocity, v);
    const float vn = Dot3(v, normal);
    if (!(vn < 0.0f)) return 0.0f;

    ImpulseEntry entries[2] = {};
    for (int k = 0; k < 3; ++k)
        entries[0].Point[k] = entries[1].Point[k] = point[k];
    float* normalImpulse = entries[0].Force;
    float* frictionImpulse = entries[1].Force;
    float normalFactor = 1.0f, frictionFactor = 1.0f;
    float lastNormal[3] = {}, lastFriction[3] = {}, lastNormalError[3] = {}, lastFrictionError[3] = {};
    for (int iteration = 0; iteration < 24; ++iteration) {
        float velocity[3], angular[3], after[3];
        PreviewImpulses(car, entries, 2, 0.1f, velocity, angular);
        ContactPointResponse(car, point, velocity, angular, after);
        const float vn2 = Dot3(after, normal);
        float normalError[3], frictionError[3];
        for (int k = 0; k < 3; ++k) {
            // The target normal speed is -0.2 x vn; vn = -5 aims at +1.
            normalError[k] = normal[k] * (vn2 + 0.2f * vn);
            // The friction error is the sliding part of the velocity, meaning the velocity minus
            // its normal part.
            frictionError[k] = after[k] - normal[k] * vn2;
        }
        // The first pass steps with factor 1, and later passes divide each impulse's last change
        // by the change in its error.
        if (iteration > 0) {
            normalFactor =
                StepFactor(Distance3(normalImpulse, lastNormal), Distance3(normalError, lastNormalError));
            frictionFactor = StepFactor(Distance3(frictionImpulse, lastFriction),
                                        Distance3(frictionError, lastFrictionError));
        }
        for (int k = 0; k < 3; ++k) {
            lastNormal[k] = normalImpulse[k];
            lastFriction[k] = frictionImpulse[k];
            lastNormalError[k] = normalError[k];
            lastFrictionError[k] = frictionError[k];
            normalImpulse[k] -= normalError[k] * normalFactor;
            frictionImpulse[k] -= frictionError[k] * frictionFactor;
        }
        // Friction is capped at half the normal impulse's length, and the cap applies after every
        // step.
        ClampLength3(frictionImpulse, 0.5f * Length3(normalImpulse));
    }

    ApplyImpulses(car, entries, 2, 0.1f);
    float total[3];
    for (int k = 0; k < 3; ++k)
        total[k] = normalImpulse[k] + frictionImpulse[k];
    const float length = Length3(total);
    // The impulses are already applied, so a total of 0.1 or less only skips the damage and the
    // return value.
    if (!(length > 0.1f)) return 0.0f;
    float now[3];
    ContactPointResponse(car, point, car.Velocity, car.AngularVelocity, now);
    const float dv = Distance3(now, v);
    float damage[3];
    for (int k = 0; k < 3; ++k)
        damage[k] = total[k] / length * dv * 5.0f;
    ContactDamage(car, point, damage);
    return dv;
}
