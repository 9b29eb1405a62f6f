#pragma once
// A hand-built car record for the physics tests: a 1200 kg car on 0.3 m tyres, five gears, standing with
// its reference point on the ground at travel 0.
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "tools/formats/HandBuiltCar.h"

#include <cstring>

namespace test_support {

inline void MakeTestCar(CarRecord& car, int16_t layout = 0) {
    MakeHandBuiltCar(car);
    car.CentreOfMass[2] = 0.55f * 13.0f - 0.45f * 13.0f; // between the axles by the weight split
    car.DriveLayout = layout;
    car.DiffLock = 0.2f;
    const float gearbox[7] = {-3.2f, 0.0f, 3.3f, 2.1f, 1.5f, 1.15f, 0.9f};
    for (int i = 0; i < 7; ++i)
        car.OverallRatios[i] = 3.5f * gearbox[i];
    const float net[21] = {60,  90,  120, 150, 170, 185, 195, 200, 205, 208, 210,
                           210, 208, 205, 200, 192, 180, 160, 130, 90,  40};
    float peak = 0.0f;
    for (int i = 0; i < 21; ++i)
        peak = std::max(peak, net[i]);
    car.TorqueMax2 = 2.0f * peak;
    car.TorqueDrop = 0.0005f * peak;
    car.EngineFriction = 0.0006f * peak;
    for (int i = 0; i < 21; ++i)
        car.Torque[i] = net[i] + float(i) * car.RpmStep * car.EngineFriction * 0.10471204f;
    car.Torque[21] = 0.0f;
    for (float& v : car.Orientation)
        v = 0.0f;
    car.Orientation[0] = car.Orientation[4] = car.Orientation[8] = 1.0f;
}

// Places the car with its wheels at travel 0 on ground of height y, heading along +z.
inline void PlaceTestCar(CarRecord& car, float x, float y, float z, const float* frame = nullptr) {
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    PlaceCar(car, car.Index, x, y, z, frame ? frame : identity, 0);
}

} // namespace test_support
