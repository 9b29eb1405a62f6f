#pragma once
// The hand-built car record the tests and the benchmarks drive without car files: a 1200 kg car on 0.3 m
// tyres, its wheel mounts, springs, grip and five gears up to 7350 rpm, not yet placed. Its gear ratios and
// torque curve are the caller's: the tests' car and the benchmarks' car differ there.
#include "race/state/CarRecord.h"

#include <algorithm>

inline void MakeHandBuiltCar(CarRecord& car) {
    car = CarRecord{};
    car.Type = &car.TypeData;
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
    car.RpmStep = 350.0f;
    car.RevLimit = 21.0f * car.RpmStep;
}
