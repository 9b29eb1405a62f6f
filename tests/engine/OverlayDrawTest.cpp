/*
 * Tests the 2D overlay drawers: small, big and digit text, gauge needles, sprites and the arc
 * gauge. The draw log in OverlayFixture records each draw's vertex bytes and state snapshot. A
 * vertex is 32 bytes: x, y, z and rhw, then the colour at byte 16 and u, v at bytes 24 and 28.
 * Tests check vertex positions and texture coordinates, the state row each operation sets and what
 * it leaves behind, and truncation when the overlay buffer is nearly full. They also check that
 * BeginOverlayRuns and EndOverlayRuns batch same-state operations into fewer draws of identical
 * triangles.
 */
#include "engine/Direct3DDevice.h"
#include "engine/Overlay.h"
#include "tests/support/OverlayFixture.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

namespace {

// One vertex as read back from a draw record; the colour defaults to 0 when not set.
struct DrawnVertex {
    float x, y, u, v;
    uint32_t colour = 0;
};

// A texture that cannot describe its levels.
class UndescribedTexture final : public IDirect3DTexture8 {
public:
    // AddRef and Release keep no count, so an instance on the stack can be handed to DrawSprite.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    DWORD GetLevelCount() override { return 1; }
    // Level descriptions always fail, which is what makes DrawSprite skip this texture.
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return D3DERR_INVALIDCALL; }
    HRESULT GetSurfaceLevel(UINT, IDirect3DSurface8**) override { return D3DERR_INVALIDCALL; }
    HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockRect(UINT) override { return D3DERR_INVALIDCALL; }
};

// Reads x, y, u, v and colour at their byte offsets in vertex i.
DrawnVertex At(const D3D8DrawRecord& d, UINT i) {
    return {VertexFloat(d, i, 0), VertexFloat(d, i, 4), VertexFloat(d, i, 24), VertexFloat(d, i, 28),
            VertexColour(d, i, 16)};
}

// Left edges of the quads of a triangle-list text draw (the first vertex of each six).
std::vector<float> QuadLefts(const D3D8DrawRecord& d) {
    std::vector<float> lefts;
    for (UINT i = 0; i < d.vertexCount; i += 6)
        lefts.push_back(At(d, i).x);
    return lefts;
}

using OverlayDrawTest = OverlayFixture;

TEST_F(OverlayDrawTest, SmallTextSkipsOtherCharactersWithoutAdvancing) {
    // "b" is not in the small font, so it is skipped with no advance: A is drawn at 10 and C at
    // 18, an 8-pixel step, each moved half a pixel up and left. C (67) spans u 280..288 of 512,
    // which is (67 - 32) × 8. A glyph is 14 pixels tall and reaches v 0.4375.
    DrawSmallText("AbC", 10, 20, 0xFF102030u);
    ASSERT_EQ(log.draws.size(), 1u);
    const D3D8DrawRecord& d = log.draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    ASSERT_EQ(d.primitiveCount, 4u);
    EXPECT_EQ(QuadLefts(d), (std::vector<float>{9.5f, 17.5f}));
    // Top-left, top-right, bottom-left; top-right, bottom-right, bottom-left of "C" (67).
    const DrawnVertex expected[6] = {
        {17.5f, 19.5f, 280 / 512.f, 0},       {25.5f, 19.5f, 288 / 512.f, 0},
        {17.5f, 33.5f, 280 / 512.f, 0.4375f}, {25.5f, 19.5f, 288 / 512.f, 0},
        {25.5f, 33.5f, 288 / 512.f, 0.4375f}, {17.5f, 33.5f, 280 / 512.f, 0.4375f}};
    for (UINT i = 0; i < 6; ++i) {
        const DrawnVertex v = At(d, 6 + i);
        EXPECT_FLOAT_EQ(v.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v.u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v.v, expected[i].v) << i;
        EXPECT_EQ(v.colour, 0xFF102030u);
        EXPECT_FLOAT_EQ(VertexFloat(d, 6 + i, 8), 0.0f);  // z
        EXPECT_FLOAT_EQ(VertexFloat(d, 6 + i, 12), 1.0f); // rhw
    }
    // Nothing drawable: no draw call.
    DrawSmallText("abc~", 0, 0, 0);
    EXPECT_EQ(log.draws.size(), 1u);
}

TEST_F(OverlayDrawTest, BigTextUpperCasesAndMeasuresBlanks) {
    DrawBigText("ab", 0, 0, 0xFFFFFFFFu);
    DrawBigText("AB", 0, 0, 0xFFFFFFFFu);
    ASSERT_EQ(log.draws.size(), 2u);
    // Lower case is upper-cased, so both strings give identical vertex bytes.
    EXPECT_EQ(log.draws[0].vertices, log.draws[1].vertices);
    const BigFontGlyph a = BigFontGlyphs['A' - 33], b = BigFontGlyphs['B' - 33];
    // A blank adds 6 pixels to the measured width, and BigFontGlyphs is indexed from '!' (33).
    EXPECT_EQ(BigFontTextWidth("A B"), a.width + 6 + b.width);
    EXPECT_EQ(BigFontTextWidth(""), 0);
    EXPECT_EQ(BigFontTextWidth("\x7F_"), 0); // "_" (95) is past the glyph table

    DrawBigText("A B", 3, 4, 0x80FFFFFFu);
    const D3D8DrawRecord& d = log.draws.back();
    EXPECT_EQ(QuadLefts(d), (std::vector<float>{2.5f, 2.5f + a.width + 6}));
    // Vertex 4 is the bottom-right corner of the first quad, in the order top-left, top-right,
    // bottom-left, top-right, bottom-right, bottom-left.
    const DrawnVertex first = At(d, 0), corner = At(d, 4);
    EXPECT_FLOAT_EQ(first.u, a.x / 256.f);
    EXPECT_FLOAT_EQ(first.v, a.y / 256.f);
    EXPECT_FLOAT_EQ(corner.x, 2.5f + a.width);
    EXPECT_FLOAT_EQ(corner.y, 3.5f + a.height);
    EXPECT_FLOAT_EQ(corner.u, (a.x + a.width) / 256.f);
}

TEST_F(OverlayDrawTest, DigitsAdvanceNarrowForSeparators) {
    // Digits advance 13 pixels and ':' and '>' advance 7, while 'x' is not drawn. From 99.5 this
    // gives quads at +0, +13 (':'), +20, +33, +46 ('>'), +53 and +66.
    DrawDigits("1:23>45x", 100, 0, 0xFFFFFFFFu);
    ASSERT_EQ(log.draws.size(), 1u);
    const D3D8DrawRecord& d = log.draws[0];
    const float x0 = 99.5f;
    EXPECT_EQ(QuadLefts(d), (std::vector<float>{x0, x0 + 13, x0 + 20, x0 + 33, x0 + 46, x0 + 53, x0 + 66}));
    // ":" is glyph 10.
    EXPECT_FLOAT_EQ(At(d, 6).u, 130 / 256.f);
    // The colon occupies u 130..143 and rows 70..86 of the 256-pixel atlas.
    EXPECT_FLOAT_EQ(At(d, 6).v, 0.2734375f);
    EXPECT_FLOAT_EQ(At(d, 10).u, 143 / 256.f);
    EXPECT_FLOAT_EQ(At(d, 10).v, 0.3359375f);
}

TEST_F(OverlayDrawTest, ShadowedCallsDrawShadowThenText) {
    struct Case {
        void (*draw)(const char*, int32_t, int32_t);
        uint32_t shadow, text;
    };
    // Plain shadowed text uses colour 0 for the shadow and 0x00FFFFFF for the text; shadowed
    // digits use opaque black and opaque white.
    const Case cases[] = {{DrawTextShadowed, 0x00000000u, 0x00FFFFFFu},
                          {DrawDigitsShadowed, 0xFF000000u, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        log.draws.clear();
        c.draw("12", 10, 10);
        ASSERT_EQ(log.draws.size(), 2u);
        EXPECT_EQ(At(log.draws[0], 0).colour, c.shadow);
        // The shadow is drawn first, 2 pixels right and 1 down of the text, which starts at 9.5.
        EXPECT_FLOAT_EQ(At(log.draws[0], 0).x, 11.5f);
        EXPECT_FLOAT_EQ(At(log.draws[0], 0).y, 10.5f);
        EXPECT_EQ(At(log.draws[1], 0).colour, c.text);
        EXPECT_FLOAT_EQ(At(log.draws[1], 0).x, 9.5f);
    }
    DrawTextShadowedColor("A", 0, 0, 0xFF00FF00u);
    EXPECT_EQ(At(log.draws.back(), 0).colour, 0xFF00FF00u);
}

TEST_F(OverlayDrawTest, NeedleCornersOfBothShapes) {
    struct Case {
        int32_t shape;
        float corners[4][2];
        float offset[2];
    };
    // Corners are in the needle's own frame, rotated by the angle about the pivot (200, 100).
    // Their texture coordinates are the unrotated corners plus the shape's atlas offset, over 256.
    // Shape 5 uses the second outline.
    const Case cases[] = {{0, {{-11, -7}, {45, -7}, {45, 7}, {-11, 7}}, {12, 159}},
                          {5, {{6, -4}, {63, -4}, {63, 4}, {6, 4}}, {6, 170}}};
    const float angle = 0.5f, c = std::cos(angle), s = std::sin(angle);
    for (const Case& k : cases) {
        log.draws.clear();
        DrawGaugeNeedle(200, 100, angle, k.shape);
        ASSERT_EQ(log.draws.size(), 1u);
        const D3D8DrawRecord& d = log.draws[0];
        ASSERT_EQ(d.vertexCount, 6u);
        // The quad becomes two triangles, corners 0-1-2 and 0-2-3.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (UINT i = 0; i < 6; ++i) {
            const float px = k.corners[order[i]][0], py = k.corners[order[i]][1];
            const DrawnVertex v = At(d, i);
            EXPECT_NEAR(v.x, c * px - s * py + 200, 1e-4) << k.shape << " " << i;
            EXPECT_NEAR(v.y, c * py + s * px + 100, 1e-4);
            EXPECT_FLOAT_EQ(v.u, (px + k.offset[0]) / 256);
            EXPECT_FLOAT_EQ(v.v, (py + k.offset[1]) / 256);
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        }
    }
}

TEST_F(OverlayDrawTest, SpriteEdgesMirrorAndMissingLevel) {
    // The atlas is 256 x 256.
    DrawSprite(10, 20, 9, 9, 127, 159, 136, 168, 0, 0xFFFF4040u, g_TexFont1Big);
    DrawSprite(10, 20, 9, 9, 127, 159, 136, 168, 1, 0xFFFF4040u, g_TexFont1Big);
    ASSERT_EQ(log.draws.size(), 2u);
    for (int mirror = 0; mirror < 2; ++mirror) {
        const D3D8DrawRecord& d = log.draws[static_cast<size_t>(mirror)];
        EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(d.primitiveCount, 2u);
        // The mirror flag swaps the left and right u, leaving v alone.
        const float left = (mirror ? 136 : 127) / 256.f, right = (mirror ? 127 : 136) / 256.f;
        // Only the left and top edges move back half a pixel (9.5, 19.5). The right and bottom
        // edges sit at x + w = 19 and y + h = 29.
        const DrawnVertex expected[4] = {{9.5f, 19.5f, left, 159 / 256.f},
                                         {19, 19.5f, right, 159 / 256.f},
                                         {19, 29, right, 168 / 256.f},
                                         {9.5f, 29, left, 168 / 256.f}};
        for (UINT i = 0; i < 4; ++i) {
            const DrawnVertex v = At(d, i);
            EXPECT_FLOAT_EQ(v.x, expected[i].x) << mirror << i;
            EXPECT_FLOAT_EQ(v.y, expected[i].y) << mirror << i;
            EXPECT_FLOAT_EQ(v.u, expected[i].u) << mirror << i;
            EXPECT_FLOAT_EQ(v.v, expected[i].v) << mirror << i;
            EXPECT_EQ(v.colour, 0xFFFF4040u);
        }
    }
    // A null texture and a texture whose level cannot be described both draw nothing.
    DrawSprite(0, 0, 1, 1, 0, 0, 1, 1, 0, 0, nullptr);
    UndescribedTexture undescribed;
    DrawSprite(0, 0, 1, 1, 0, 0, 1, 1, 0, 0, &undescribed);
    EXPECT_EQ(log.draws.size(), 2u);
}

TEST_F(OverlayDrawTest, ArcSegmentsFromMemory) {
    struct Case {
        float value;
        int segments;
    };
    // Zero, negative and NaN values draw nothing; values above 1 draw the same as 1. The segment
    // count grows with the value: 0.01 gives 2, 0.5 gives 5, 1 gives 8.
    const Case cases[] = {{0.0f, 0},  {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {0.01f, 2}, {0.5f, 5},  {1.0f, 8},
                          {7.0f, 8}};
    for (const Case& c : cases) {
        log.draws.clear();
        DrawArcGauge(c.value, 10, 20);
        if (c.segments == 0) {
            EXPECT_TRUE(log.draws.empty()) << c.value;
            continue;
        }
        ASSERT_EQ(log.draws.size(), 1u) << c.value;
        const D3D8DrawRecord& d = log.draws[0];
        EXPECT_EQ(d.call, D3D8DrawRecord::Call::PrimitiveUP);
        EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(d.primitiveCount, static_cast<UINT>(2 * c.segments - 2)) << c.value;
        const float value = std::min(c.value, 1.0f);
        // The strip alternates between inner radius 36 (even vertices) and outer radius 60 (odd
        // ones), both on the same angle. The centre is 71, 76 pixels from the origin, and its
        // texture centre is (56, 234)/256.
        for (UINT j = 0; j < d.vertexCount; ++j) {
            const float radius = j % 2 ? 60.f : 36.f;
            const float a =
                static_cast<float>(j / 2) / static_cast<float>(c.segments - 1) * value * 2.0612338f +
                0.294961f;
            const DrawnVertex v = At(d, j);
            EXPECT_NEAR(v.x, 10 + 71 - std::cos(a) * radius, 1e-3) << c.value << " " << j;
            EXPECT_NEAR(v.y, 20 + 76 - std::sin(a) * radius, 1e-3);
            EXPECT_NEAR(v.u, (56 - std::cos(a) * radius) / 256, 1e-5);
            EXPECT_NEAR(v.v, (234 - std::sin(a) * radius) / 256, 1e-5);
        }
    }
    // The strip comes from memory: the overlay buffer gets nothing.
    EXPECT_EQ(g_OverlayAppend.Appended, 0u);
}

TEST_F(OverlayDrawTest, EachOperationsStateRowAndWhatItLeaves) {
    // Set states an operation must change, then check them at the draw and after it.
    g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    DrawSmallText("A", 0, 0, 0xFFFFFFFFu);
    DrawBigText("A", 0, 0, 0xFFFFFFFFu);
    DrawGaugeNeedle(0, 0, 0, 0);
    DrawSprite(0, 0, 4, 4, 0, 0, 4, 4, 0, 0xFFFFFFFFu, g_TexWhite);
    DrawArcGauge(1, 0, 0);
    ASSERT_EQ(log.draws.size(), 5u);
    struct Row {
        DWORD colourOp, alphaOp, srcBlend, destBlend, alphaTest;
        IDirect3DBaseTexture8* texture;
    };
    // One row per draw, in call order. Small text uses the alpha test without blending; the other
    // operations blend. The needle uses the texture colour alone, and the arc takes colour from
    // its vertices.
    const Row rows[5] = {
        {D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0, 0, TRUE, g_TexFont1},
        {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, FALSE, g_TexFont1Big},
        {D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, FALSE, g_TexFont1Big},
        {D3DTOP_MODULATE, D3DTOP_MODULATE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE, g_TexWhite},
        {D3DTOP_SELECTARG2, D3DTOP_SELECTARG1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE, g_TexFont1Big},
    };
    for (size_t i = 0; i < 5; ++i) {
        const D3D8StateSnapshot& s = log.draws[i].state;
        const Row& r = rows[i];
        EXPECT_EQ(s.RenderState(D3DRS_FOGENABLE), FALSE) << i;
        EXPECT_EQ(s.RenderState(D3DRS_ZENABLE), DWORD(D3DZB_FALSE)) << i;
        EXPECT_EQ(s.RenderState(D3DRS_ZWRITEENABLE), FALSE) << i;
        EXPECT_EQ(s.RenderState(D3DRS_LIGHTING), FALSE) << i;
        EXPECT_EQ(s.vertexShader, kOverlayFVF) << i;
        EXPECT_EQ(s.pixelShader, 0u) << i;
        EXPECT_EQ(s.StageState(0, D3DTSS_COLOROP), r.colourOp) << i;
        EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAOP), r.alphaOp) << i;
        EXPECT_EQ(s.textures[0], r.texture) << i;
        EXPECT_EQ(s.RenderState(D3DRS_ALPHATESTENABLE), r.alphaTest) << i;
        EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), r.srcBlend != 0 ? TRUE : FALSE) << i;
        if (r.srcBlend) {
            EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), r.srcBlend) << i;
            EXPECT_EQ(s.RenderState(D3DRS_DESTBLEND), r.destBlend) << i;
        }
    }
    // Only small text is checked for its alpha reference: 0x80 with GREATEREQUAL.
    EXPECT_EQ(log.draws[0].state.RenderState(D3DRS_ALPHAREF), 0x80u);
    EXPECT_EQ(log.draws[0].state.RenderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(log.draws[3].state.StageState(0, D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(log.draws[3].state.StageState(0, D3DTSS_MIPFILTER), DWORD(D3DTEXF_NONE));
    EXPECT_EQ(log.draws[3].state.StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
}

// A draw of one triangle after an operation shows the states the operation left on the device.
const D3D8StateSnapshot& StatesLeftBehind(DrawLog& log) {
    const OverlayVertex triangle[3] = {};
    g_Device->SetVertexShader(kOverlayFVF);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(OverlayVertex));
    return log.draws.back().state;
}

TEST_F(OverlayDrawTest, OperationsLeaveBlendingAndAlphaTestOff) {
    const std::function<void()> operations[] = {
        [] { DrawSmallText("A", 0, 0, 0xFFFFFFFFu); },
        [] { DrawBigText("A", 0, 0, 0xFFFFFFFFu); },
        [] { DrawDigits("1", 0, 0, 0xFFFFFFFFu); },
        [] { DrawGaugeNeedle(0, 0, 0, 0); },
        [] { DrawSprite(0, 0, 4, 4, 0, 0, 4, 4, 0, 0xFFFFFFFFu, g_TexWhite); },
        [] { DrawArcGauge(1, 0, 0); },
    };
    for (size_t i = 0; i < std::size(operations); ++i) {
        // Z writing is cleared before each operation, so a TRUE afterwards can only come from that
        // operation.
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        operations[i]();
        const D3D8StateSnapshot& left = StatesLeftBehind(log);
        EXPECT_EQ(left.RenderState(D3DRS_ALPHABLENDENABLE), FALSE) << i;
        EXPECT_EQ(left.RenderState(D3DRS_ALPHATESTENABLE), FALSE) << i;
        // Only the arc turns z writing back on.
        EXPECT_EQ(left.RenderState(D3DRS_ZWRITEENABLE), i == 5 ? TRUE : FALSE) << i;
    }
}

TEST_F(OverlayDrawTest, OperationsAppendOnlyWhatFits) {
    // Room for 18 vertices is three 6-vertex characters: "ABCDE" draws only A, B and C and fills
    // the buffer exactly.
    LeaveOverlayRoom(18);
    DrawSmallText("ABCDE", 0, 0, 0xFFFFFFFFu);
    ASSERT_EQ(log.draws.size(), 1u);
    EXPECT_EQ(log.draws[0].primitiveCount, 6u); // 3 characters
    EXPECT_EQ(g_OverlayAppend.BatchStart + g_OverlayAppend.Appended, kOverlayVertexCapacity);
    // The buffer is full: nothing more is drawn.
    DrawBigText("A", 0, 0, 0xFFFFFFFFu);
    DrawGaugeNeedle(0, 0, 0, 0);
    DrawSprite(0, 0, 4, 4, 0, 0, 4, 4, 0, 0xFFFFFFFFu, g_TexWhite);
    EXPECT_EQ(log.draws.size(), 1u);
    // Room for 5 vertices: a sprite fits, a needle does not.
    LeaveOverlayRoom(5);
    DrawGaugeNeedle(0, 0, 0, 0);
    DrawSprite(0, 0, 4, 4, 0, 0, 4, 4, 0, 0xFFFFFFFFu, g_TexWhite);
    ASSERT_EQ(log.draws.size(), 2u);
    EXPECT_EQ(log.draws[1].type, D3DPT_TRIANGLEFAN);
}

TEST_F(OverlayDrawTest, NonFiniteNeedleAngleDrawsNothing) {
    // A NaN or infinite angle skips the draw with either shape.
    DrawGaugeNeedle(0, 0, std::numeric_limits<float>::quiet_NaN(), 0);
    DrawGaugeNeedle(0, 0, std::numeric_limits<float>::infinity(), 1);
    EXPECT_TRUE(log.draws.empty());
}

// One triangle as drawn: its state and its three vertices (32 bytes each).
struct DrawnTriangle {
    IDirect3DBaseTexture8* texture;
    DWORD colourOp, alphaOp, blend, source, destination, alphaTest, colourVertex, address;
    D3DVIEWPORT8 viewport;
    std::string vertices;
    // Only the viewport's X and Width are compared. Source and destination are stored as 0 when
    // blending is off, so unused blend states never make two triangles differ.
    bool operator==(const DrawnTriangle& o) const {
        return texture == o.texture && colourOp == o.colourOp && alphaOp == o.alphaOp && blend == o.blend &&
               source == o.source && destination == o.destination && alphaTest == o.alphaTest &&
               colourVertex == o.colourVertex && address == o.address && viewport.X == o.viewport.X &&
               viewport.Width == o.viewport.Width && vertices == o.vertices;
    }
};

// Every triangle of the draws in order, lists and fans alike.
std::vector<DrawnTriangle> Triangles(const std::vector<D3D8DrawRecord>& draws) {
    std::vector<DrawnTriangle> out;
    for (const D3D8DrawRecord& d : draws) {
        const D3D8StateSnapshot& st = d.state;
        const bool blend = st.RenderState(D3DRS_ALPHABLENDENABLE) != 0;
        for (UINT t = 0; t < d.primitiveCount; ++t) {
            UINT corners[3] = {3 * t, 3 * t + 1, 3 * t + 2};
            // A fan shares vertex 0, so triangle t uses 0, t+1 and t+2; a strip triangle uses t,
            // t+1 and t+2.
            if (d.type == D3DPT_TRIANGLEFAN) corners[0] = 0, corners[1] = t + 1, corners[2] = t + 2;
            if (d.type == D3DPT_TRIANGLESTRIP) corners[0] = t, corners[1] = t + 1, corners[2] = t + 2;
            DrawnTriangle tri{st.textures[0],
                              st.StageState(0, D3DTSS_COLOROP),
                              st.StageState(0, D3DTSS_ALPHAOP),
                              blend,
                              blend ? st.RenderState(D3DRS_SRCBLEND) : 0,
                              blend ? st.RenderState(D3DRS_DESTBLEND) : 0,
                              st.RenderState(D3DRS_ALPHATESTENABLE),
                              st.RenderState(D3DRS_COLORVERTEX),
                              st.StageState(0, D3DTSS_ADDRESSU),
                              st.viewport,
                              {}};
            for (UINT c : corners)
                tri.vertices.append(reinterpret_cast<const char*>(d.Vertex(c)), d.stride);
            out.push_back(tri);
        }
    }
    return out;
}

// Gathered into runs, a display's operations draw the same triangles with the same states in the same
// order, in fewer draws: consecutive operations of one state share a draw.
TEST_F(OverlayDrawTest, RunsDrawTheSameTrianglesInFewerDraws) {
    const auto scene = [] {
        DrawSprite(10, 10, 160, 14, 2, 138, 142, 149, 0, 0xFF346581u, g_TexFont1Big); // header
        DrawTextShadowed("LAP", 16, 11);                                              // two glyph draws
        DrawSprite(17, 25, 70, 22, 2, 138, 142, 149, 0, 0xFF022641u, g_TexFont1Big);  // value box
        DrawDigitsShadowed("1:23>45", 20, 28);                                        // two more
        DrawGaugeNeedle(300, 200, 1.0f, 0);
        DrawGaugeNeedle(300, 200, 2.0f, 1);
        DrawSprite(50, 50, 9, 9, 127, 159, 136, 168, 0, 0xFFFF4040u, g_TexFont1Big); // two dots
        DrawSprite(60, 50, 9, 9, 127, 159, 136, 168, 0, 0xFF40FF40u, g_TexFont1Big);
        DrawSprite(0, 0, 64, 64, 0, 0, 64, 64, 1, 0x80FFFFFFu, g_TexParticle); // another texture
        DrawSmallText("ABC", 5, 5, 0xFFFFFFFFu);                               // not gathered
        DrawDigits("7", 40, 40, 0xFFFFFFFFu);
        DrawArcGauge(0.5f, 100, 100); // from memory, not gathered
        DrawDigits("8", 60, 40, 0xFFFFFFFFu);
    };
    scene();
    const std::vector<D3D8DrawRecord> alone = log.draws;
    log.draws.clear();
    BeginOverlayRuns();
    scene();
    EndOverlayRuns();
    // Drawn one by one there are 15 draws: each shadowed call, each needle and each dot draws
    // twice, and everything else once.
    ASSERT_EQ(alone.size(), 15u);
    // Header | texts | box | digits | needles | dots | particle | small text | digit | arc | digit.
    EXPECT_EQ(log.draws.size(), 11u);
    // The same triangles and states in the same order show that batching changes only how many
    // draw calls are made.
    EXPECT_TRUE(Triangles(log.draws) == Triangles(alone));
    // Batched sprites are turned into triangle lists, so no fan remains.
    for (const D3D8DrawRecord& d : log.draws)
        EXPECT_NE(d.type, D3DPT_TRIANGLEFAN);
    // Nothing stays behind once the runs end: the next operation draws at once.
    log.draws.clear();
    // After EndOverlayRuns no run is open, so a digit draws at once instead of waiting to be
    // gathered.
    DrawDigits("9", 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(log.draws.size(), 1u);
}

} // namespace
