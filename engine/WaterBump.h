#pragma once
// The animated water bump: two scrolling layers of "stdstuff\wasserbump.tga" blended into a 128 x 128
// render-target texture with 4 levels. Its layers scroll every race or replay frame; the texture is redrawn
// in the frames after one that showed water (and once after it is made), not while no water is in sight.
#include "platform/d3d8/D3D8.h"

extern IDirect3DTexture8* g_WaterBumpSource;
extern IDirect3DTexture8* g_WaterBumpTexture;
extern IDirect3DSurface8* g_WaterBumpSurfaces[6];
// Set by the scenery when it draws water with the texture; UpdateWaterBump clears it.
extern bool g_WaterBumpShown;
// Scroll offsets of the first (s0, t0) and second (s1, t1) layer.
extern float g_WaterBumpS0, g_WaterBumpT0, g_WaterBumpS1, g_WaterBumpT1;

constexpr UINT kWaterBumpSize = 128;
constexpr UINT kWaterBumpLevels = 4;

void CreateWaterBump();
void UpdateWaterBump();
void ReleaseWaterBump();
