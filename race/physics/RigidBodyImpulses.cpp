// Impulses on a rigid body: the sum of the impulses moves it, the sum of their torques turns it.
#include "race/physics/RigidBodyImpulses.h"
#include "engine/Vec3.h"

// Fills only the output arrays; body is left unchanged. The summed impulses divided by mass change
// the velocity. The summed torques about centre are turned into body axes with the transposed
// rotation and divided per axis by inertia.
void PreviewBodyImpulses(const RigidBodyMotion& body, const float centre[3], const ImpulseEntry* list,
                         int32_t count, float f, float velocity[3], float angularVelocity[3]) {
    float sum[3] = {}, torque[3] = {};
    for (int32_t i = 0; i < count; ++i) {
        float impulse[3], arm[3], t[3];
        for (int k = 0; k < 3; ++k) {
            impulse[k] = list[i].Force[k] * f;
            // Only the lever arm is scaled by 0.1; the impulse keeps the units of Force × f.
            arm[k] = (list[i].Point[k] - centre[k]) * 0.1f;
        }
        Cross3(arm, impulse, t);
        for (int k = 0; k < 3; ++k) {
            sum[k] += impulse[k];
            torque[k] += t[k];
        }
    }
    float spin[3];
    MulMatTVec(body.rotation, torque, spin);
    for (int k = 0; k < 3; ++k)
        velocity[k] = body.velocity[k] + sum[k] / body.mass;
    angularVelocity[0] = body.angularVelocity[0] + spin[0] / body.inertia[0];
    angularVelocity[1] = body.angularVelocity[1] + spin[1] / body.inertia[1];
    // The third body axis takes the torque with opposite sign.
    angularVelocity[2] = body.angularVelocity[2] - spin[2] / body.inertia[2];
}
