#pragma once
// The animated rotor texture: a render target that replaces the "rotor.tga" material texture of the
// scenario's objects. It lives in the default pool, so a device reset frees and recreates it.
#include "platform/d3d8/D3D8.h"

extern IDirect3DTexture8* RotorTexture;      // the render texture, null when there is none
extern IDirect3DSurface8* RotorSurfaces[4];  // its level surfaces
extern IDirect3DTexture8* RotorSavedTexture; // the "rotor.tga" texture the materials held
extern float RotorAngle;

void CreateRotorTexture();
void RestoreRotorTextures();
void FreeRotorTexture();
