// The cockpit's two instruments, drawn in the dial's own frame after the cockpit objects: a needle, three
// digits of the large font, or an arc band of the large font.
#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "race/hud/Cockpit.h"
#include "race/state/Options.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Position, normal, colour and one texture coordinate: 36 bytes.
struct InstrumentVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(InstrumentVertex) == 36);
constexpr DWORD kInstrumentFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The dial's words: i = 0..2 position, 3..5 facing direction, 6 value scale, 7 angle offset, 8 size percent.
float Word(const CarRecord& r, int32_t dial, int32_t i) {
    return r.CockpitValues.Dial[i][dial];
}

float DialValue(const CarRecord& r, int32_t dial) {
    return dial == 0 ? r.Speed : r.EngineRpm;
}

InstrumentVertex Vertex(float x, float y, uint32_t colour, float u, float v) {
    // The dial's face looks along its frame's -z.
    return {x, y, 0.0f, 0.0f, 0.0f, -1.0f, colour, u, v};
}

// Sets the dial's world transform and the instruments' render state; returns the scale s.
float BeginInstrument(const CarRecord& r, int32_t dial, IDirect3DBaseTexture8* texture) {
    const float a = Word(r, dial, 3), b = Word(r, dial, 4), c = Word(r, dial, 5);
    const float p[3] = {Word(r, dial, 0) + 0.02f * a, Word(r, dial, 1) + 0.02f * b,
                        Word(r, dial, 2) + 0.02f * c};
    const float* o = r.Orientation;
    float facing[9], frame[9];
    MatrixFromDirection(facing, -a, -b, -c);
    MatMul3x3(o, facing, frame);
    float at[3];
    FramePoint3(r.Position, o, p, at);
    D3DMATRIX world;
    BuildWorldMatrix(&world.m[0][0], at[0], at[1], at[2], 1.0f, frame);
    g_Device->SetTransform(D3DTS_WORLD, &world);

    g_Device->SetVertexShader(kInstrumentFvf);
    g_Device->SetPixelShader(0);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetTexture(0, texture);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    return Word(r, dial, 8) * 0.01f;
}

void EndInstrument() {
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The object renderer sets its cached states again next time.
    InvalidateObjectRenderCache();
}

// A float to int, saturated, NaN as 0.
int32_t SaturateToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The grey of the sun's light on the dial: its facing direction turned into the world, dotted with the sun.
uint32_t NeedleColour(const CarRecord& r, int32_t dial) {
    const float a = Word(r, dial, 3), b = Word(r, dial, 4), c = Word(r, dial, 5);
    const float length = std::sqrt(a * a + b * b + c * c);
    float grey = 0.0f;
    if (length >= 0.0001f) {
        const float* o = r.Orientation;
        float sun[3];
        SunDirection.Get(sun);
        for (int k = 0; k < 3; ++k)
            grey += (o[3 * k] * a + o[3 * k + 1] * b + o[3 * k + 2] * c) / length * sun[k];
    }
    grey = std::clamp(grey * 255.0f, 0.0f, 255.0f); // NaN stays NaN and becomes 0 below
    const uint32_t g = grey == grey ? static_cast<uint32_t>(grey) : 0u;
    return 0xFF000000u | g << 16 | g << 8 | g;
}

} // namespace

int32_t CockpitDigitalValue(float speed, bool mph) {
    const int32_t v = SaturateToInt(std::fabs(speed) * (mph ? 2.2371364f : 3.6f));
    return v % 1000;
}

void DrawInstrument(const CarRecord& record, int32_t dial) {
    if (dial != 0 && dial != 1) return;
    const int32_t kind = record.CockpitValues.DialKind[dial];
    if (kind <= 0) return;
    if (kind <= 8)
        DrawNeedleGauge(record, dial);
    else if (kind == 9)
        DrawDigitalGauge(record, dial);
    else
        DrawArcGauge(record, dial);
}

void DrawNeedleGauge(const CarRecord& record, int32_t dial) {
    if (!g_Device || (dial != 0 && dial != 1)) return;
    const float scale = Word(record, dial, 6);
    // A scale of 0 leaves the needle at its offset.
    const float angle = (scale != 0.0f ? DialValue(record, dial) / scale : 0.0f) + Word(record, dial, 7);
    const float s = BeginInstrument(record, dial, g_TexNeedles);
    const uint32_t colour = NeedleColour(record, dial);
    const float ca = std::cos(angle), sa = std::sin(angle);
    // The needle quad in dial units, tip up, with the whole needle texture.
    constexpr float kShape[4][4] = {{-2, -8, 0, 1}, {2, -8, 1, 1}, {2, 40, 1, 0}, {-2, 40, 0, 0}};
    InstrumentVertex fan[4];
    for (int i = 0; i < 4; ++i) {
        const float x = kShape[i][0], y = kShape[i][1];
        fan[i] = Vertex((x * ca - y * sa) * s, (x * sa + y * ca) * s, colour, kShape[i][2], kShape[i][3]);
    }
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(InstrumentVertex));
    EndInstrument();
}

void DrawDigitalGauge(const CarRecord& record, int32_t dial) {
    if (!g_Device || (dial != 0 && dial != 1)) return;
    const int32_t v = CockpitDigitalValue(record.Speed, MphOption != 0);
    const int32_t digits[3] = {v / 100, v / 10 % 10, v % 10};
    const float s = BeginInstrument(record, dial, g_TexFont1Big);
    for (int32_t k = 0; k < 3; ++k) {
        // A 23 x 32 cell of the large font's digit row.
        const float column = static_cast<float>(digits[k] * 23);
        const float u0 = (column + 0.5f) / 256.0f, u1 = (column + 23.5f) / 256.0f;
        const float v0 = 35.5f / 256.0f, v1 = 67.5f / 256.0f;
        const float left = (23.0f * static_cast<float>(k) - 34.5f) * s;
        const float right = (23.0f * static_cast<float>(k) - 11.5f) * s;
        const float top = 16.0f * s, bottom = -16.0f * s;
        const InstrumentVertex fan[4] = {
            Vertex(left, top, 0xFFFFFFFFu, u0, v0), Vertex(right, top, 0xFFFFFFFFu, u1, v0),
            Vertex(right, bottom, 0xFFFFFFFFu, u1, v1), Vertex(left, bottom, 0xFFFFFFFFu, u0, v1)};
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(InstrumentVertex));
    }
    EndInstrument();
}

void DrawArcGauge(const CarRecord& record, int32_t dial) {
    if (!g_Device || (dial != 0 && dial != 1)) return;
    const float scale = Word(record, dial, 6);
    if (!(scale > 0.0f)) return;
    float f = DialValue(record, dial) / scale;
    if (!(f > 0.0f)) return; // also NaN
    f = std::min(f, 1.0f);
    const int32_t n = std::clamp(static_cast<int32_t>(f * 7.0f + 0.99f) + 1, 2, 16);
    const float s = BeginInstrument(record, dial, g_TexFont1Big);
    InstrumentVertex strip[32];
    for (int32_t j = 0; j < 2 * n; ++j) {
        const float r = (j % 2 == 0) ? 36.0f : 60.0f;
        const float t = static_cast<float>(j / 2) / static_cast<float>(n - 1) * f * 2.0176f + 0.3386f;
        const float c = std::cos(t) * r, sn = std::sin(t) * r;
        strip[j] = Vertex((-c + 55.0f) * s, (sn - 50.0f) * s, 0xFFFFFFFFu, (-c + 56.5f) / 256.0f,
                          (234.5f - sn) / 256.0f);
    }
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(2 * n - 2), strip,
                              sizeof(InstrumentVertex));
    EndInstrument();
}
