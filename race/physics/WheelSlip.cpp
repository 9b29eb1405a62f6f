// Each wheel's slip state (gripping, spinning, locked) and skid amount after the tyre solver; the drive
// train reads the states in the next step, the tyre marks and smoke the skid amounts.
#include "engine/ObjectPool.h"
#include "race/physics/CarPhysicsStages.h"

#include <algorithm>

namespace {

// |force| against the axle's share of the grip, x 4, at most 1; a zero share counts any force as full.
float ForceShare(float force, float share) {
    if (share == 0.0f || !std::isfinite(share)) return force != 0.0f ? 1.0f : 0.0f;
    const float x = std::fabs(force) / share * 4.0f;
    return std::isfinite(x) ? std::min(1.0f, x) : 1.0f;
}

} // namespace

void UpdateWheelSlipStates(CarRecord& car) {
    for (int i = 0; i < 4; ++i) {
        const float r = i < 2 ? car.FrontTyreRadius : car.RearTyreRadius;
        const float w = i < 2 ? car.FrontWeightShare : 1.0f - car.FrontWeightShare;
        const float v = car.WheelLongSpeed[i], rim = r * 0.1f * car.WheelSpin[i];
        if (std::fabs(v) <= 1.0f) {
            car.WheelSlipState[i] = std::fabs(rim) > 2.0f ? 1 : 0;
        } else {
            const float q = std::fabs(rim / v);
            car.WheelSlipState[i] = q > 1.5f ? 1 : (q < 0.5f ? 2 : 0);
        }
        const float share = w * car.Mass * car.GripFactor * 4.905f;
        const float degrees = std::asin(std::min(1.0f, std::fabs(car.SlipSine[i]))) * 57.29578f;
        const float x1 = std::clamp((degrees - 8.0f) * 0.071428575f, 0.0f, 1.0f);
        const float x2 = std::clamp((std::fabs(car.TyreLatSpeed[i]) - 0.25f) * 0.06666667f, 0.0f, 1.0f);
        const float x3 = ForceShare(car.LateralForce[i], share);
        float y1 = std::fabs(v) <= 0.0001f ? 1.0f : std::fabs((rim - v) / v);
        if (y1 > 1.0f || !std::isfinite(y1)) y1 = 1.0f;
        const float y2 = std::clamp((std::fabs(car.TyreSlipSpeed[i]) - 0.25f) * 0.33333334f, 0.0f, 1.0f);
        const float y3 = ForceShare(car.LongitudinalForce[i], share);
        car.SkidAmount[i] = std::min(1.0f, x1 * x2 * x3 + y1 * y2 * y3);
    }
}

void UpdateWheelSlip(CarRecord& car, float dt, const PhysicsStepLocal& local) {
    UpdateWheelSlipStates(car);
    LayTyreMarks(car, dt);
    EmitWheelParticles(car, dt, local);
}

float WheelHalfWidth(const CarRecord& car, int wheel) {
    const MoxObject* object = PoolObject(car.WheelObjects[wheel]);
    return object ? object->boxMax[0] : 1.0f;
}
