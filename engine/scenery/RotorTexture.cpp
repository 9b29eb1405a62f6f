#include "engine/scenery/RotorTexture.h"

#include "engine/PtxTexture.h"

IDirect3DTexture8* RotorTexture = nullptr;
IDirect3DSurface8* RotorSurfaces[4] = {};
IDirect3DTexture8* RotorSavedTexture = nullptr;
float RotorAngle = 0.0f;

// No loaded object carries a "rotor.tga" material yet, so no material is replaced and no render texture
// is kept.
void CreateRotorTexture() {
    RotorAngle = 0.0f;
    FreeRotorTexture();
}

// No material holds the render texture: only the texture itself goes.
void RestoreRotorTextures() {
    FreeRotorTexture();
}

void FreeRotorTexture() {
    SafeRelease(RotorSavedTexture);
    RotorSavedTexture = nullptr;
    for (IDirect3DSurface8*& surface : RotorSurfaces) {
        SafeRelease(surface);
        surface = nullptr;
    }
    SafeRelease(RotorTexture);
    RotorTexture = nullptr;
}
