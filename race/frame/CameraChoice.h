#pragma once
// Which camera a race view shows: the camera key that moves a player's port word on to the next mode, and
// the mode a view of a car shows once a finished car and a car without cockpit have had their say.
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <cstdint>

// A mode the camera knows how to place; any other integer in CameraMode is only remembered.
bool KnownCameraMode(CameraModeKind mode);

// The mode the view of car `index` shows: the chosen mode (ChosenCameraMode); a finished car keeps only
// the chase and cockpit views (else the near chase), and a car without cockpit shows the bumper view in
// place of the cockpit, or the near chase once it has finished.
CameraModeKind ViewCameraMode(int32_t index, const CarRecord& car);

// The camera key: when the player's camera button (action bit 0x4) is newly pressed, the car's port word
// moves on to the next camera mode, from the last (kLastCameraMode) back to the bumper view. Nothing for a
// computer car.
// The race step calls it right after the car's controls (ApplyPlayerControls).
void HandleCameraKey(const CarRecord& car);
