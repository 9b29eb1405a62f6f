// The cockpit view on the headless device: the objects it draws and how, and the three instrument kinds
// with their shapes, values and render state.
#include "race/hud/Cockpit.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/Scenario.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/state/Options.h"
#include "tests/support/MoxFixtures.h"
#include "tools/harness/ToolDevice.h"
#include "tests/support/IdentityMatrix.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Matches the 36-byte vertex of the XYZ | NORMAL | DIFFUSE | TEX1 format the instruments draw
// with: position, normal, a packed colour, then u and v.
struct Vtx {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// Copies one recorded vertex into a Vtx. This reading holds only for draws whose stride is 36
// bytes, which InstrumentFrameAndRenderState checks.
Vtx VertexOf(const D3D8DrawRecord& d, UINT i) {
    Vtx v;
    std::memcpy(&v, d.Vertex(i), sizeof v);
    return v;
}

// Each test runs inside one scene, opened in SetUp and closed in TearDown on the headless tool
// device. SetUp creates two 1 x 1 textures, one for needles and one for the font, so draws can be
// told apart by texture. It also sets view 0 to an identity camera at the origin over a 64 x 64
// screen, points the sun along -z and selects km/h. TearDown frees every object pool slot, since
// LoadSquare fills them, and releases and clears the textures and the view.
class CockpitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        headless = AsHeadlessDevice(g_Device);
        ASSERT_NE(headless, nullptr);
        ASSERT_EQ(g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_TexNeedles),
                  D3D_OK);
        ASSERT_EQ(g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_TexFont1Big),
                  D3D_OK);
        RenderView& v = g_RenderViews[0];
        v = RenderView{};
        std::memcpy(v.Camera.Frame, test_support::kIdentity3x3, sizeof test_support::kIdentity3x3);
        v.FocalFactor = 1.0f;
        v.BaseWidthFactor = 2.0f;
        v.ViewW = v.ScreenW = v.ViewH = v.ScreenH = 64.0f;
        float projection[16];
        SetupProjection(projection, v, 1);
        ComputeFrustumPlanes(v);
        g_CurrentView = &v;
        SunDirection.Set(0.0f, 0.0f, -1.0f);
        MphOption = 0;
        // The car 100 units ahead of the camera; dial 0 faces the camera, at (1, 2, 3) in car space.
        car.Position[2] = 100.0f;
        std::memcpy(car.Orientation, test_support::kIdentity3x3, sizeof test_support::kIdentity3x3);
        // Each dial takes nine words: position x, y, z in car space; facing x, y, z; the value's
        // scale; an angle offset; and a size percentage, where 50 gives s = 0.5.
        SetDial(0, 0, {1, 2, 3, 0, 0, -1, 20, 0.25f, 50});
        SetDial(1, 0, {-1, 2, 3, 0, 0, -1, 1000, 0, 100});
        g_Device->BeginScene();
    }
    void TearDown() override {
        g_Device->EndScene();
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        g_TexNeedles->Release();
        g_TexFont1Big->Release();
        g_TexNeedles = g_TexFont1Big = nullptr;
        g_CurrentView = nullptr;
        MphOption = 0;
        CloseToolDevice();
    }
    // Word i goes to Dial[i][dial], so rows select the word and columns the dial, the layout the
    // car type reads from table 30.
    void SetDial(int32_t dial, int32_t kind, std::array<float, 9> words) {
        car.CockpitValues.DialKind[dial] = kind;
        for (int i = 0; i < 9; ++i)
            car.CockpitValues.Dial[i][dial] = words[size_t(i)];
    }
    // Writes a one-square model under a new name on every call, so each load yields its own pool
    // slot. A failed load is marked as a test failure, and its slot is still returned.
    int32_t LoadSquare() {
        const std::string name = "obj" + std::to_string(loads++);
        MtlMaterialText m;
        m.id = 1;
        m.matClass = std::array<uint32_t, 4>{0, 0, 0, 0};
        test_support::WriteModel(dir, name, test_support::SquaresModel(1), {m});
        const int32_t slot = LoadObject((name + ".mox").c_str(), "Textures", false);
        EXPECT_GE(slot, 0);
        return slot;
    }
    // Keeps only the draws the callback adds to the current frame's list, which grows between
    // BeginScene and EndScene.
    template <typename F> std::vector<D3D8DrawRecord> Draws(F&& draw) {
        const size_t before = headless->FrameDraws().size();
        draw();
        std::vector<D3D8DrawRecord> draws = headless->FrameDraws();
        return {draws.begin() + std::ptrdiff_t(before), draws.end()};
    }
    std::vector<D3D8DrawRecord> Instrument(int32_t dial) {
        return Draws([&] { DrawInstrument(car, dial); });
    }

    TempDir dir{true};
    HeadlessDevice* headless = nullptr;
    int loads = 0;
    CarRecord car;
};

// Kinds 0 and below draw nothing, as do dial indices other than 0 and 1. Kinds 5 and 8 draw one
// needle quad, kind 9 three digit quads, and kinds 10 and 12 an arc strip whose vertex count
// follows the value.
TEST_F(CockpitTest, DialKindChoosesTheInstrument) {
    car.Speed = 10.0f;
    car.EngineRpm = 500.0f;
    struct Case {
        int32_t dial, kind;
        size_t draws;
        D3DPRIMITIVETYPE type;
        UINT vertices;
        IDirect3DBaseTexture8* texture;
    };
    const Case cases[] = {
        {1, 0, 0, D3DPT_TRIANGLEFAN, 0, nullptr},
        {1, -3, 0, D3DPT_TRIANGLEFAN, 0, nullptr},
        {1, 5, 1, D3DPT_TRIANGLEFAN, 4, g_TexNeedles},
        {1, 8, 1, D3DPT_TRIANGLEFAN, 4, g_TexNeedles},
        {1, 9, 3, D3DPT_TRIANGLEFAN, 4, g_TexFont1Big},
        {1, 12, 1, D3DPT_TRIANGLESTRIP, 10, g_TexFont1Big}, // rpm 500 of 1000: half the arc
        {0, 10, 1, D3DPT_TRIANGLESTRIP, 10, g_TexFont1Big}, // speed 10 of 20
        {2, 5, 0, D3DPT_TRIANGLEFAN, 0, nullptr},
        {-1, 5, 0, D3DPT_TRIANGLEFAN, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dial " << c.dial << " kind " << c.kind);
        // Both dials are reset in every case so that the kind one case sets does not stay for the
        // next.
        SetDial(0, 0, {1, 2, 3, 0, 0, -1, 20, 0, 100});
        SetDial(1, 0, {1, 2, 3, 0, 0, -1, 1000, 0, 100});
        // Out-of-range dial indices are never written, only passed to DrawInstrument.
        if (c.dial == 0 || c.dial == 1) car.CockpitValues.DialKind[c.dial] = c.kind;
        const auto draws = Instrument(c.dial);
        ASSERT_EQ(draws.size(), c.draws);
        for (const D3D8DrawRecord& d : draws) {
            EXPECT_EQ(d.type, c.type);
            EXPECT_EQ(d.vertexCount, c.vertices);
            EXPECT_EQ(d.state.textures[0], c.texture);
        }
    }
}

TEST_F(CockpitTest, InstrumentFrameAndRenderState) {
    // Facing +x in a car turned a quarter about its up axis: the dial's frame looks the other way.
    const float quarter[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0}; // side (0, 0, -1), up, forward (1, 0, 0)
    std::memcpy(car.Orientation, quarter, sizeof quarter);
    SetDial(0, 3, {1, 2, 3, 1, 0, 0, 20, 0, 50});
    const auto draws = Instrument(0);
    ASSERT_EQ(draws.size(), 1u);
    const D3D8DrawRecord& d = draws[0];
    EXPECT_EQ(d.call, D3D8DrawRecord::Call::PrimitiveUP);
    // 36 bytes is sizeof(Vtx), which VertexOf relies on.
    EXPECT_EQ(d.stride, 36u);
    const D3D8StateSnapshot& s = d.state;
    EXPECT_EQ(s.vertexShader, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(s.RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    // Source ONE with destination INVSRCALPHA adds the vertex-modulated texture colour at full
    // strength over a background scaled down by the texture's alpha.
    EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(s.RenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(s.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(s.StageState(0, D3DTSS_COLORARG1), DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(s.StageState(0, D3DTSS_COLORARG2), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAARG1), DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(s.StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    // World: origin = position + orientation x (dial position + 0.02 x facing) = (0, 0, 100) + turned
    // (1.02, 2, 3); its z axis is the car's -x facing turned: world (0, 0, 1).
    const D3DMATRIX& w = s.transforms[D3DTS_WORLD];
    EXPECT_NEAR(w.m[3][0], 3.0f, 1e-5f);
    EXPECT_NEAR(w.m[3][1], 2.0f, 1e-5f);
    EXPECT_NEAR(w.m[3][2], 100.0f - 1.02f, 1e-5f);
    EXPECT_NEAR(w.m[2][0], 0.0f, 1e-5f);
    EXPECT_NEAR(w.m[2][1], 0.0f, 1e-5f);
    EXPECT_NEAR(w.m[2][2], 1.0f, 1e-5f);
    // Afterwards z writes are on and blending off.
    const D3D8StateSnapshot after = headless->State();
    EXPECT_EQ(after.RenderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    EXPECT_EQ(after.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
}

// The needle angle is speed / scale + offset: 10 / 20 + 0.25 = 0.75 and -4 / 8 = -0.5. The quad
// spans x from -2 to 2 and y from -8 to 40, times s, turned in the dial plane, and its texture
// coordinates are not turned.
TEST_F(CockpitTest, NeedleQuadTurnedByValueOverScalePlusOffset) {
    struct Case {
        float speed, scale, offset, angle;
    };
    // scale 0 leaves the needle at its offset
    const Case cases[] = {{10, 20, 0.25f, 0.75f}, {-4, 8, 0, -0.5f}, {10, 0, 0.3f, 0.3f}, {0, 20, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        car.Speed = c.speed;
        SetDial(0, 1, {1, 2, 3, 0, 0, -1, c.scale, c.offset, 50}); // s = 0.5
        const auto draws = Instrument(0);
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].vertexCount, 4u);
        // A fan of two triangles over the four corners.
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        const float shape[4][4] = {{-2, -8, 0, 1}, {2, -8, 1, 1}, {2, 40, 1, 0}, {-2, 40, 0, 0}};
        const float ca = std::cos(c.angle), sa = std::sin(c.angle);
        for (UINT i = 0; i < 4; ++i) {
            const Vtx v = VertexOf(draws[0], i);
            const float x = shape[i][0] * 0.5f, y = shape[i][1] * 0.5f;
            EXPECT_NEAR(v.x, x * ca - y * sa, 1e-4f) << i;
            EXPECT_NEAR(v.y, x * sa + y * ca, 1e-4f) << i;
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_EQ(v.u, shape[i][2]);
            EXPECT_EQ(v.v, shape[i][3]);
        }
    }
}

// The grey is the normalised dial facing, turned into the world by the car, dotted with the sun
// direction, held at 0, times 255 and cut. The facing (0, 0, -3) becomes (0, 0, -1), and a sun of
// (0, h, -h) gives 0.7071 x 255 = 180. All three colour channels get that grey under full alpha.
TEST_F(CockpitTest, NeedleGreyIsTheSunOnTheTurnedDial) {
    const float halfTurn[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    struct Case {
        float sun[3];
        bool turned;
        uint32_t grey;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, -1}, false, 255}, // facing the sun
        {{0, 0, 1}, false, 0},    // away: at least 0
        {{0, h, -h}, false, 180}, // 0.7071 x 255
        {{0, 0, 1}, true, 255},   // the car turned round faces the other sun
        {{0, 0, -1}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sun[1] << " " << c.sun[2] << " " << c.turned);
        SunDirection.Set(c.sun[0], c.sun[1], c.sun[2]);
        std::memcpy(car.Orientation, c.turned ? halfTurn : test_support::kIdentity3x3,
                    sizeof test_support::kIdentity3x3);
        SetDial(0, 2, {1, 2, 3, 0, 0, -3, 20, 0, 100}); // not a unit facing
        const auto draws = Instrument(0);
        ASSERT_EQ(draws.size(), 1u);
        for (UINT i = 0; i < 4; ++i)
            EXPECT_EQ(VertexOf(draws[0], i).colour, 0xFF000000u | c.grey * 0x010101u);
    }
}

// The speed is shown as three digits of an integer: 27.78 m/s gives 100 km/h or 062 in mph, and -5
// m/s shows 018. For 1080 km/h the last three digits 080 are shown, NaN shows 000, and 1e30
// saturates to 2147483647 and shows 647. Digit k samples a 23-wide cell at u = 23 x digit + 0.5 of
// a 256 texture, and its quad spans x from 23k - 34.5 to 23k - 11.5 and y from 16 to -16, times s
// = 2, in white.
TEST_F(CockpitTest, DigitsShowTheSpeedInTheChosenUnit) {
    car.EngineRpm = 7000.0f;
    struct Case {
        float speed;
        uint8_t mph;
        int digits[3];
    };
    const Case cases[] = {
        {27.78f, 1, {0, 6, 2}},
        {27.78f, 0, {1, 0, 0}},
        {-5.0f, 0, {0, 1, 8}},
        {300.0f, 0, {0, 8, 0}}, // 1080 km/h: only three digits
        {std::numeric_limits<float>::quiet_NaN(), 0, {0, 0, 0}},
        {1e30f, 0, {6, 4, 7}}, // saturated at 2147483647
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " mph " << int(c.mph));
        car.Speed = c.speed;
        MphOption = c.mph;
        SetDial(1, 9, {1, 2, 3, 0, 0, -1, 1000, 0, 200}); // s = 2; dial 1 shows the speed too
        const auto draws = Instrument(1);
        ASSERT_EQ(draws.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const D3D8DrawRecord& d = draws[size_t(k)];
            ASSERT_EQ(d.vertexCount, 4u);
            const Vtx tl = VertexOf(d, 0), br = VertexOf(d, 2);
            EXPECT_NEAR(tl.u * 256.0f, float(c.digits[k] * 23) + 0.5f, 1e-3f) << k;
            EXPECT_NEAR(br.u * 256.0f, float(c.digits[k] * 23) + 23.5f, 1e-3f) << k;
            EXPECT_NEAR(tl.v * 256.0f, 35.5f, 1e-3f);
            EXPECT_NEAR(br.v * 256.0f, 67.5f, 1e-3f);
            EXPECT_NEAR(tl.x, (23.0f * float(k) - 34.5f) * 2.0f, 1e-4f);
            EXPECT_NEAR(br.x, (23.0f * float(k) - 11.5f) * 2.0f, 1e-4f);
            EXPECT_NEAR(tl.y, 32.0f, 1e-4f);
            EXPECT_NEAR(br.y, -32.0f, 1e-4f);
            EXPECT_EQ(tl.colour, 0xFFFFFFFFu);
        }
    }
}

// The band sweeps from angle 0.3386 to 0.3386 + f x 2.0176, where f is the value over the scale,
// held at 1. It lies between radii 36 and 60 around (55, -50), all times s, and u and v map the
// same arc onto the texture around (56.5, 234.5) with v flipped. The smallest positive value still
// draws 4 vertices and a full band draws 16.
TEST_F(CockpitTest, ArcBandGrowsWithTheValue) {
    struct Case {
        float rpm, scale;
        UINT vertices;
    };
    // 0 and a scale <= 0 draw nothing; half: n = int(3.5 + 0.99) + 1 = 5; at or over the scale: 8.
    const Case cases[] = {
        {0, 1000, 0},     {-50, 1000, 0},   {500, 0, 0},
        {500, -1000, 0},  {500, 1000, 10},  {1, 1000, 4},
        {1000, 1000, 16}, {2000, 1000, 16}, {std::numeric_limits<float>::quiet_NaN(), 1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rpm << " / " << c.scale);
        car.EngineRpm = c.rpm;
        SetDial(1, 10, {1, 2, 3, 0, 0, -1, c.scale, 0, 50}); // s = 0.5
        const auto draws = Instrument(1);
        ASSERT_EQ(draws.size(), c.vertices ? 1u : 0u);
        if (!c.vertices) continue;
        const D3D8DrawRecord& d = draws[0];
        ASSERT_EQ(d.vertexCount, c.vertices);
        EXPECT_EQ(d.primitiveCount, c.vertices - 2);
        const float f = std::min(c.rpm / c.scale, 1.0f);
        const float ends[2] = {0.3386f, f * 2.0176f + 0.3386f};
        for (int e = 0; e < 2; ++e) {
            // The first vertex pair lies at the start angle and the last pair at the end angle; in
            // each pair the inner radius comes first.
            const UINT first = e == 0 ? 0 : c.vertices - 2;
            for (UINT j = 0; j < 2; ++j) {
                const float r = j == 0 ? 36.0f : 60.0f, t = ends[e];
                const Vtx v = VertexOf(d, first + j);
                EXPECT_NEAR(v.x, (-std::cos(t) * r + 55.0f) * 0.5f, 1e-3f);
                EXPECT_NEAR(v.y, (std::sin(t) * r - 50.0f) * 0.5f, 1e-3f);
                EXPECT_NEAR(v.u, (-std::cos(t) * r + 56.5f) / 256.0f, 1e-5f);
                EXPECT_NEAR(v.v, (234.5f - std::sin(t) * r) / 256.0f, 1e-5f);
            }
        }
    }
}

// Without a cockpit object nothing is drawn. Otherwise two front wheels come first, but only when
// the model name is Buggy in any letter case and no longer or shorter. The cockpit body follows,
// then the arms, then dial 0 and dial 1. The wheels sit at x -7 and 7 from the mount x, at z 100 +
// 14. The arms sit at their cockpit position plus the car position and turn by -2 x the steer
// angle.
TEST_F(CockpitTest, CockpitObjectsWheelsForTheOneModelAndTurnedArms) {
    car.TypeData.RfBreitV = 2.0f;
    const float mounts[6] = {7.0f, 2.0f, 14.0f, 7.0f, 2.0f, -13.0f};
    std::memcpy(car.WheelMounts, mounts, sizeof mounts);
    EXPECT_TRUE(Draws([&] { DrawCockpit(car); }).empty()) << "no cockpit object: nothing";

    car.CockpitObject = LoadSquare();
    car.ArmsObject = LoadSquare();
    car.WheelObjects[0] = LoadSquare();
    car.WheelObjects[1] = LoadSquare();
    car.CockpitValues.ArmsPosition[0] = 0.5f;
    car.CockpitValues.ArmsPosition[1] = 4.0f;
    car.CockpitValues.ArmsPosition[2] = 6.0f;
    car.SteerAngle = 0.25f;
    struct Case {
        const char* model;
        bool wheels;
    };
    const Case cases[] = {
        {"Buggy", true}, {"buggy", true}, {"BUGGY", true}, {"Bugg", false}, {"Buggy2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        std::memset(car.TypeData.ModelName, 0, sizeof car.TypeData.ModelName);
        std::strcpy(car.TypeData.ModelName, c.model);
        const auto draws = Draws([&] { DrawCockpit(car); });
        // Both dials still have kind 0 from SetUp, so only objects are drawn.
        ASSERT_EQ(draws.size(), c.wheels ? 4u : 2u); // instruments of kind 0
        size_t i = 0;
        if (c.wheels) {
            // Front left and right wheels at their axle places.
            EXPECT_NEAR(draws[0].state.transforms[D3DTS_WORLD].m[3][0], -7.0f, 1e-4f);
            EXPECT_NEAR(draws[1].state.transforms[D3DTS_WORLD].m[3][0], 7.0f, 1e-4f);
            EXPECT_NEAR(draws[1].state.transforms[D3DTS_WORLD].m[3][2], 114.0f, 1e-4f);
            i = 2;
        }
        const D3DMATRIX& body = draws[i].state.transforms[D3DTS_WORLD];
        EXPECT_NEAR(body.m[3][2], 100.0f, 1e-4f);
        EXPECT_NEAR(body.m[0][0], 1.0f, 1e-5f);
        // The arms at their place, turned about their forward axis by -2 x 0.25.
        const D3DMATRIX& arms = draws[i + 1].state.transforms[D3DTS_WORLD];
        EXPECT_NEAR(arms.m[3][0], 0.5f, 1e-4f);
        EXPECT_NEAR(arms.m[3][1], 4.0f, 1e-4f);
        EXPECT_NEAR(arms.m[3][2], 106.0f, 1e-4f);
        const float ca = std::cos(-0.5f), sa = std::sin(-0.5f);
        // Row r of the world matrix is the turned frame's column r; the three-angle rotation's third angle
        // turns the side axis to (cos, -sin, 0) and the up axis to (sin, cos, 0).
        EXPECT_NEAR(arms.m[0][0], ca, 1e-5f);
        EXPECT_NEAR(arms.m[0][1], -sa, 1e-5f);
        EXPECT_NEAR(arms.m[1][0], sa, 1e-5f);
        EXPECT_NEAR(arms.m[1][1], ca, 1e-5f);
        EXPECT_NEAR(arms.m[2][2], 1.0f, 1e-5f);
    }

    // Instruments follow the objects, dial 0 first.
    SetDial(0, 9, {1, 2, 3, 0, 0, -1, 20, 0, 100});
    SetDial(1, 1, {1, 2, 3, 0, 0, -1, 1000, 0, 100});
    const auto draws = Draws([&] { DrawCockpit(car); });
    // Buggy2 gives two objects, dial 0 three digit quads and dial 1 one needle, so draws[2] is the
    // first digit and draws[5] the needle.
    ASSERT_EQ(draws.size(), 2u + 3u + 1u);
    EXPECT_EQ(draws[2].state.textures[0], g_TexFont1Big);
    EXPECT_EQ(draws[5].state.textures[0], g_TexNeedles);
}

} // namespace

// A Buggy wheel turns by its spin and steer angles, then tilts about the forward axis by
// atan(((SpringMax - SpringMin) x 0.1 + travel) / (2 x mount x)): wheel 0 gives (1.0 + 0.4) / 14
// and wheel 1 gives (1.0 - 0.2) / 14. Both wheels take WheelMounts[0] as the mount x, so a 0 there
// leaves both untilted. Each wheel's height is its travel.
TEST_F(CockpitTest, BuggyWheelsTiltSpinAndSteerAsOnTheCar) {
    std::strcpy(car.TypeData.ModelName, "BUGGY");
    car.CockpitObject = LoadSquare();
    car.WheelObjects[0] = LoadSquare();
    car.WheelObjects[1] = LoadSquare();
    car.SpringMin = 2.0f;
    car.SpringMax = 12.0f;
    car.WheelTravel[0] = 0.4f;
    car.WheelTravel[1] = -0.2f;
    car.WheelSpinAngles[0] = 0.7f;
    car.WheelSpinAngles[1] = -0.4f;
    car.WheelSteerAngles[0] = 0.3f;
    car.WheelSteerAngles[1] = 0.2f;
    struct Case {
        float mountX;
        float tilt[2];
    };
    // tilt = atan(((max - min) x 0.1 + travel) / (2 x mount x)); a mount x of 0 leaves the wheels untilted
    const Case cases[] = {{7.0f, {std::atan(1.4f / 14.0f), std::atan(0.8f / 14.0f)}}, {0.0f, {0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountX);
        car.WheelMounts[0] = c.mountX;
        const auto draws = Draws([&] { DrawCockpit(car); });
        // Two wheels and the cockpit body: there is no arms object and both dials have kind 0.
        ASSERT_EQ(draws.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            float tilt[9], turn[9], expected[9];
            MatrixFromAngles(tilt, 0.0f, 0.0f, c.tilt[i]);
            MatrixFromAngles(turn, car.WheelSpinAngles[i], car.WheelSteerAngles[i], 0.0f);
            MatMul3x3(tilt, turn, expected);
            const D3DMATRIX& w = draws[size_t(i)].state.transforms[D3DTS_WORLD];
            // The world matrix holds the frame transposed: its row r, column c is expected[c x 3 +
            // r].
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    EXPECT_NEAR(w.m[r][col], expected[col * 3 + r], 1e-5f) << i << " " << r << col;
            EXPECT_NEAR(w.m[3][1], car.WheelTravel[i], 1e-5f) << i;
        }
    }
}
