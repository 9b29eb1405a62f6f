#pragma once
// Drawing the cars: queuing a car and its ground shadow, per-frame car shading and brake-light fades, and
// the car drawing's level-of-detail table.
#include "race/state/CarRecord.h"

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

// Queues the car into the object render queue for the current view (race/car/CarDraw.cpp); draws its ground
// shadow with the given strength (race/car/CarShadows.cpp).
void DrawCar(CarRecord& record);
void DrawCarShadow(CarRecord& record, float strength);
// Draws the ground shadow of every car that has a shadow object; the scenery frame calls it after the
// terrain.
void DrawCarShadows();
