/*
 * Sets the Direct3D fixed-function texture stages for each kind of scenery chunk. Each set-up
 * writes colour and alpha operations for stage 0 upward through Stage, then disables the following
 * stage with Off so the cascade ends there. The environment-map and water set-ups also write the
 * texture factor their stages read. With no device, every function returns without touching any
 * state.
 */
#include "engine/scenery/TextureCombiners.h"

#include "engine/Direct3DDevice.h"
#include "engine/scenery/Weather.h"

namespace {

// The alpha arguments default to texture and diffuse, the pair most stages use.
void Stage(DWORD stage, DWORD colourOp, DWORD colour1, DWORD colour2, DWORD alphaOp,
           DWORD alpha1 = D3DTA_TEXTURE, DWORD alpha2 = D3DTA_DIFFUSE) {
    g_Device->SetTextureStageState(stage, D3DTSS_COLOROP, colourOp);
    g_Device->SetTextureStageState(stage, D3DTSS_COLORARG1, colour1);
    g_Device->SetTextureStageState(stage, D3DTSS_COLORARG2, colour2);
    g_Device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
    g_Device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alpha1);
    g_Device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, alpha2);
}

void Off(DWORD stage) {
    g_Device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

} // namespace

void SetTerrainCombiner() {
    if (!g_Device) return;
    // Stage 0 passes the first texture's colour and alpha through unchanged.
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1);
    Stage(1, D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE);
    Stage(2, D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_DISABLE);
    // Disabling stage 3 stops any stage left enabled by an earlier set-up from applying to
    // terrain.
    Off(3);
}

void SetSingleTextureCombiner() {
    if (!g_Device) return;
    Stage(0, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1);
    Off(1);
}

void SetEnvMapCombiner() {
    if (!g_Device) return;
    // Stage 0 alpha is the texture alpha scaled by the texture factor. That product then drives
    // stage 1's blend of the environment map.
    Stage(0, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
    Stage(1, D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE);
    Off(2);
    // Each channel of the factor is 0x60 of 0xFF, so the map's blend weight is at most about 0.38.
    g_Device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x60606060u);
}

void SetWaterCombiner() {
    if (!g_Device) return;
    Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, D3DTOP_MODULATE);
    // Stage 1 multiplies the water colour by the texture factor and doubles it, so the factor set
    // below acts as the tint.
    Stage(1, D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_DISABLE);
    Off(2);
    // The tint depends on NightFlag.
    g_Device->SetRenderState(D3DRS_TEXTUREFACTOR, NightFlag ? 0x80A0C0u : 0x90B0FFu);
}
