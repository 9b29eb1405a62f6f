#pragma once
// Which camera a race view shows: the camera key that moves a player's port word on to the next mode, and
// the mode a view of a car shows once a finished car and a car without cockpit have had their say.
#include "engine/RenderView.h"
#include "race/state/CarRecord.h"
#include "race/state/CameraModeKind.h"

#include <cstdint>

// A mode the camera knows how to place; any other integer in CameraMode is only remembered.
bool KnownCameraMode(CameraModeKind mode);

// The mode the view of car `index` shows: the chosen mode (ChosenCameraMode); a finished car keeps only
// the chase and cockpit views (else the near chase), and a car without cockpit shows the bumper view in
// place of the cockpit, or the near chase once it has finished.
CameraModeKind ViewCameraMode(int32_t index, const CarRecord& car);

// A player holds look back: the views of the car see behind it in every mode. A finished car takes no more
// controls, so its last look back is not held.
bool LooksBack(int32_t index, const CarRecord& car);

// The view shows car `index`: every car but its own in a mirror; its own car, unless the camera sits in or
// on it. An unfinished camera car outside the cycling camera is drawn from the chase cameras and from the
// hood of a car with a cockpit (while it looks ahead: looking back, the hood camera would look into its own
// body); a player's car in the bumper or cockpit view stays hidden under the free camera too. The race
// frame and `dravo-tool render hud` both ask it.
bool ViewShowsCar(const RenderView& view, int32_t index, const CarRecord& car);

// The camera key: when the player's camera button (action bit 0x4) is newly pressed, the car's port word
// moves on to the next camera mode, from the last (kLastCameraMode) back to the bumper view. Nothing for a
// computer car.
// The race step calls it right after the car's controls (ApplyPlayerControls).
void HandleCameraKey(const CarRecord& car);
