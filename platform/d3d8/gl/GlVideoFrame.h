#pragma once
// The OpenGL backend's entry for video: a 32-bit frame (0x00RRGGBB rows) drawn as a textured quad into a
// rectangle of a window's client area, then swapped. The Direct3D device's resources and states are left
// as they were. The renderer of each OpenGL device on a window is registered here.
#include "platform/WinUser.h"

#include <cstdint>

class GlRenderer;

// False when no OpenGL device draws into the window.
bool GlPresentVideoFrame(HWND window, const RECT& rect, const uint32_t* pixels, int32_t width,
                         int32_t height);

void GlRegisterWindowRenderer(HWND window, GlRenderer* renderer);
void GlUnregisterWindowRenderer(HWND window, GlRenderer* renderer);
