#pragma once
// Loading a car's objects from its folder under "Autos", its collision hull, its cockpit, restoring a
// dented body and placing the car on the track.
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
// Puts the car at a pose on the track with its motion state reset. index is not used.
void PlaceCar(CarRecord& record, int32_t index, float x, float y, float z, const float orientation[9],
              int32_t segment);

// Cars outside the race loop (the menu car viewer) load through these too.
// Loads a car into the record from a race entry: index -1 is a car shown outside a race. 1 loaded, 0 not.
int32_t InitCar(CarRecord& record, int32_t index, const RaceCarEntry* entry);
// Frees every object slot of the record (each set to -1) and its collision hull.
void FreeCarObjects(CarRecord& record);
