#pragma once
// Loading a car's objects from its folder under "Autos", its collision hull and its cockpit, and restoring a
// dented body. Placing the car on the track is the physics' (race/physics/CarPhysics.h).
#include "engine/ObjectPool.h"
#include "race/state/RaceState.h"

#include <cstdint>
#include <string>

// Loads the body, wheels, low-detail objects, shadow, collision hull, driver figure and head into the
// record's slots; a missing file leaves its slot at -1. noShare: the car is shown outside a race (texture
// packages are never shared, so it changes nothing). Always true.
bool LoadCarFiles(CarRecord& record, bool noShare);
// The game path of the car's body, "Autos\<model>\<model>.mox"; "" when the model name names no folder.
std::string CarBodyPath(const CarRecord& record);
// The car's body back to its undamaged shape.
void RestoreCarBody(CarRecord& car);
// Loads the cockpit and the driver's arms once; nothing while the cockpit is loaded.
void LoadCockpit(CarRecord& record);
// The size the object loader builds a wheel model to, for the front or the rear axle.
WheelSize ComputeWheelShape(const CarType& type, bool front);

// Cars outside the race loop (the menu car viewer) load through these too.
// Loads a car into the record from a race entry: index -1 is a car shown outside a race. 1 loaded, 0 not.
int32_t InitCar(CarRecord& record, int32_t index, const RaceCarEntry* entry);
// Frees every object slot of the record (each set to -1) and its collision hull.
void FreeCarObjects(CarRecord& record);
