// The car body as one rigid body: velocities of body points and impulses on the body.
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/RigidBodyImpulses.h"

namespace {

// Lever arm of a point (relative to Position) from the centre of mass, in metres.
void LeverArm(const CarRecord& car, const float point[3], float arm[3]) {
    float com[3];
    MulMatVec(car.Orientation, car.CentreOfMass, com);
    for (int k = 0; k < 3; ++k)
        arm[k] = (point[k] - com[k]) * 0.1f;
}

} // namespace

void ContactLeverMatrix(const CarRecord& car, const float point[3], float out[9]) {
    float arm[3];
    LeverArm(car, point, arm);
    for (int c = 0; c < 3; ++c) {
        float axis[3], column[3];
        Column3(car.Orientation, c, axis);
        Cross3(axis, arm, column);
        const float sign = c == 2 ? -1.0f : 1.0f; // the forward spin is counted the other way round
        for (int r = 0; r < 3; ++r)
            out[r * 3 + c] = column[r] * sign;
    }
}

void ContactPointResponse(const CarRecord& car, const float point[3], const float velocity[3],
                          const float angularVelocity[3], float out[3]) {
    float m[9], spin[3];
    ContactLeverMatrix(car, point, m);
    MulMatVec(m, angularVelocity, spin);
    for (int k = 0; k < 3; ++k)
        out[k] = velocity[k] + spin[k];
}

void PreviewImpulses(const CarRecord& car, const ImpulseEntry* list, int32_t count, float f,
                     float velocity[3], float angularVelocity[3]) {
    float com[3];
    MulMatVec(car.Orientation, car.CentreOfMass, com);
    // The body's spin about its first axis takes 0.97, about its third 0.6 of its inertia.
    const float inertia = SafeInertia(car);
    const RigidBodyMotion body{car.Orientation,
                               car.Velocity,
                               car.AngularVelocity,
                               SafeMass(car),
                               {inertia * 0.97f, inertia, inertia * 0.6f}};
    PreviewBodyImpulses(body, com, list, count, f, velocity, angularVelocity);
}

void ApplyImpulses(CarRecord& car, const ImpulseEntry* list, int32_t count, float f) {
    float velocity[3], angular[3];
    PreviewImpulses(car, list, count, f, velocity, angular);
    for (int k = 0; k < 3; ++k) {
        car.Velocity[k] = velocity[k];
        car.AngularVelocity[k] = angular[k];
    }
}
