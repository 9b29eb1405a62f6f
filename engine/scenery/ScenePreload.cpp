/*
 * Forces resources into video memory by drawing with each of them once. TouchTexture and
 * TouchVertexBuffer each set just enough fixed-function state to draw a single triangle.
 * TouchSceneResources opens the scene and sets the current view's matrices. It then touches the
 * loaded textures, the billboard textures, each pool object's textures and buffer, and the scenery
 * slots. PreloadSceneResources first evicts the managed resources, so every touch loads them
 * again.
 */
#include "engine/scenery/ScenePreload.h"

#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/Scenario.h"

namespace {

// Laid out in the order of the XYZRHW, DIFFUSE, SPECULAR and TEX1 format: eight 4-byte values,
// hence 32 bytes.
struct TouchVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
static_assert(sizeof(TouchVertex) == 32);

} // namespace

void TouchTexture(IDirect3DBaseTexture8* texture) {
    if (!texture || !g_Device) return;
    // These are pre-transformed screen coordinates: one triangle at pixels (10,10), (100,10) and
    // (10,100), with u and v spanning a corner of the texture.
    const TouchVertex v[3] = {{10, 10, 0, 1, 0xFF808080u, 0x40404040u, 0, 0},
                              {100, 10, 0, 1, 0xFF808080u, 0x40404040u, 1, 0},
                              {10, 100, 0, 1, 0xFF808080u, 0x40404040u, 0, 1}};
    g_Device->SetPixelShader(0);
    g_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetTexture(0, texture);
    // Colour comes from the texture and alpha from the vertex colour; stage 1 is disabled so
    // nothing else is sampled.
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TouchVertex));
}

void TouchVertexBuffer(IDirect3DVertexBuffer8* buffer, UINT stride, DWORD vertexFormat) {
    if (!buffer || !g_Device) return;
    g_Device->SetStreamSource(0, buffer, stride);
    g_Device->SetVertexShader(vertexFormat);
    g_Device->SetPixelShader(0);
    // Colour and alpha come from the vertex diffuse alone; the font texture is bound to stage 0
    // but is not read for colour.
    g_Device->SetTexture(0, g_TexFont1);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Draws vertices 0 to 2, so the buffer must hold at least three vertices.
    g_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
}

void TouchSceneResources() {
    if (!g_Device) return;
    BeginSceneOnce();
    if (g_CurrentView) SetCameraMatrices(*g_CurrentView);
    for (int32_t i = 0; i < LoadedTextureCount && i < kMaxLoadedTextures; ++i)
        TouchTexture(LoadedTextures[i]);
    for (const ObjPosBB& bb : ObjPosBBs)
        TouchTexture(bb.texture);
    {
        // Each pass over the pool holds its own lock; the first lock ends with its block, before
        // the scenery slots are touched.
        const auto lock = LockObjectPool();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            if (const MoxObject* object = ObjectPool[slot])
                for (const MoxMaterial& material : object->materials)
                    TouchTexture(material.texture);
    }
    // A slot whose buffer could not be made at load has nothing to touch.
    for (int slot = 0; slot < kSceneryVertexSlots; ++slot)
        if (SceneryVertexCount[slot] > 0)
            TouchVertexBuffer(SceneryVertexBuffer[slot], sizeof(MyVtxStructE), kSceneryVertexFvf);
    const auto lock = LockObjectPool();
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        if (const MoxObject* object = ObjectPool[slot])
            TouchVertexBuffer(object->vertexBuffer, kMoxVertexSize, kMoxFvf);
}

void PreloadSceneResources() {
    // A discard of 0 bytes asks the resource manager to evict all managed resources.
    if (g_Device) g_Device->ResourceManagerDiscardBytes(0);
    TouchSceneResources();
}
