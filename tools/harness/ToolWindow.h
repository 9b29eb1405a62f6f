#pragma once
// The game's main window as the tools that run the front end or a race open it: a popup of the given size
// on the window backend, with the configuration set to a window of that size.
#include "platform/WinUser.h"

#include <cstdint>

// Registers the class with the procedure, creates g_MainWindow and sets g_Config to windowed at the size.
void OpenToolWindow(const char* windowClass, WNDPROC procedure, uint32_t width, uint32_t height);
