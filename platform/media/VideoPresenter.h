#pragma once
// Shows a video frame in a rectangle of a window's client area on the desktop: through the OpenGL device on
// the window when there is one, else through SDL's window surface. Called on the window's thread.
#include "platform/WinUser.h"

#include <cstdint>

bool PresentVideoFrame(HWND window, const RECT& rect, const uint32_t* pixels, int32_t width, int32_t height);
