#pragma once
// The animated rotor texture: a render target that replaces the "rotor.tga" material texture of the
// loaded objects, redrawn every race frame as the saved texture turning. It lives in the default pool, so
// a device reset frees and recreates it.
#include "platform/d3d8/D3D8.h"

constexpr UINT kRotorTextureSize = 128;
constexpr UINT kRotorTextureLevels = 4;

extern IDirect3DTexture8* RotorTexture;      // the render texture, null when there is none
extern IDirect3DSurface8* RotorSurfaces[4];  // its level surfaces
extern IDirect3DTexture8* RotorSavedTexture; // the "rotor.tga" texture the materials held
extern float RotorAngle;                     // radians

// Makes the render texture and puts it in place of every "rotor.tga" material texture of the pool; keeps
// nothing when no material has that texture.
void CreateRotorTexture();
// Turns the rotor by the frame time and draws the four levels.
void UpdateRotorTexture();
// Gives the materials their saved texture back, then frees the rotor texture (before a device reset).
void RestoreRotorTextures();
void FreeRotorTexture();
