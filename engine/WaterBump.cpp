/*
 * Keeps a small animated bump texture: CreateWaterBump loads the source image, makes a
 * render-target texture and keeps one surface per level; UpdateWaterBump scrolls two offset pairs
 * on each call and, when needed, redraws every level by blending the source with itself at the two
 * offsets; ReleaseWaterBump frees all of it. The globals are shared with the scenery, which reads
 * the texture and sets g_WaterBumpShown. Update does nothing until Create has made both the source
 * and the texture.
 */
#include "engine/WaterBump.h"

#include "engine/Direct3DDevice.h"
#include "engine/PtxTexture.h"
#include "engine/RenderView.h"
#include "race/RaceServices.h"

IDirect3DTexture8* g_WaterBumpSource = nullptr;
IDirect3DTexture8* g_WaterBumpTexture = nullptr;
// Six slots, of which only the first kWaterBumpLevels are filled and used.
IDirect3DSurface8* g_WaterBumpSurfaces[6] = {};
float g_WaterBumpS0 = 0, g_WaterBumpT0 = 0, g_WaterBumpS1 = 0, g_WaterBumpT1 = 0;
bool g_WaterBumpShown = false;

namespace {

// The texture has not been drawn since it was made.
bool g_WaterBumpBlank = true;

// Pre-transformed vertex with two texture coordinate pairs (FVF 0x2C4, 40 bytes).
struct BumpVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
};
static_assert(sizeof(BumpVertex) == 40);
// BumpVertex's layout must match this vertex format.
constexpr DWORD kBumpFVF = 0x2C4;

// Wrap addressing lets the ever-growing offsets tile the source instead of smearing its edge.
void SetLayerStage(DWORD stage) {
    g_Device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(stage, D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_POINT);
}

} // namespace

void CreateWaterBump() {
    if (!g_Device) return;
    g_WaterBumpSource = LoadTexture("stdstuff\\wasserbump.tga", nullptr);
    if (!g_WaterBumpSource) return;
    g_WaterBumpTexture = nullptr;
    // Both a success code and a non-null texture are required before its levels are fetched.
    if (SUCCEEDED(g_Device->CreateTexture(kWaterBumpSize, kWaterBumpSize, kWaterBumpLevels,
                                          D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                          &g_WaterBumpTexture)) &&
        g_WaterBumpTexture) {
        for (UINT level = 0; level < kWaterBumpLevels; ++level) {
            // Nulled first, so a failed fetch leaves a null surface that UpdateWaterBump skips.
            g_WaterBumpSurfaces[level] = nullptr;
            g_WaterBumpTexture->GetSurfaceLevel(level, &g_WaterBumpSurfaces[level]);
        }
    } else {
        g_WaterBumpTexture = nullptr;
    }
    // Zero offsets and the blank flag make the next update draw from a known start.
    g_WaterBumpS0 = g_WaterBumpT0 = g_WaterBumpS1 = g_WaterBumpT1 = 0;
    g_WaterBumpBlank = true;
}

void ReleaseWaterBump() {
    for (IDirect3DSurface8*& surface : g_WaterBumpSurfaces) {
        SafeRelease(surface);
        surface = nullptr;
    }
    // The level surfaces are released before the texture they belong to.
    SafeRelease(g_WaterBumpTexture);
    g_WaterBumpTexture = nullptr;
    SafeRelease(g_WaterBumpSource);
    g_WaterBumpSource = nullptr;
}

void UpdateWaterBump() {
    if (!g_Device || !g_WaterBumpSource || !g_WaterBumpTexture) return;
    const float dt = FrameTime;
    // The offsets grow without bound with frame time; at 0.02 s a frame the first layer moves
    // 0.002 along s per frame, the second layer more slowly.
    g_WaterBumpS0 += dt * 0.1f;
    g_WaterBumpT0 += dt * 0.117f;
    g_WaterBumpS1 += dt * 0.053f;
    g_WaterBumpT1 += dt * 0.0573f;
    // Four render passes of a texture nobody looks at would cost every frame of a scene without water.
    if (!g_WaterBumpShown && !g_WaterBumpBlank) return;
    // Cleared, so the scenery has to set it again in a frame that shows water for the next update
    // to redraw.
    g_WaterBumpShown = false;
    g_WaterBumpBlank = false;

    IDirect3DSurface8* savedTarget = nullptr;
    IDirect3DSurface8* savedDepth = nullptr;
    // Both Get calls return referenced surfaces; they are restored and released after the levels
    // are drawn.
    g_Device->GetRenderTarget(&savedTarget);
    g_Device->GetDepthStencilSurface(&savedDepth);

    g_Device->SetTexture(0, g_WaterBumpSource);
    g_Device->SetTexture(1, g_WaterBumpSource);
    g_Device->SetPixelShader(0);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // Stage 1 mixes the second layer with the first by the alpha of the texture factor set below.
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    g_Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_BLENDFACTORALPHA);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    g_Device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_Device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80808080u);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    SetLayerStage(0);
    SetLayerStage(1);
    g_Device->SetVertexShader(kBumpFVF);

    UINT size = kWaterBumpSize;
    // Each level is drawn at its own size, 128, 64, 32 and 16, with the same one-tile coordinates,
    // so every mip level shows the same pattern.
    for (UINT level = 0; level < kWaterBumpLevels; ++level, size >>= 1) {
        if (!g_WaterBumpSurfaces[level]) continue;
        const float s = static_cast<float>(size);
        const BumpVertex quad[4] = {
            {0, 0, 0, 1, 0, 0, g_WaterBumpS0, g_WaterBumpT0, g_WaterBumpS1, g_WaterBumpT1},
            {s, 0, 0, 1, 0, 0, g_WaterBumpS0 + 1, g_WaterBumpT0, g_WaterBumpS1 + 1, g_WaterBumpT1},
            {s, s, 0, 1, 0, 0, g_WaterBumpS0 + 1, g_WaterBumpT0 + 1, g_WaterBumpS1 + 1, g_WaterBumpT1 + 1},
            {0, s, 0, 1, 0, 0, g_WaterBumpS0, g_WaterBumpT0 + 1, g_WaterBumpS1, g_WaterBumpT1 + 1},
        };
        // No depth buffer for the level, which suits the depth test being off.
        g_Device->SetRenderTarget(g_WaterBumpSurfaces[level], nullptr);
        const D3DVIEWPORT8 viewport = {0, 0, size, size, 0.0f, 1.0f};
        g_Device->SetViewport(&viewport);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(BumpVertex));
    }

    g_Device->SetRenderTarget(savedTarget, savedDepth);
    SafeRelease(savedTarget);
    SafeRelease(savedDepth);
    // Fog and depth are turned on afterwards regardless of their state before the update.
    if (g_CurrentView) g_Device->SetViewport(&g_CurrentView->Viewport);
    g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
}
