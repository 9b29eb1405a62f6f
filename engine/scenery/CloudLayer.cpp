/*
 * Draws the cloud plane and the sun flare in screen space. BuildCloudPolygon casts rays through
 * the four viewport corners, keeps those that meet the plane at kCloudHeight within kCloudHorizon,
 * adds points where the viewport's edges cross that horizon distance, and projects each hit into a
 * pretransformed vertex with VertexOfRay. DrawCloudLayer sets the texture stages, draws the
 * polygon as a fan, adds the additive flare when SunFlareRect places it on screen, and then
 * returns stage 1 addressing and fog to the state the caller asks for. It draws only when a cloud
 * texture, a device and a current view exist.
 */
#include "engine/scenery/CloudLayer.h"

#include "engine/Direct3DDevice.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryFrame.h"
#include "engine/scenery/Weather.h"

#include <cmath>

namespace {

// Two coordinate pairs: the cloud texture and the range fog texture.
constexpr DWORD kCloudFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

struct Axes {
    float right[3], up[3], forward[3];
};

Axes AxesOf(const RenderView& view) {
    const float* f = view.Camera.Frame;
    Axes a;
    Column3(f, 0, a.right);
    Column3(f, 1, a.up);
    Column3(f, 2, a.forward);
    return a;
}

// Horizontal length, ignoring height.
float Planar(const float* d) {
    return std::sqrt(d[0] * d[0] + d[2] * d[2]);
}

// The vertex of a ray from the camera that meets the cloud plane (h = cloud height above the camera).
CloudVertex VertexOfRay(const RenderView& view, const Axes& a, const float* ray, float h, uint32_t fog) {
    // t stretches the ray until its height is h; callers pass only rays with a positive y, and o
    // is the offset from the eye to the hit.
    const float t = h / ray[1];
    const float o[3] = {ray[0] * t, h, ray[2] * t};
    const float* eye = view.Camera.Position;
    const float depth = Dot3(o, a.forward);
    // k is the perspective factor, used both for the screen position and as rhw.
    const float k = view.FocalFactor / depth;
    CloudVertex v{};
    v.x = Dot3(o, a.right) * k * view.ScaleX + view.ViewW / 2.0f - 0.5f + view.ViewX;
    // Screen y runs downward, so the up component is subtracted; both axes shift by half a pixel.
    v.y = view.ViewH / 2.0f - 0.5f - Dot3(o, a.up) * k * view.ScaleY + view.ViewY;
    v.z = 1.0f;
    v.rhw = k;
    v.diffuse = fog;
    // The cloud texture repeats every 10000 world units; the fog coordinate is the offset from the
    // eye, with ±60000 mapping to 0 and 1, so o[0] = 60000 gives u1 = 1.
    v.u0 = (eye[0] + o[0]) * 0.0001f;
    v.v0 = (eye[2] + o[2]) * 0.0001f;
    v.u1 = o[0] / 120000.0f + 0.5f;
    v.v1 = o[2] / 120000.0f + 0.5f;
    return v;
}

void SetCloudStates() {
    g_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    g_Device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    for (D3DRENDERSTATETYPE s : {D3DRS_FOGENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE,
                                 D3DRS_SPECULARENABLE, D3DRS_LIGHTING, D3DRS_ZENABLE})
        g_Device->SetRenderState(s, FALSE);
    g_Device->SetTexture(0, CloudTexture);
    g_Device->SetTexture(1, g_TexRangeFog);
    g_Device->SetTexture(2, nullptr);
    g_Device->SetTexture(3, nullptr);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Stage 1 blends the diffuse fog colour over the clouds by the range-fog texture's alpha,
    // fading distant clouds into the fog.
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    g_Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (D3DTEXTURESTAGESTATETYPE s : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV})
        g_Device->SetTextureStageState(0, s, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    for (D3DTEXTURESTAGESTATETYPE s : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV})
        g_Device->SetTextureStageState(1, s, D3DTADDRESS_CLAMP);
    g_Device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    g_Device->SetStreamSource(0, nullptr, 0);
    g_Device->SetVertexShader(kCloudFvf);
    g_Device->SetPixelShader(0);
}

void DrawSunFlare(const RenderView& view) {
    float sun[3];
    SunDirection.Get(sun);
    float r[4];
    if (!SunFlareRect(view, sun, r)) return;
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Additive blending; afterwards blending is turned off and DESTBLEND set back to zero.
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_Device->SetTexture(0, SunFlareTexture);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    const CloudVertex quad[4] = {{r[0], r[1], 0, 1, 0xC0C0C0u, 0, 0, 0, 0, 0},
                                 {r[2], r[1], 0, 1, 0xC0C0C0u, 0, 1, 0, 0, 0},
                                 {r[2], r[3], 0, 1, 0xC0C0C0u, 0, 1, 1, 0, 0},
                                 {r[0], r[3], 0, 1, 0xC0C0C0u, 0, 0, 1, 0, 0}};
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(CloudVertex));
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
}

} // namespace

int32_t BuildCloudPolygon(const RenderView& view, uint32_t fogColour, CloudVertex out[8]) {
    const float h = kCloudHeight - view.Camera.Position[1];
    // From above the cloud plane no ray rises to it.
    if (!(h > 0.0f)) return 0;
    const Axes a = AxesOf(view);
    // Since ScaleX = ViewW / w, halfW is half the width factor in camera units; a zero scale gives
    // a zero extent.
    const float halfW = view.ScaleX != 0.0f ? view.ViewW / view.ScaleX / 2.0f : 0.0f;
    const float halfH = view.ScaleY != 0.0f ? view.ViewH / view.ScaleY / 2.0f : 0.0f;
    // Corners in order top-left, top-right, bottom-right, bottom-left; j walks to the next corner
    // round the rectangle.
    const float signs[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    float rays[4][3];
    bool above[4];
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k)
            rays[i][k] = a.forward[k] * view.FocalFactor + a.right[k] * halfW * signs[i][0] +
                         a.up[k] * halfH * signs[i][1];
        // A corner counts when its ray rises and meets the plane within kCloudHorizon
        // horizontally.
        above[i] = rays[i][1] > 0.0f && Planar(rays[i]) * (h / rays[i][1]) < kCloudHorizon;
    }
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        if (above[i]) out[n++] = VertexOfRay(view, a, rays[i], h, fogColour);
        // Only an edge whose ends differ crosses the horizon distance and adds a point.
        if (above[i] == above[j]) continue;
        // Where the edge's ray reaches the cloud height at the horizon distance: with s along the edge,
        // (y_i + s e_y) x horizon = h x (L_i + s L_e), L the planar lengths.
        const float e[3] = {rays[j][0] - rays[i][0], rays[j][1] - rays[i][1], rays[j][2] - rays[i][2]};
        const float denominator = kCloudHorizon * e[1] - h * Planar(e);
        // A zero denominator has no single crossing on this edge, so no point is added.
        if (denominator == 0.0f) continue;
        const float s = (h * Planar(rays[i]) - kCloudHorizon * rays[i][1]) / denominator;
        const float ray[3] = {rays[i][0] + s * e[0], rays[i][1] + s * e[1], rays[i][2] + s * e[2]};
        // A non-finite or non-rising crossing is dropped; with one corner and one crossing per
        // edge, n never exceeds the 8 slots.
        if (ray[1] > 0.0f && std::isfinite(s)) out[n++] = VertexOfRay(view, a, ray, h, fogColour);
    }
    return n;
}

bool SunFlareRect(const RenderView& view, const float* sunDirection, float rect[4]) {
    const Axes a = AxesOf(view);
    // The sun stands 30000 units along its direction, and the flare's half-size is 7000 units at
    // that distance.
    const float o[3] = {sunDirection[0] * 30000.0f, sunDirection[1] * 30000.0f, sunDirection[2] * 30000.0f};
    const float depth = Dot3(o, a.forward);
    // A sun behind or almost beside the eye, or a NaN depth, gives no flare.
    if (!(depth > 0.1f)) return false;
    const float k = view.FocalFactor / depth;
    const float x = Dot3(o, a.right) * k * view.ScaleX + view.ViewW / 2.0f - 0.5f + view.ViewX;
    const float y = view.ViewH / 2.0f - 0.5f - Dot3(o, a.up) * k * view.ScaleY + view.ViewY;
    const float hx = 7000.0f * k * view.ScaleX, hy = 7000.0f * k * view.ScaleY;
    rect[0] = x - hx;
    rect[1] = y - hy;
    rect[2] = x + hx;
    rect[3] = y + hy;
    // True when the flare's rectangle overlaps the viewport at all.
    return rect[2] > view.ViewX && rect[0] < view.ViewX + view.ViewW && rect[3] > view.ViewY &&
           rect[1] < view.ViewY + view.ViewH;
}

void DrawCloudLayer(int32_t fogAfter) {
    if (!CloudTexture || !g_Device || !g_CurrentView) return;
    const RenderView& view = *g_CurrentView;
    CloudVertex polygon[8];
    const int32_t n = BuildCloudPolygon(view, FogColourInForce(), polygon);
    SetCloudStates();
    // A fan needs at least three vertices and draws n - 2 triangles.
    if (n >= 3) g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, UINT(n - 2), polygon, sizeof(CloudVertex));
    if (SunVisible && SunFlareTexture) DrawSunFlare(view);
    // SetCloudStates clamped stage 1; wrap addressing is restored for later drawing.
    for (D3DTEXTURESTAGESTATETYPE s : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV})
        g_Device->SetTextureStageState(1, s, D3DTADDRESS_WRAP);
    g_Device->SetTexture(1, nullptr);
    // Fog follows the low byte of fogAfter.
    g_Device->SetRenderState(D3DRS_FOGENABLE, DWORD(fogAfter & 0xFF));
}
