#pragma once
// The benchmarks' hand-built car: the shared 1200 kg rear-drive car with a straight rising torque curve,
// not yet placed.
#include "tools/formats/HandBuiltCar.h"

#include <algorithm>

inline void MakeBenchCar(CarRecord& car, int32_t index) {
    MakeHandBuiltCar(car);
    car.Index = index;
    const float ratios[7] = {-11.2f, 0.0f, 11.55f, 7.35f, 5.25f, 4.0f, 3.15f};
    std::copy(ratios, ratios + 7, car.OverallRatios);
    for (int i = 0; i < 21; ++i)
        car.Torque[i] = 60.0f + 150.0f * float(i) / 20.0f;
    car.TorqueMax2 = 420.0f;
    car.TorqueDrop = 0.105f;
    car.EngineFriction = 0.126f;
}
