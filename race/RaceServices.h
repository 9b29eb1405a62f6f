#pragma once
// What the engine and the front end may use of the race: its state, frame time and the few race
// operations they call. Lower folders include the race only through this header; it gathers the room
// headers that hold them.
#include "race/audio/Mixer.h" // samples and voices: the scenery's path objects play their sounds
#include "race/car/CarDraw.h"
#include "race/car/CarFiles.h"
#include "race/car/CarLettering.h"
#include "race/commands/EngineCommands.h"
#include "race/frame/FrontEndCells.h"
#include "race/hud/TachoTextures.h"
#include "race/replay/ReplayRecord.h"
#include "race/state/RaceState.h"

#include <cstdint>

// Polls the input devices (race/input/Input.h); with pollOnly set, as the engine's full-window video does,
// the window messages are withheld from the front end and the ports are not evaluated.
void UpdateInput(bool pollOnly);
// The music's volume as the options give it now, in hundredths of a decibel (race/audio/Music.h): the
// sound of the full-window videos plays at it, so it follows the music volume and its mute.
int32_t MusicOptionDecibels();
