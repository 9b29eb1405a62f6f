// A pylon as one rigid body: point velocities, impulses, a push at one point and the answer to its
// ground contacts. The spin is kept in body axes, the third one counted the other way round, as the car's.
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/RigidBodyImpulses.h"
#include "race/pylons/Pylons.h"

#include <algorithm>

namespace {

// Divisions by a pylon's mass or inertia stay finite for a model whose box is flat.
float SafePylonMass(const Pylon& p) {
    // Both floors are 0.001, so a zero or negative mass or inertia still gives a finite quotient,
    // though a very large one.
    return AtLeast(p.mass, 0.001f);
}
float SafePylonInertia(const Pylon& p) {
    return AtLeast(p.inertia, 0.001f);
}

} // namespace

// Rotates the body-axis centre of mass into world axes and adds the position. An unrotated cone at
// position P gives P + (0, 3.2, 0).
void PylonCentreOfMass(const Pylon& pylon, float out[3]) {
    MulMatVec(pylon.rotation, pylon.centreOfMass, out);
    for (int k = 0; k < 3; ++k)
        out[k] += pylon.position[k];
}

// For each body axis c, the result adds (axis_c × arm) × spin_c, which together make ω × arm with
// ω in world axes. The arm is scaled by 0.1 before the cross product, and the caller supplies the
// velocities, so this also serves for previewed motion.
void PylonPointVelocity(const Pylon& pylon, const float arm[3], const float velocity[3],
                        const float angularVelocity[3], float out[3]) {
    const float metres[3] = {arm[0] * 0.1f, arm[1] * 0.1f, arm[2] * 0.1f};
    for (int k = 0; k < 3; ++k)
        out[k] = velocity[k];
    for (int c = 0; c < 3; ++c) {
        float axis[3], column[3];
        Column3(pylon.rotation, c, axis);
        Cross3(axis, metres, column);
        // The third spin component is negated so that this file and the car count the spin the
        // same way.
        const float w = c == 2 ? -angularVelocity[c] : angularVelocity[c];
        for (int k = 0; k < 3; ++k)
            out[k] += column[k] * w;
    }
}

// The pylon is const, so nothing changes; the outcome is written only to the two outputs. The same
// inertia on all three axes makes the body behave like a sphere when it turns.
void PreviewPylonImpulses(const Pylon& pylon, const ImpulseEntry* list, int32_t count, float f,
                          float velocity[3], float angularVelocity[3]) {
    // The Points are lever arms from the centre of mass already.
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float inertia = SafePylonInertia(pylon);
    const RigidBodyMotion body{pylon.rotation,
                               pylon.velocity,
                               pylon.angularVelocity,
                               SafePylonMass(pylon),
                               {inertia, inertia, inertia}};
    PreviewBodyImpulses(body, centre, list, count, f, velocity, angularVelocity);
}

// The same preview, copied into the pylon. Calling it twice applies the impulses twice.
void ApplyPylonImpulses(Pylon& pylon, const ImpulseEntry* list, int32_t count, float f) {
    float velocity[3], angular[3];
    PreviewPylonImpulses(pylon, list, count, f, velocity, angular);
    for (int k = 0; k < 3; ++k) {
        pylon.velocity[k] = velocity[k];
        pylon.angularVelocity[k] = angular[k];
    }
}

// Changes the velocity of the point at the arm by `change`. Each round applies the remaining gap
// times a per-axis scale, then corrects that scale by wanted over achieved change. If 2 was wanted
// on x and the point moved 0.5, the x scale grows about fourfold.
void PushPylonAtPoint(Pylon& pylon, const float arm[3], const float change[3]) {
    float target[3], scale[3] = {1.0f, 1.0f, 1.0f};
    PylonPointVelocity(pylon, arm, pylon.velocity, pylon.angularVelocity, target);
    for (int k = 0; k < 3; ++k)
        target[k] += change[k];
    // There are always 24 rounds with no early exit. The 0.001 terms keep the ratio finite once
    // the gap or the response is zero.
    for (int iteration = 0; iteration < 24; ++iteration) {
        float before[3], after[3];
        PylonPointVelocity(pylon, arm, pylon.velocity, pylon.angularVelocity, before);
        ImpulseEntry e{};
        float remaining[3];
        for (int k = 0; k < 3; ++k) {
            remaining[k] = target[k] - before[k];
            e.Point[k] = arm[k];
            e.Force[k] = remaining[k] * scale[k];
        }
        ApplyPylonImpulses(pylon, &e, 1, 0.1f);
        PylonPointVelocity(pylon, arm, pylon.velocity, pylon.angularVelocity, after);
        for (int k = 0; k < 3; ++k)
            scale[k] *= (std::fabs(remaining[k]) + 0.001f) / (std::fabs(after[k] - before[k]) + 0.001f);
    }
}

// A count of zero or less applies nothing and returns 0. A count above the limit uses only the
// first kMaxPylonGroundContacts contacts. The return value is the summed impulse length over the
// safe mass.
float ResolvePylonGround(Pylon& pylon, const PylonGroundContact* contacts, int32_t count) {
    const int32_t n = std::clamp(count, 0, kMaxPylonGroundContacts);
    if (n == 0) return 0.0f;
    // Entry 2i is contact i's normal impulse, 2i + 1 its friction impulse.
    ImpulseEntry entries[2 * kMaxPylonGroundContacts] = {};
    float approach[kMaxPylonGroundContacts];
    float factor[2 * kMaxPylonGroundContacts], lastStep[2 * kMaxPylonGroundContacts][3] = {};
    float lastError[2 * kMaxPylonGroundContacts][3] = {};
    for (int32_t i = 0; i < n; ++i) {
        float v[3];
        PylonPointVelocity(pylon, contacts[i].arm, pylon.velocity, pylon.angularVelocity, v);
        // Only closing speed is kept, so a separating contact has an approach of 0.
        approach[i] = std::min(0.0f, Dot3(v, contacts[i].normal));
        for (int32_t e = 2 * i; e <= 2 * i + 1; ++e) {
            for (int k = 0; k < 3; ++k)
                entries[e].Point[k] = contacts[i].arm[k];
            factor[e] = 1.0f;
        }
    }
    // Each round previews every current impulse together, then corrects each entry against the
    // error that preview leaves. From the second round on, the step factor is the last step's
    // length over how much the error moved.
    for (int32_t iteration = 0; iteration < 24; ++iteration) {
        float velocity[3], angular[3];
        PreviewPylonImpulses(pylon, entries, 2 * n, 0.1f, velocity, angular);
        for (int32_t i = 0; i < n; ++i) {
            const float* normal = contacts[i].normal;
            float v[3];
            PylonPointVelocity(pylon, contacts[i].arm, velocity, angular, v);
            const float vn = Dot3(v, normal);
            float error[2][3];
            for (int k = 0; k < 3; ++k) {
                // The normal error is zero when the normal speed equals −0.33 × approach. For
                // example, an approach of −3 gives a target of +0.99, a bounce.
                error[0][k] = normal[k] * (vn + 0.33f * approach[i]);
                error[1][k] = v[k] - normal[k] * vn;
            }
            for (int32_t j = 0; j < 2; ++j) {
                const int32_t e = 2 * i + j;
                if (iteration > 0)
                    factor[e] =
                        (Length3(lastStep[e]) + 0.0001f) / (Distance3(error[j], lastError[e]) + 0.0001f);
                float next[3];
                for (int k = 0; k < 3; ++k)
                    next[k] = entries[e].Force[k] - error[j][k] * factor[e];
                if (j == 0 && Dot3(next, normal) < 0.0f) next[0] = next[1] = next[2] = 0.0f; // never pulls
                // Friction is limited to 0.85 of the normal impulse. The normal entry was updated
                // just before, so this round's value sets the limit.
                if (j == 1) ClampLength3(next, 0.85f * Length3(entries[2 * i].Force));
                for (int k = 0; k < 3; ++k) {
                    lastStep[e][k] = next[k] - entries[e].Force[k];
                    lastError[e][k] = error[j][k];
                    entries[e].Force[k] = next[k];
                }
            }
        }
    }
    // Only the final guesses are applied, once.
    ApplyPylonImpulses(pylon, entries, 2 * n, 0.1f);
    float total = 0.0f;
    for (int32_t e = 0; e < 2 * n; ++e)
        total += Length3(entries[e].Force);
    return total / SafePylonMass(pylon);
}
