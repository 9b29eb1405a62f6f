#pragma once
// The game's main routine: brings graphics, sound and input up, runs the front end until the program is to
// end, and shuts everything down again. Called once by the entry point after the window exists.
#include <cstdint>

// The program's exit status: 0 when the front end ran, 1 when the game could not start (no graphics
// device, or a front-end project that cannot be loaded); the reason is on standard error.
int GameMain();
// Its two halves around the front end's run. StartGame makes the names and starts Direct3D, sound (which
// the media layer's video sound then plays through) and input, and presets the race set-up; false when
// Direct3D failed, and then nothing else was started. ShutdownGame releases all of it again, the front-end
// player first: its renderer's textures and fonts belong to the device.
bool StartGame();
void ShutdownGame();
