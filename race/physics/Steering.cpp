// The steering angle follows the control value at a limited rate and splits into the two front wheels'
// angles by Ackermann geometry; the least grip of the step is kept for the computer drivers.
#include "race/physics/CarPhysicsStages.h"

#include <algorithm>

void SteerAndMinGrip(CarRecord& car, float dt, const PhysicsStepLocal& local) {
    const float target = car.SteerControl + car.DamagePull * car.DamageFactor * 0.1f;
    float rate = 4.0f * dt;
    const bool rising = target > car.SteerAngle;
    if ((rising && car.SteerAngle < 0.0f) || (!rising && car.SteerAngle > 0.0f)) rate *= 2.0f;
    car.SteerAngle =
        rising ? std::min(target, car.SteerAngle + rate) : std::max(target, car.SteerAngle - rate);
    car.SteerAngle = std::clamp(car.SteerAngle, -0.8f, 0.8f);

    const float delta = car.SteerAngle;
    if (std::fabs(delta) > 0.0001f) {
        const float b = car.WheelMounts[2] - car.WheelMounts[5];
        const float x = car.WheelMounts[0];
        const float r = b / std::tan(delta);
        car.WheelSteerAngles[0] = std::atan(b / (x + r));
        car.WheelSteerAngles[1] = std::atan(b / (r - x));
    } else {
        car.WheelSteerAngles[0] = car.WheelSteerAngles[1] = delta;
    }

    const float rear = SafeRearGripFactor(car);
    float least = std::min(local.Grip[0], local.Grip[1]);
    least = std::min({least, local.Grip[2] / rear, local.Grip[3] / rear});
    car.MinGrip = AtLeast(least, 0.001f);
}
