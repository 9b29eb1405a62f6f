// The cars' flat ground shadows: a textured quad under each drawn car, in the plane of its wheels' contact
// points.
#include "engine/Direct3DDevice.h"
#include "engine/Vec3.h"
#include "engine/ObjectPool.h"
#include "race/state/CarRecord.h"
#include "race/car/CarDraw.h"
#include "race/state/RaceState.h"

#include <cmath>
#include <cstdint>

namespace {

struct ShadowVertex {
    float x, y, z;
    float u, v;
};
constexpr DWORD kShadowFvf = D3DFVF_XYZ | D3DFVF_TEX1;
// Four triangles fanning out from the centre vertex 0.
constexpr uint16_t kShadowIndices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};

// Scales v to unit length; false (v unchanged) when it is shorter than the limit or not a number.
bool Normalise(float* v, float limit) {
    const float length = Length3(v);
    if (!(length >= limit)) return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return true;
}

} // namespace

void DrawCarShadow(CarRecord& car, float strength) {
    if (!(strength > 0.0f) || !(car.Flags & kCarWheelContactBits) || car.BodyObject < 0 ||
        car.BodyObject >= kObjectPoolSize || !g_Device)
        return;
    const MoxObject* body = ObjectPool[car.BodyObject];
    if (!body) return;
    const float(*c)[3] = car.ContactPoints;
    const float* o = car.Orientation;
    float up[3];
    Column3(o, 1, up);
    // The plane's normal from the diagonals, on the car's up side; the car's up axis when they are parallel.
    float d1[3], d2[3], n[3];
    for (int k = 0; k < 3; ++k) {
        d1[k] = c[3][k] - c[0][k];
        d2[k] = c[2][k] - c[1][k];
    }
    Cross3(d1, d2, n);
    if (!Normalise(n, 0.0001f))
        for (int k = 0; k < 3; ++k)
            n[k] = up[k];
    if (Dot3(n, up) < 0.0f)
        for (float& v : n)
            v = -v;
    // The car's side axis without its part along the normal; the forward axis completes the frame.
    float side[3];
    Column3(o, 0, side);
    const float along = Dot3(side, n);
    for (int k = 0; k < 3; ++k)
        side[k] -= along * n[k];
    if (!Normalise(side, 0.0001f)) return;
    float forward[3];
    Cross3(side, n, forward);
    float centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = (c[0][k] + c[1][k] + c[2][k] + c[3][k]) * 0.25f + 0.1f * n[k];

    const float midZ = (body->boxMin[2] + body->boxMax[2]) * 0.5f;
    const float xs[4] = {body->boxMin[0], body->boxMax[0], body->boxMax[0], body->boxMin[0]};
    const float zs[4] = {body->boxMax[2], body->boxMax[2], body->boxMin[2], body->boxMin[2]};
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ShadowVertex v[5];
    v[0] = {centre[0], centre[1], centre[2], 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        const float a = xs[i], b = zs[i] - midZ;
        v[i + 1] = {centre[0] + side[0] * a + forward[0] * b, centre[1] + side[1] * a + forward[1] * b,
                    centre[2] + side[2] * a + forward[2] * b, us[i], vs[i]};
    }

    // Texture alpha times the factor's alpha, blended over the ground without writing depth.
    const float clamped = strength < 1.0f ? strength : 1.0f;
    const uint32_t alpha = uint32_t(clamped * 216.75f);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    g_Device->SetTransform(D3DTS_WORLD, &identity);
    g_Device->SetVertexShader(kShadowFvf);
    g_Device->SetPixelShader(0);
    g_Device->SetTexture(0, g_TexCarShadow);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    g_Device->SetRenderState(D3DRS_TEXTUREFACTOR, alpha << 24);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 5, 4, kShadowIndices, D3DFMT_INDEX16, v,
                                     sizeof(ShadowVertex));
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
}

void DrawCarShadows() {
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i)
        if (Cars[i].DrawnFlag >= 0) DrawCarShadow(Cars[i], 1.0f);
}
