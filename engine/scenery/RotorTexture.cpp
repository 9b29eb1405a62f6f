/*
 * Replaces each pool material that shows "rotor.tga" with a render-target texture, and redraws
 * that target every frame as the original image rotated about its centre, one quad per mip level.
 * CreateRotorTexture makes the target, fetches its level surfaces and swaps it into the materials,
 * keeping a reference to the first original texture in RotorSavedTexture. UpdateRotorTexture draws
 * from that saved texture. RestoreRotorTextures puts the saved texture back into the materials,
 * and FreeRotorTexture drops the module's references. UpdateRotorTexture does nothing unless
 * CreateRotorTexture found at least one matching material.
 */
#include "engine/scenery/RotorTexture.h"

#include "engine/Direct3DDevice.h"
#include "engine/Vec3.h"
#include "engine/ObjectPool.h"
#include "engine/PtxTexture.h"
#include "engine/RenderView.h"
#include "race/RaceServices.h"

#include <strings.h>

#include <cmath>

IDirect3DTexture8* RotorTexture = nullptr;
IDirect3DSurface8* RotorSurfaces[4] = {};
IDirect3DTexture8* RotorSavedTexture = nullptr;
float RotorAngle = 0.0f;

namespace {

// Pre-transformed vertex with one texture pair (FVF XYZRHW | TEX1).
struct RotorVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kRotorFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

// A material counts only if it has a texture, a non-zero texture mode and the name rotor.tga in
// any letter case.
bool IsRotorMaterial(const MoxMaterial& m) {
    return m.texture && m.textureMode != 0 && strcasecmp(m.textureName, "rotor.tga") == 0;
}

} // namespace

// Any earlier target is freed first. Each matching material drops its reference to its original
// texture and takes one on the target. Only the first original found is kept, so every rotor
// material afterwards shows an image drawn from that one texture. When nothing matches, the new
// target is freed again and the globals read as none.
void CreateRotorTexture() {
    RotorAngle = 0.0f;
    FreeRotorTexture();
    if (!g_Device) return;
    if (FAILED(g_Device->CreateTexture(kRotorTextureSize, kRotorTextureSize, kRotorTextureLevels,
                                       D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       &RotorTexture)))
        RotorTexture = nullptr;
    if (!RotorTexture) return;
    for (UINT level = 0; level < kRotorTextureLevels; ++level) {
        RotorSurfaces[level] = nullptr;
        // Each fetched surface carries its own reference, which FreeRotorTexture releases.
        RotorTexture->GetSurfaceLevel(level, &RotorSurfaces[level]);
    }
    bool replaced = false;
    {
        auto lock = LockObjectPool();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot) {
            MoxObject* object = ObjectPool[slot];
            if (!object) continue;
            for (MoxMaterial& material : object->materials) {
                if (!IsRotorMaterial(material)) continue;
                if (!RotorSavedTexture) {
                    RotorSavedTexture = material.texture;
                    RotorSavedTexture->AddRef();
                }
                material.texture->Release();
                material.texture = RotorTexture;
                RotorTexture->AddRef();
                replaced = true;
            }
        }
    }
    if (!replaced) FreeRotorTexture();
}

// The angle advances by ten radians per second of frame time and wraps at 2π. Each level is
// covered by one full-size quad whose texture corners are the unit square rotated about (0.5, 0.5)
// by the angle; coordinates outside the source are clamped to its edge texels. At angle 0 (c =
// 0.5, s = 0), the screen corners (0,0), (w,0), (w,w) and (0,w) sample (0,1), (1,1), (1,0) and
// (0,0), which is the source flipped vertically.
void UpdateRotorTexture() {
    if (!g_Device || !RotorTexture || !RotorSavedTexture) return;
    RotorAngle = std::fmod(RotorAngle + FrameTime * 10.0f, kTwoPi);
    const float c = 0.5f * std::cos(kTwoPi - RotorAngle);
    const float s = 0.5f * std::sin(kTwoPi - RotorAngle);

    IDirect3DSurface8* savedTarget = nullptr;
    IDirect3DSurface8* savedDepth = nullptr;
    // Both Get calls add a reference; the references are released after the target is restored.
    g_Device->GetRenderTarget(&savedTarget);
    g_Device->GetDepthStencilSurface(&savedDepth);
    g_Device->SetTexture(0, RotorSavedTexture);
    g_Device->SetPixelShader(0);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetVertexShader(kRotorFvf);
    UINT size = kRotorTextureSize;
    // The size halves with each level, giving 128, 64, 32 and 16 for the four levels; a level
    // whose surface could not be fetched is skipped.
    for (UINT level = 0; level < kRotorTextureLevels; ++level, size >>= 1) {
        if (!RotorSurfaces[level]) continue;
        const float w = float(size);
        const RotorVertex quad[4] = {
            {0, 0, 0, 1, s - c + 0.5f, s + c + 0.5f},
            {w, 0, 0, 1, s + c + 0.5f, c - s + 0.5f},
            {w, w, 0, 1, c - s + 0.5f, 0.5f - s - c},
            {0, w, 0, 1, 0.5f - s - c, s - c + 0.5f},
        };
        // No depth surface is bound, because the depth test is off for this draw.
        g_Device->SetRenderTarget(RotorSurfaces[level], nullptr);
        const D3DVIEWPORT8 viewport = {0, 0, size, size, 0.0f, 1.0f};
        g_Device->SetViewport(&viewport);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(RotorVertex));
    }
    g_Device->SetRenderTarget(savedTarget, savedDepth);
    SafeRelease(savedTarget);
    SafeRelease(savedDepth);
    if (g_CurrentView) g_Device->SetViewport(&g_CurrentView->Viewport);
    // Fog and the depth test are switched back on, not restored to the values they had before.
    g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

// Each material still holding the target gets the saved texture back with a reference of its own,
// and the target loses the reference that material held. FreeRotorTexture then drops the module's
// own references.
void RestoreRotorTextures() {
    if (RotorTexture && RotorSavedTexture) {
        auto lock = LockObjectPool();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot) {
            MoxObject* object = ObjectPool[slot];
            if (!object) continue;
            for (MoxMaterial& material : object->materials) {
                if (material.texture != RotorTexture) continue;
                material.texture = RotorSavedTexture;
                RotorSavedTexture->AddRef();
                RotorTexture->Release();
            }
        }
    }
    FreeRotorTexture();
}

// Releases the saved texture, the level surfaces and the target in that order, clearing each
// pointer so that later checks see none.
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
