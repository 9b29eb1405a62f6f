// Driving a body point's velocity to a wanted change with repeated impulses.
#include "race/physics/CarPhysicsStages.h"

#include <cmath>

// Each of the 24 passes pushes at the point with the remaining gap to the target, scaled per axis,
// applies it through ApplyImpulses with factor 0.1, then reads the point's velocity again and uses
// that reading as the next pass's start.
void ResolvePointContact(CarRecord& car, const float point[3], const float change[3]) {
    float v[3];
    ContactPointResponse(car, point, car.Velocity, car.AngularVelocity, v);
    const float target[3] = {v[0] + change[0], v[1] + change[1], v[2] + change[2]};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    for (int iteration = 0; iteration < 24; ++iteration) {
        ImpulseEntry entry{};
        float wanted[3];
        for (int k = 0; k < 3; ++k) {
            entry.Point[k] = point[k];
            wanted[k] = target[k] - v[k];
            entry.Force[k] = wanted[k] * scale[k];
        }
        ApplyImpulses(car, &entry, 1, 0.1f);
        float now[3];
        ContactPointResponse(car, point, car.Velocity, car.AngularVelocity, now);
        for (int k = 0; k < 3; ++k) {
            // Per-axis gain for the next pass. Asking for 2 and getting 1 gives 2.001/1.001, so
            // that axis's scale nearly doubles. The 0.001 keeps a zero response from dividing by
            // zero, and a non-finite result sends the scale back to 1.
            const float ratio = (std::fabs(wanted[k]) + 0.001f) / (std::fabs(now[k] - v[k]) + 0.001f);
            scale[k] = std::isfinite(ratio) ? scale[k] * ratio : 1.0f;
            if (!std::isfinite(scale[k])) scale[k] = 1.0f;
        }
        for (int k = 0; k < 3; ++k)
            v[k] = now[k];
    }
}
