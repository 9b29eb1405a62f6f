#pragma once
// Reading a car's type from the car-type tables and deriving its physics constants.
#include "race/state/RaceState.h"

#include <cstdint>

// Fills the record's CarType from tables 23, 30, 39, 40 and 41 and copies the entry's paint, variant,
// driver, plate style and plate text into the record. Reads the player's data set through its value-copying
// accessors, so a loading thread may call it.
void ReadCarType(CarRecord& record, const RaceCarEntry& entry);
// The state InitCar starts a loaded car in: upright at rest in first gear, the gear count and rev limit
// of its type, the engine at 1000 rpm.
void StartCarState(CarRecord& record);
// Derives the record's physics constants from its CarType, its objects and the race set-up's driving-aid
// setting. Overwrites every value it derives, so it may run again after option changes or a restart.
void ComputeCarPhysics(CarRecord& record);
// The driving-aid percentage the record's physics use (the set-up's realism, or the mission's).
int32_t DrivingAidPercent(const CarRecord& record);
