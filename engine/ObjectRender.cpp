/*
 * Draws pool objects through the fixed-function pipeline. BeginObjectRender sets the lights, the
 * shared material, fog, the alpha-test reference and the stage-1 reflection cube map, and marks
 * every state cache unknown. DrawObject then culls the object, binds its buffers and world matrix
 * and draws its parts in two passes, and DrawPart sets texture, stages, addressing, material,
 * texture factor and blending for each material. Most states are sent only when they differ from
 * the cached value, so other drawing between objects must be followed by
 * InvalidateObjectRenderCache. EndObjectRender puts back wrap addressing, filtering, opaque
 * blending and unlit drawing.
 */
#include "engine/ObjectRender.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"

#include <algorithm>
#include <cstring>

// DrawPart adds each drawn part's triangle count; culled objects and parts skipped for a missing
// texture add nothing.
int32_t FrameTriangleCount = 0;

namespace {

// The one material kept on the device for all objects. A diffuse alpha of -1 stands for unknown:
// DrawPart compares its alpha against it, so the first part of each object always calls
// SetMaterial, which also sends the ambient that DrawVariant stored without sending.
D3DMATERIAL8 g_ObjectMaterial{};
// Light 0, enabled for the whole object pass; afterwards only its diffuse colour changes, through
// SetObjectLights.
D3DLIGHT8 g_SunLight{};
// Light 1, a point light moved and switched on and off by SetObjectLights; BeginObjectRender sets
// it up but does not enable it.
D3DLIGHT8 g_LampLight{};

// State caches: a state is set only when it changes. -1: not yet set.
float g_SunIntensity = 1.0f;
int32_t g_NormalizeCache = -1;
int32_t g_AddressCache = -1;
int32_t g_StageKeyCache = -1;
int32_t g_BlendCache = -1;
// Whether SetObjectLights last enabled light 1, so LightEnable is called only when the lamp
// appears or disappears.
uint8_t g_LampEnabled = 0;

// Differs from every variant B key (modes 0..2 with or without the reflect bit, that is 0..2 and
// 8..10), so switching between variants always redoes the stage setup.
constexpr int32_t kStageKeyVariantA = 0x65;
// Added to variant B's mode when the material reflects; key & 7 gives the mode back, so 9 is
// textured with reflection.
constexpr int32_t kStageKeyReflect = 8;
// Variant B's stage-0 modes.
constexpr int32_t kStageUntextured = 0;
constexpr int32_t kStageTextured = 1;
constexpr int32_t kStageAlphaBlend = 2;

// Row-major identity, used for the world reset in EndObjectRender and as the camera frame when
// there is no view.
constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Alpha defaults to 0; callers that must keep an alpha pass the old one.
D3DCOLORVALUE Colour(float r, float g, float b, float a = 0.0f) {
    return {r, g, b, a};
}

void SetWorld(float x, float y, float z, float scale, const float* orientation) {
    D3DMATRIX world;
    BuildWorldMatrix(&world.m[0][0], x, y, z, scale, orientation);
    g_Device->SetTransform(D3DTS_WORLD, &world);
}

void Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    g_Device->SetTextureStageState(stage, type, value);
}

void StageColour(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) {
    Stage(stage, D3DTSS_COLOROP, op);
    Stage(stage, D3DTSS_COLORARG1, arg1);
    Stage(stage, D3DTSS_COLORARG2, arg2);
}

void StageAlpha(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) {
    Stage(stage, D3DTSS_ALPHAOP, op);
    Stage(stage, D3DTSS_ALPHAARG1, arg1);
    Stage(stage, D3DTSS_ALPHAARG2, arg2);
}

// Variant A: lit colour = 2 x texture x material colour. Variant B by mode, with the cube map added on
// stage 1 where the material reflects.
void ApplyStageSetup(int32_t key) {
    const bool variantA = key == kStageKeyVariantA;
    // Variant A always takes the textured stage-0 setup; an untextured variant A part has the
    // white texture bound by DrawPart, so texture x factor is just the factor.
    const int32_t mode = variantA ? kStageTextured : (key & 7);
    if (mode == kStageTextured) {
        // Colour is texture x texture factor, which carries the material colours from
        // TextureFactor; alpha is texture x the lit diffuse alpha, which carries the material's
        // alpha.
        StageColour(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
        StageAlpha(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    } else if (mode == kStageAlphaBlend) {
        // Colour blends from the factor to the texture by the texture's alpha; the drawn alpha is
        // the lit diffuse alpha alone.
        StageColour(0, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR);
        Stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        Stage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    } else {
        // Untextured: the factor colour and the lit diffuse alpha, with no texture read.
        Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Stage(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        Stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        Stage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }
    if (variantA) {
        StageColour(1, D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_DIFFUSE);
    } else if (key & kStageKeyReflect) {
        // DIFFUSE + CURRENT x cube map.
        StageColour(1, D3DTOP_MULTIPLYADD, D3DTA_DIFFUSE, D3DTA_CURRENT);
        Stage(1, D3DTSS_COLORARG0, D3DTA_TEXTURE);
    } else {
        // Without reflection the stage-0 result is modulated by the lit diffuse colour once, not
        // doubled.
        StageColour(1, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT);
    }
    // Stage 1 passes stage 0's alpha on, and disabling stage 2 ends the cascade at stage 1.
    Stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Stage(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// Low four bits U, high four bits V: 0 clamp, 1 wrap, 2 mirror; other values leave the mode.
void ApplyAddressModes(uint8_t modes) {
    // Indexed by each nibble: modes 0x21 give U wrap and V mirror, while a nibble of 3 or more
    // leaves that axis as last set.
    static constexpr DWORD kModes[3] = {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR};
    const uint8_t u = modes & 0x0F, v = modes >> 4;
    if (u < 3) Stage(0, D3DTSS_ADDRESSU, kModes[u]);
    if (v < 3) Stage(0, D3DTSS_ADDRESSV, kModes[v]);
}

// Sets alpha blending, alpha testing, the blend factors and depth writing from the material's
// blend mode. The blended rows do not write depth; the alpha-tested row relies on the function and
// reference set in BeginObjectRender.
void ApplyBlendMode(int32_t mode) {
    struct Blend {
        DWORD blend, test, source, destination, zWrite;
    };
    static constexpr Blend kTable[5] = {
        {FALSE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE},             // opaque
        {TRUE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE}, // blended
        {TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, FALSE},      // pre-multiplied
        {TRUE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, FALSE},         // additive
        {FALSE, TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE}};             // alpha-tested (0x80, >=)
    // An out-of-range mode keeps the previous blend state, though DrawPart still caches the value.
    if (mode < 0 || mode > 4) return;
    const Blend& b = kTable[mode];
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, b.blend);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, b.test);
    g_Device->SetRenderState(D3DRS_SRCBLEND, b.source);
    g_Device->SetRenderState(D3DRS_DESTBLEND, b.destination);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, b.zWrite);
}

// Packs red, green and blue into bits 23..16, 15..8 and 7..0 with alpha 0, each truncated and
// clamped to 255. For diffuse 0.5 and specular2 0.2 a channel is (0.5 + 0.2) x 255 = 178 in
// variant A, and 0.2 x 255 + 0.5 x 423.3 = 262.65, clamped to 255, in variant B.
DWORD TextureFactor(const float* diffuse, const float* specular2, bool variantB) {
    DWORD factor = 0;
    for (int c = 0; c < 3; ++c) {
        const float value =
            variantB ? specular2[c] * 255.0f + diffuse[c] * 423.3f : (diffuse[c] + specular2[c]) * 255.0f;
        factor = factor << 8 | DWORD(std::min(int32_t(value), 255));
    }
    return factor;
}

// True when the bounding sphere lies wholly behind any view plane, tested with the offset from the
// camera (a plane distance of -6 culls a radius-5 object, -4 does not), or when its centre is
// beyond kObjectDrawDistance; with no current view everything is culled.
bool Culled(const MoxObject& object, float x, float y, float z) {
    if (!g_CurrentView) return true;
    const float* camera = g_CurrentView->Camera.Position;
    const float d[3] = {x - camera[0], y - camera[1], z - camera[2]};
    for (const float* n : g_CurrentView->Planes)
        if (Dot3(n, d) < -object.radius) return true;
    return Dot3(d, d) > kObjectDrawDistance * kObjectDrawDistance;
}

void DrawPart(const MoxObject& object, const MoxPart& part, bool variantB, float sun,
              const float* lampPosition) {
    const MoxMaterial& m = object.materials[size_t(part.material)];
    IDirect3DBaseTexture8* texture = nullptr;
    bool ownTexture = false;
    int32_t key = kStageKeyVariantA;
    // Mode 0 is untextured: variant A binds the white texture so the textured stage setup still
    // works, variant B binds none. Any other mode needs a loaded texture, else the part is skipped
    // and not counted; modes 1 and 2 are textured, higher ones use the alpha-blend setup.
    if (m.textureMode == 0) {
        texture = variantB ? nullptr : g_TexWhite;
        key = kStageUntextured;
    } else {
        if (!m.texture) return;
        texture = m.texture;
        ownTexture = true;
        key = m.textureMode <= 2 ? kStageTextured : kStageAlphaBlend;
    }
    if (variantB) {
        // Only the low byte of reflect is tested.
        if (m.reflect & 0xFF) key += kStageKeyReflect;
    } else {
        // Variant A ignores the material's mode and uses one stage setup for all its parts.
        key = kStageKeyVariantA;
    }
    g_Device->SetTexture(0, texture);
    // Addressing is applied only for the material's own texture; the white texture keeps whatever
    // modes were last set.
    if (ownTexture && m.texFlags[0] != g_AddressCache) {
        g_AddressCache = m.texFlags[0];
        ApplyAddressModes(m.texFlags[0]);
    }
    if (key != g_StageKeyCache) {
        g_StageKeyCache = key;
        ApplyStageSetup(key);
    }

    float diffuse[4], specular2[4], ambient[4];
    ColorToFloats(int32_t(m.diffuse), diffuse);
    ColorToFloats(int32_t(m.specular2), specular2);
    ColorToFloats(int32_t(m.ambient), ambient);
    // Blend mode 0 is drawn fully opaque whatever the transparency; otherwise transparency 0.25
    // gives alpha 0.75.
    const float alpha = m.blendMode == 0 ? 1.0f : 1.0f - m.transparency;
    // The material's ambient colour becomes the emissive colour, at full strength for variant B
    // and 0.6 for variant A.
    const float emissive = variantB ? 1.0f : 0.6f;
    // Called per part with the same values; its own caching keeps repeats from reaching the
    // device.
    SetObjectLights(sun, lampPosition);
    D3DCOLORVALUE& e = g_ObjectMaterial.Emissive;
    // SetMaterial only when alpha or emissive changed; the -1 alpha left by DrawVariant or
    // InvalidateObjectRenderCache makes the first comparison differ.
    if (g_ObjectMaterial.Diffuse.a != alpha || e.r != ambient[0] * emissive || e.g != ambient[1] * emissive ||
        e.b != ambient[2] * emissive) {
        g_ObjectMaterial.Diffuse.a = alpha;
        e = Colour(ambient[0] * emissive, ambient[1] * emissive, ambient[2] * emissive, e.a);
        g_Device->SetMaterial(&g_ObjectMaterial);
    }
    // Set for every part, uncached.
    g_Device->SetRenderState(D3DRS_TEXTUREFACTOR, TextureFactor(diffuse, specular2, variantB));
    if (m.blendMode != g_BlendCache) {
        g_BlendCache = m.blendMode;
        ApplyBlendMode(m.blendMode);
    }
    // The vertex range is inclusive, so a part over vertices 20..35 with first triangle 10 and 4
    // triangles draws from index 30 with 16 vertices and 4 primitives.
    g_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, UINT(part.firstVertex),
                                   UINT(part.lastVertex - part.firstVertex + 1), UINT(3 * part.firstTriangle),
                                   UINT(part.triangleCount));
    FrameTriangleCount += part.triangleCount;
}

void DrawVariant(bool variantB, float x, float y, float z, float scale, const float* orientation,
                 int32_t slot, float shade, const float* lampPosition) {
    const MoxObject* object = PoolObject(slot);
    if (!object || Culled(*object, x, y, z)) return;
    // Shade dims the sun less at night: shade 1 gives 0.6 at night and 0.3 by day, shade 0 gives
    // 1.
    const float sun = NightFlag ? 1.0f - shade * 0.4f : 1.0f - shade * 0.7f;
    g_Device->SetIndices(object->indexBuffer, 0);
    g_Device->SetStreamSource(0, object->vertexBuffer, kMoxVertexSize);
    g_Device->SetVertexShader(kMoxFvf);
    // A scaled world matrix scales normals too, so normalising is on exactly when scale is not 1.
    const int32_t normalize = scale != 1.0f ? 1 : 0;
    if (normalize != g_NormalizeCache) {
        g_NormalizeCache = normalize;
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, DWORD(normalize));
    }
    SetWorld(x, y, z, scale, orientation);
    // Variant B takes full ambient, variant A 0.6; this is only stored, and reaches the device
    // with the first part's SetMaterial.
    const float ambient = variantB ? 1.0f : 0.6f;
    g_ObjectMaterial.Ambient = Colour(ambient, ambient, ambient, g_ObjectMaterial.Ambient.a);
    g_ObjectMaterial.Diffuse.a = -1.0f;
    // Opaque and alpha-tested parts first, blended ones over them.
    for (int pass = 0; pass < 2; ++pass)
        for (const MoxPart& part : object->parts) {
            const uint8_t blend = object->materials[size_t(part.material)].blendMode;
            // Blend modes 0 and 4 write depth and go in pass 0, all others in pass 1, so blended
            // parts are drawn over the depth of the solid ones; parts keep their order within a
            // pass.
            const bool firstPass = blend == 0 || blend == 4;
            if (firstPass == (pass == 0)) DrawPart(*object, part, variantB, sun, lampPosition);
        }
}

} // namespace

// The caches go back to unknown since other code may have changed these states; the sun intensity
// cache is 1 because the sun diffuse set below equals SetObjectLights' colour at intensity 1.
void BeginObjectRender() {
    g_SunIntensity = 1.0f;
    g_NormalizeCache = g_AddressCache = g_StageKeyCache = g_BlendCache = -1;
    g_LampEnabled = 0;

    g_Device->SetPixelShader(0);
    g_Device->SetVertexShader(kMoxFvf);
    g_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    g_Device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    // Exponential-squared vertex fog with table fog off; fog itself is not switched on here.
    g_Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP2);
    g_Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);

    // A grey 0.6 material with specular power 5, though specular lighting is turned off below.
    g_ObjectMaterial = D3DMATERIAL8{};
    g_ObjectMaterial.Diffuse = g_ObjectMaterial.Ambient = g_ObjectMaterial.Specular =
        Colour(0.6f, 0.6f, 0.6f);
    g_ObjectMaterial.Power = 5.0f;
    g_Device->SetMaterial(&g_ObjectMaterial);

    g_SunLight = D3DLIGHT8{};
    g_SunLight.Type = D3DLIGHT_DIRECTIONAL;
    // Night colours are the day colours x 0.3, matching the factor in SetObjectLights.
    g_SunLight.Diffuse = NightFlag ? Colour(0.3f, 0.285f, 0.27f) : Colour(1.0f, 0.95f, 0.9f);
    g_SunLight.Specular = Colour(1.0f, 1.0f, 1.0f);
    g_SunLight.Ambient = NightFlag ? Colour(0.31f, 0.33f, 0.35f) : Colour(0.16f, 0.18f, 0.2f);
    float sun[3];
    SunDirection.Get(sun);
    // The light shines away from the sun; SunDirection's second and third components are exchanged
    // into the device's y and z.
    g_SunLight.Direction = {-sun[0], -sun[2], -sun[1]};
    g_SunLight.Range = 100000.0f;
    g_SunLight.Falloff = 1.0f;
    g_SunLight.Attenuation0 = g_SunLight.Attenuation1 = g_SunLight.Attenuation2 = 1.0f;
    g_Device->SetLight(0, &g_SunLight);
    g_Device->LightEnable(0, TRUE);

    // All lighting colours come from g_ObjectMaterial, none from vertices.
    g_Device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    g_Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    g_Device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    g_Device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    g_Device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);

    g_LampLight = D3DLIGHT8{};
    g_LampLight.Type = D3DLIGHT_POINT;
    g_LampLight.Diffuse = Colour(12.0f, 12.0f, 12.0f);
    g_LampLight.Specular = Colour(1.0f, 1.0f, 1.0f);
    g_LampLight.Range = 800.0f;
    g_LampLight.Falloff = 1.0f;
    // With only quadratic attenuation the lamp's 12 is divided by d² / 300: at 60 units it gives
    // 1, at 120 a quarter, and beyond the 800 range nothing.
    g_LampLight.Attenuation2 = 0.0033333334f;
    g_Device->SetLight(1, &g_LampLight);

    // Stage 1: the object cube map, looked up with the camera-space reflection vector turned back into
    // world directions by the inverse camera rotation.
    g_Device->SetTexture(1, g_CubeObject);
    Stage(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    Stage(1, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    Stage(1, D3DTSS_ADDRESSW, D3DTADDRESS_CLAMP);
    Stage(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    Stage(1, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    Stage(1, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    Stage(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    Stage(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    // The frame's axes as rows: camera space to world space.
    D3DMATRIX inverse;
    // Without a view the texture transform is the identity.
    Matrix3To4(&inverse.m[0][0], g_CurrentView ? g_CurrentView->Camera.Frame : kIdentity3);
    g_Device->SetTransform(D3DTS_TEXTURE1, &inverse);
}

// Sun diffuse is (1, 0.95, 0.9) x intensity, x 0.3 at night, so intensity 0.3 by day gives (0.3,
// 0.285, 0.27). Light 0 is re-sent only when the intensity changes, the lamp only when it moves,
// and light 1 is switched only on a change.
void SetObjectLights(float intensity, const float* lampPosition) {
    if (intensity != g_SunIntensity) {
        g_SunIntensity = intensity;
        const float k = NightFlag ? 0.3f : 1.0f;
        g_SunLight.Diffuse = Colour(intensity * k, 0.95f * intensity * k, 0.9f * intensity * k);
        g_Device->SetLight(0, &g_SunLight);
    }
    if (lampPosition) {
        D3DVECTOR& p = g_LampLight.Position;
        if (p.x != lampPosition[0] || p.y != lampPosition[1] || p.z != lampPosition[2]) {
            p = {lampPosition[0], lampPosition[1], lampPosition[2]};
            g_Device->SetLight(1, &g_LampLight);
        }
        if (!g_LampEnabled) g_Device->LightEnable(1, TRUE);
        g_LampEnabled = 1;
    } else {
        if (g_LampEnabled) g_Device->LightEnable(1, FALSE);
        g_LampEnabled = 0;
    }
}

void ResetObjectMaterial() {
    // Sent at once; caches are untouched, so a later DrawPart compares against these values.
    g_ObjectMaterial.Diffuse.a = 1.0f;
    g_ObjectMaterial.Emissive = Colour(0.0f, 0.0f, 0.0f, g_ObjectMaterial.Emissive.a);
    g_ObjectMaterial.Ambient = Colour(0.6f, 0.6f, 0.6f, g_ObjectMaterial.Ambient.a);
    g_Device->SetMaterial(&g_ObjectMaterial);
}

// Light states are kept: the sun intensity and lamp caches hold their values.
void InvalidateObjectRenderCache() {
    g_NormalizeCache = g_AddressCache = g_StageKeyCache = g_BlendCache = -1;
    g_ObjectMaterial.Diffuse.a = -1.0f;
}

void DrawObject(float x, float y, float z, float scale, const float* orientation, int32_t slot, float shade,
                int32_t unused, const float* lampPosition) {
    // Only the slot is checked here; DrawVariant looks the object up again and does the culling.
    const MoxObject* object = PoolObject(slot);
    if (!object) return;
    if (object->drawVariant)
        DrawObjectVariantB(x, y, z, scale, orientation, slot, shade, unused, lampPosition);
    else
        DrawObjectVariantA(x, y, z, scale, orientation, slot, shade, unused, lampPosition);
}

void DrawObjectVariantA(float x, float y, float z, float scale, const float* orientation, int32_t slot,
                        float shade, int32_t, const float* lampPosition) {
    DrawVariant(false, x, y, z, scale, orientation, slot, shade, lampPosition);
}

void DrawObjectVariantB(float x, float y, float z, float scale, const float* orientation, int32_t slot,
                        float shade, int32_t, const float* lampPosition) {
    DrawVariant(true, x, y, z, scale, orientation, slot, shade, lampPosition);
}

// Restores the states the object pass changed; caches are left for BeginObjectRender to reset, and
// the stage-0 texture stays the last one a part bound.
void EndObjectRender() {
    for (DWORD stage = 1; stage <= 3; ++stage)
        g_Device->SetTexture(stage, nullptr);
    for (DWORD stage = 0; stage <= 1; ++stage) {
        Stage(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        Stage(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        Stage(stage, D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
    }
    Stage(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
    Stage(0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
    Stage(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->LightEnable(0, FALSE);
    g_Device->LightEnable(1, FALSE);
    SetWorld(0.0f, 0.0f, 0.0f, 1.0f, kIdentity3);
    // Stage 1 goes back to texture coordinate set 1 with no texture transform, undoing the
    // cube-map lookup.
    Stage(1, D3DTSS_TEXCOORDINDEX, 1);
    Stage(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    Stage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    Stage(1, D3DTSS_RESULTARG, D3DTA_CURRENT);
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
}
