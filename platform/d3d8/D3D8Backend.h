#pragma once
// Backend selection. Game code only ever calls Direct3DCreate8 and the interfaces; a backend (headless or
// OpenGL, platform/d3d8/gl) plugs in here without game code changing. The headless backend keeps every
// resource and state on the CPU and hands each frame's work to an optional D3D8FrameSink
// (platform/d3d8/D3D8FrameSink.h), so a renderer can also be built as a sink on top of it.
#include "platform/d3d8/D3D8.h"

struct D3D8Backend {
    IDirect3D8* (*create)(UINT sdkVersion);
    HRESULT (*queryLocalVideoMemory)(DWORD* total, DWORD* free);
};

// Installs a backend for later Direct3DCreate8 calls; null restores the headless one. Until one is
// installed, the OpenGL backend (platform/d3d8/gl/GlDirect3D.h) serves when the SDL window backend runs.
void SetD3D8Backend(const D3D8Backend* backend);
const D3D8Backend& GetD3D8Backend();

// Sets the device's upper bound of every sampler's maximum anisotropy (0 or 1: none), a driver setting
// that no Direct3D call reaches: the game's configuration chooses it. Samplers are clamped to it and to the
// device's caps.
void D3D8SetAnisotropyLimit(IDirect3DDevice8* device, DWORD limit);

// Tells the device that the frame in progress cannot repeat the last one shown (a running race or replay),
// a hint no Direct3D call carries: a renderer that drops repeated frames then draws it without comparing.
// Holds until the frame's Present.
void D3D8FrameWillNotRepeat(IDirect3DDevice8* device);

// Tests: forget the backend chosen or installed, so that the next use chooses again as a new process does.
void ResetD3D8BackendForTests();
