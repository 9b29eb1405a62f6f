#pragma once
// The camera modes of a race view and the mode a car's driver has chosen. A header of its own: adding a
// mode rebuilds only the files that place, choose or ask about cameras.
#include <cstdint>

// The camera modes of a race view, as CameraMode (race/state/Options.h) holds them per port word and the
// options table stores them (plus one). The camera key steps through them in this order and wraps after the
// last.
enum class CameraModeKind : int32_t { Bumper = 0, NearChase = 1, FarChase = 2, Cockpit = 3, Hood = 4 };
constexpr CameraModeKind kLastCameraMode = CameraModeKind::Hood;

// The camera mode a car's driver has chosen: its port word's CameraMode, the near chase for a computer car
// (a port word outside the array) and for an index outside the cars. Any integer the options hold comes
// back as it is; the view's own rules (a finished car, a car without cockpit) are the race frame's.
CameraModeKind ChosenCameraMode(int32_t car);
