#pragma once
// The benchmarks' hand-built car: a 1200 kg rear-drive car with five gears, not yet placed.
#include "race/car/CarRecord.h"

#include <algorithm>

inline void MakeBenchCar(CarRecord& car, int32_t index) {
    car = CarRecord{};
    car.Type = &car.TypeData;
    car.Index = index;
    const float mounts[6] = {7.0f, 3.0f, 13.0f, 7.0f, 3.0f, -13.0f};
    std::copy(mounts, mounts + 6, car.WheelMounts);
    car.FrontTyreRadius = car.RearTyreRadius = 3.0f;
    car.FrontWeightShare = 0.55f;
    car.CentreOfMass[1] = 4.0f;
    car.Mass = 1200.0f;
    car.Inertia = 2000.0f;
    car.Drag = 0.7f;
    car.SpringMin = -1.5f;
    car.SpringMax = 1.5f;
    car.SpringRate = 3000.0f;
    car.DamperRate = 200.0f;
    car.AntiRoll = 1000.0f;
    car.GripFactor = 1.0f;
    car.RearGripFactor = 1.2f;
    car.FrontSlip = car.RearSlip = 0.15f;
    car.FrontSlipReduction = car.RearSlipReduction = 20.0f;
    car.SelfAlign = 1.0f;
    car.BodyRadius = 25.0f;
    car.GearCount = 5;
    const float ratios[7] = {-11.2f, 0.0f, 11.55f, 7.35f, 5.25f, 4.0f, 3.15f};
    std::copy(ratios, ratios + 7, car.OverallRatios);
    car.RpmStep = 350.0f;
    for (int i = 0; i < 21; ++i)
        car.Torque[i] = 60.0f + 150.0f * float(i) / 20.0f;
    car.RevLimit = 7350.0f;
    car.TorqueMax2 = 420.0f;
    car.TorqueDrop = 0.105f;
    car.EngineFriction = 0.126f;
}
