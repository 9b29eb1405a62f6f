#pragma once
// Which backends stand behind the window and graphics layers when nothing installed one: the desktop
// backends (SDL2 window, OpenGL device) when a display is there, the headless ones otherwise or when the
// environment variable DRAVO_HEADLESS asks for them (platform/Environment.h).
#include "platform/WindowBackend.h"

// The SDL backend when a display can be had, else the headless one.
std::unique_ptr<WindowBackend> CreateDefaultWindowBackend();
