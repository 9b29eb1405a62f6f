#pragma once
// The engine's cube textures: a procedural sky with a sun (mode 2) and environment maps sampled from the
// scenario's 256 x 256 panorama "envmap.tga" (mode 3, and mode 4 dimmed for objects).
#include "platform/d3d8/D3D8.h"

#include <cstdint>

// A8R8G8B8 managed cube: edge 64 with 5 levels when the device mip-maps cubes, else 1 level; small = 0
// gives edge 128 with 1 level.
IDirect3DCubeTexture8* CreateCubeTexture(uint8_t small);
// Fills every face and level of the cube for the sun direction (normalised here).
void BuildCubeMap(IDirect3DCubeTexture8* cube, float sunX, float sunY, float sunZ, int32_t mode);

// Panorama sample for a direction: 0x00RRGGBB. image holds 256 x 256 texels of blue, green, red, rows from
// the top; dim divides every channel by 6.
uint32_t SampleEnvMap(float dx, float dy, float dz, const uint8_t* image, uint8_t dim);

// The texel formulas, for a unit direction (y its up component) and d = direction . sun.
// Sky colour and sun glow alpha: 0xAARRGGBB.
uint32_t SkyTexel(float y, float d, bool night);
// Alpha of the environment maps' sun spot.
uint32_t EnvSunAlpha(float d, bool night);
// Unit direction of texel (s, t) in -1..1 of a cube face (D3DCUBEMAP_FACES order).
void CubeFaceDirection(int face, float s, float t, float* out);
