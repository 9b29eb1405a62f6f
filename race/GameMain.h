#pragma once
// The game's main routine: brings graphics, sound and input up, runs the front end until the program is to
// end, and shuts everything down again. Called once by the entry point after the window exists.
#include <cstdint>

void GameMain();
// Its two halves around the front end's run. StartGame makes the names and starts Direct3D, sound (which
// the media layer's video sound then plays through) and input, and presets the race set-up; false when
// Direct3D failed, and then nothing else was started. ShutdownGame releases all of it again.
bool StartGame();
void ShutdownGame();

// The player's name (the user name, else the computer name, else "MyName"; at most 11 characters) and the
// number-plate name made from it (upper case, every character outside '!'..'Z' shown as '?').
constexpr int32_t kPlayerNameLength = 11;
extern char PlayerName[kPlayerNameLength + 1];
extern char PlateName[kPlayerNameLength + 1];
void MakePlayerNames();
