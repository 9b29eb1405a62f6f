#pragma once
// The program's entry: single-instance check, configuration, the game window, the game's main routine and
// the tear-down.
#include "platform/WinUser.h"

#include <string>

// Runs the program; the previous-instance and show-command arguments are not used. Returns the program's
// exit status: 0, or GameMain's 1 when the game could not start.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);

// True when another copy of the game runs; it has then been asked to bring its window to the front, and
// standard error says so. Standard error also says when no lock can be had (the game then runs unguarded).
bool FindEarlierInstance();

// Position and outer size of the game window for the configuration in g_Config.
void MainWindowPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height);

// The command line of the program's arguments: joined by single blanks, without the program name.
std::string JoinCommandLine(int argc, char** argv);
