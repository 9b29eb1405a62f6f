// The cars' ground shade and brake-light fades, once per race frame.
#include "engine/scenery/Weather.h"
#include "race/car/CarDraw.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>

void UpdateCarGroundShade() {
    const float dt = FrameTime;
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i) {
        CarRecord& car = Cars[i];
        // The shadow test at the middle of the hull's height, along the car's up axis.
        const float m = (car.HullMin[1] + car.HullMax[1]) * 0.5f;
        const float* o = car.Orientation;
        car.InShadow =
            IsInShadow(car.Position[0] + m * o[1], car.Position[1] + m * o[4], car.Position[2] + m * o[7]);
        // From dt / 0.6 at rest to dt / 0.2 from 4.4 m/s on.
        // A speed that is not a number counts as fast.
        const float quick = car.Speed * 0.09090909f;
        const float rate = dt / (0.6f - (quick < 0.4f ? quick : 0.4f));
        if (car.InShadow)
            car.ShadeLevel = std::min(car.ShadeLevel + rate, 1.0f);
        else
            car.ShadeLevel = std::max(car.ShadeLevel - rate, 0.0f);
    }
}

void UpdateCarFades() {
    const float dt = FrameTime;
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i) {
        CarRecord& car = Cars[i];
        if (car.Brake >= 0.2f || car.ResetLock > 0.0f || (car.Flags & kCarFinished))
            car.BrakeLight = std::min(car.BrakeLight + 10.0f * dt, 1.0f);
        else
            car.BrakeLight = std::max(car.BrakeLight - 5.0f * dt, 0.0f);
    }
}
