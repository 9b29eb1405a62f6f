#pragma once
// The OpenGL backend's Direct3D object: adapters, modes, formats and caps as the headless backend reports
// them (the adapter identity of platform/AdapterInfo.h, this backend's video memory), and devices that draw
// with OpenGL on the device window's SDL window, or on a surfaceless EGL context when the window has none.
#include "platform/d3d8/D3D8Backend.h"

// Local video memory it reports: enough for the game's high-memory path.
constexpr DWORD kOpenGlVideoMemory = 256u << 20;

IDirect3D8* OpenGlDirect3DCreate8(UINT sdkVersion);
HRESULT OpenGlQueryLocalVideoMemory(DWORD* total, DWORD* free);
// The backend record for SetD3D8Backend.
const D3D8Backend& OpenGlD3D8Backend();
