#pragma once
// Per-frame car shading and brake-light fades, and the car drawing's level-of-detail table. DrawCar and
// DrawCarShadow are declared in race/RaceServices.h, DrawCarShadows in race/frame/RaceState.h.
#include "race/car/CarRecord.h"

// Moves each car's ShadeLevel towards the scenario's shadow at the car's middle, faster with speed.
void UpdateCarGroundShade();
// Raises each car's BrakeLight while it brakes, sits out a short-cut penalty or has finished; lowers it
// otherwise.
void UpdateCarFades();

// Distances of one view-range setting: not drawn beyond, low-detail body beyond, full-detail wheels within
// (the last two compared with the distance divided by the view's zoom factor).
struct CarDrawLevels {
    float notDrawn;
    float lowBody;
    float fullWheels;
};
// The levels of a view-range setting, clamped to 0..2.
CarDrawLevels CarDrawLevelsFor(int32_t viewRange);
