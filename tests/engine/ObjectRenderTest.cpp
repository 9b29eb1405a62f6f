/*
 * Tests the object renderer by drawing models on the headless tool device and checking the draw
 * records and state snapshots it captured. Each test loads a model of square parts with chosen
 * materials and draws it between BeginObjectRender and EndObjectRender. The fixture sets up the
 * globals the renderer reads: the white texture, the cube texture, the current view, the night
 * flag and the sun direction. It begins one scene that lasts the whole test, and TearDown ends it,
 * frees every pool slot and puts those globals back so no test leaks state into the next.
 */
#include "engine/ObjectRender.h"

#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/support/CountingDevice.h"
#include "tests/support/MoxFixtures.h"
#include "tools/harness/ToolDevice.h"
#include "tests/support/IdentityMatrix.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using test_support::SquaresModel;
using test_support::TexturedMaterial;
using test_support::WriteModel;

class ObjectRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every later step needs the device, so a failed open stops the setup here; the headless
        // device is where all draw records are read from.
        ASSERT_TRUE(OpenToolDevice());
        headless = AsHeadlessDevice(g_Device);
        ASSERT_NE(headless, nullptr);
        // The 1x1 white texture is what unmarked objects bind on stage 0 when a part has no
        // texture of its own (case White below).
        ASSERT_EQ(g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_TexWhite), D3D_OK);
        // The cube texture is expected on stage 1 in every object draw, whether or not the part
        // reflects.
        g_CubeObject = CreateCubeTexture(1);
        ASSERT_NE(g_CubeObject, nullptr);
        SetCamera(test_support::kIdentity3x3);
        NightFlag = 0;
        // The sun direction is global, so it is saved here and restored in TearDown. The lights
        // test expects this value, (0, 0.6, 0.8), to come out as a direction of (…, -0.8, -0.6).
        SunDirection.Get(savedSun);
        SunDirection.Set(0.0f, 0.6f, 0.8f);
        // Writes the texture file into the Textures folder that Load passes to LoadObject, for
        // parts given a texture mode by Coloured.
        dir.write("Textures/paint.PTX", test_support::PlainPtx(0xFFC08040));
        // One scene spans the whole test, so draw records pile up across calls; Draw and the
        // culling loop slice them by the count taken before each call.
        g_Device->BeginScene();
    }
    void TearDown() override {
        g_Device->EndScene();
        // Walks every slot up to kObjectPoolSize, including ones never loaded, so objects freed
        // early by a test and unused slots are both covered.
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        g_TexWhite->Release();
        g_CubeObject->Release();
        g_TexWhite = nullptr;
        g_CubeObject = nullptr;
        // g_CurrentView points into g_RenderViews, so it is cleared rather than left pointing at
        // this test's camera.
        g_CurrentView = nullptr;
        NightFlag = 0;
        SunDirection.Set(savedSun[0], savedSun[1], savedSun[2]);
        CloseToolDevice();
    }
    // Resets view 0, copies the 3x3 camera frame and gives it a 64x64 screen. It then builds the
    // projection, which goes into a local array that is dropped, and the frustum planes that
    // DrawObject culls against. The view fields must be filled before the planes are computed.
    void SetCamera(const float* frame) {
        RenderView& v = g_RenderViews[0];
        v = RenderView{};
        std::memcpy(v.Camera.Frame, frame, sizeof v.Camera.Frame);
        v.FocalFactor = 1.0f;
        v.BaseWidthFactor = 2.0f;
        v.ViewW = v.ScreenW = v.ViewH = v.ScreenH = 64.0f;
        float projection[16];
        SetupProjection(projection, v, 1);
        ComputeFrustumPlanes(v);
        g_CurrentView = &v;
    }
    // Loads a model of squares whose materials are given (written as the model's MTL text).
    int32_t Load(const std::vector<MtlMaterialText>& materials, bool marked = false) {
        // Each load gets a fresh name ("obj0", "obj1", …), so models written into the temporary
        // folder never overwrite one another.
        const std::string name = "obj" + std::to_string(loads++);
        WriteModel(dir, name, SquaresModel(int(materials.size())), materials);
        // A negative slot means the load failed. Marked objects are what the tests call variant B;
        // unmarked ones are variant A.
        const int32_t slot = LoadObject((name + ".mox").c_str(), "Textures", false);
        EXPECT_GE(slot, 0);
        if (marked) MarkObjectFlag(slot);
        return slot;
    }
    // Draws one object between Begin and End; the draws it made.
    std::vector<D3D8DrawRecord> Draw(int32_t slot, float z = 100.0f, float scale = 1.0f, float shade = 0.0f,
                                     const float* lamp = nullptr) {
        // The count before the call marks where this object's draws begin in the frame list.
        const size_t before = headless->FrameDraws().size();
        BeginObjectRender();
        DrawObject(0.0f, 0.0f, z, scale, test_support::kIdentity3x3, slot, shade, 0, lamp);
        EndObjectRender();
        std::vector<D3D8DrawRecord> draws = headless->FrameDraws();
        return {draws.begin() + std::ptrdiff_t(before), draws.end()};
    }
    // matClass element 1 is the texture mode and element 2 the blend mode. A texture name is given
    // only for a nonzero mode; one test removes it to get a mode without a name.
    static MtlMaterialText Coloured(uint32_t id, uint32_t textureMode, uint32_t blend) {
        MtlMaterialText m;
        m.id = id;
        m.matClass = std::array<uint32_t, 4>{0, textureMode, blend, 0};
        if (textureMode) m.textureName = "paint.tga";
        return m;
    }

    TempDir dir{true};
    HeadlessDevice* headless = nullptr;
    int loads = 0;
    float savedSun[3] = {};
};

TEST_F(ObjectRenderTest, CullsByFrustumPlanesAndDistance) {
    // The square has radius 14.14. At z = -14 the sphere still reaches 0.14 in front of the camera
    // and is drawn; at z = -15 it is wholly behind and culled. At z = 100, x = ±500 falls outside
    // the side planes. The far limit lets z = 15360 through and culls z = 15362.
    const int32_t slot = Load({Coloured(1, 1, 0)}); // radius sqrt(200) = 14.14
    struct Case {
        float x, z;
        bool drawn;
    };
    const Case cases[] = {{0, 100, true},    {0, -14, true},   {0, -15, false},   {-500, 100, false},
                          {500, 100, false}, {0, 15360, true}, {0, 15362, false}, {20, 0, true}};
    for (const Case& c : cases) {
        // A drawn square adds exactly two triangles to FrameTriangleCount, which is reset for each
        // case.
        FrameTriangleCount = 0;
        const size_t before = headless->FrameDraws().size();
        BeginObjectRender();
        DrawObject(c.x, 0.0f, c.z, 1.0f, test_support::kIdentity3x3, slot, 0.0f, 0, nullptr);
        EndObjectRender();
        EXPECT_EQ(headless->FrameDraws().size() - before, c.drawn ? 1u : 0u) << c.x << " " << c.z;
        EXPECT_EQ(FrameTriangleCount, c.drawn ? 2 : 0) << c.x << " " << c.z;
    }
    // A negative slot, a slot that was never loaded and slots past the pool all draw nothing.
    for (int32_t bad : {-1, 7, 256, 1000})
        EXPECT_TRUE(Draw(bad).empty()) << bad;
}

TEST_F(ObjectRenderTest, OpaquePartsFirstThenBlendedOnesWithTheBlendTable) {
    // Parts 0 to 5 get blend modes 1, 0, 3, 4, 2, 7.
    const uint32_t blends[6] = {1, 0, 3, 4, 2, 7};
    std::vector<MtlMaterialText> materials;
    for (uint32_t i = 0; i < 6; ++i)
        materials.push_back(Coloured(i + 1, 0, blends[i]));
    const std::vector<D3D8DrawRecord> draws = Draw(Load(materials));
    ASSERT_EQ(draws.size(), 6u);
    struct Expected {
        int part;
        DWORD blend, test, source, destination, zWrite;
    };
    // The opaque parts (blend 0 and 3) come first in part order, then the blended ones in part
    // order. Blend 3 adds the alpha test to opaque drawing. Blend 1 gives SRCALPHA/INVSRCALPHA,
    // blend 4 gives SRCALPHA/ONE and blend 2 gives ONE/INVSRCALPHA. Z writing is off for every
    // blended part.
    const Expected expected[6] = {{1, FALSE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE},
                                  {3, FALSE, TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, TRUE},
                                  {0, TRUE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE},
                                  {2, TRUE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, FALSE},
                                  {4, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, FALSE},
                                  // blend mode 7 leaves mode 2's states in force
                                  {5, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, FALSE}};
    for (size_t i = 0; i < 6; ++i) {
        const D3D8DrawRecord& d = draws[i];
        const Expected& e = expected[i];
        float x;
        // The first float of vertex 0 is its x. The squares sit 20 apart, so a tolerance just over
        // half a square tells which part a draw belongs to.
        std::memcpy(&x, d.Vertex(0), sizeof x);
        EXPECT_NEAR(x, float(e.part) * 20.0f, 10.01f) << "draw " << i;
        EXPECT_EQ(d.state.RenderState(D3DRS_ALPHABLENDENABLE), e.blend) << "part " << e.part;
        EXPECT_EQ(d.state.RenderState(D3DRS_ALPHATESTENABLE), e.test) << "part " << e.part;
        EXPECT_EQ(d.state.RenderState(D3DRS_SRCBLEND), e.source) << "part " << e.part;
        EXPECT_EQ(d.state.RenderState(D3DRS_DESTBLEND), e.destination) << "part " << e.part;
        EXPECT_EQ(d.state.RenderState(D3DRS_ZWRITEENABLE), e.zWrite) << "part " << e.part;
        // Every object draw, opaque or blended, has alpha reference 0x80 with GREATEREQUAL.
        EXPECT_EQ(d.state.RenderState(D3DRS_ALPHAREF), 0x80u);
        EXPECT_EQ(d.state.RenderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
    }
}

TEST_F(ObjectRenderTest, StageSetupsOfBothVariants) {
    enum Tex { White, None, Own };
    struct Case {
        bool marked;
        uint32_t mode, reflect;
        Tex texture;
        DWORD op0, arg01, arg02, alphaOp0, alphaArg01, op1, arg11, arg12;
        bool cube;
    };
    // Variant A always modulates a texture with the texture factor and then MODULATE2X with
    // diffuse, using white when the part has no texture. In variant B a mode of 0 selects the
    // factor alone. A reflect of 0x100 acts like 0. Reflect 0x01 or 0x80 switches stage 1 to
    // MULTIPLYADD with the cube as argument 0. Mode 3 with reflection blends by texture alpha and
    // takes alpha from diffuse.
    const Case cases[] = {
        {false, 0, 0xFF, White, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_DIFFUSE, false},
        {false, 3, 0xFF, Own, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_DIFFUSE, false},
        {true, 0, 0, None, D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
         D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT, false},
        {true, 2, 0x100, Own, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT, false},
        {true, 1, 0x01, Own, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTOP_MULTIPLYADD, D3DTA_DIFFUSE, D3DTA_CURRENT, true},
        {true, 3, 0x000080, Own, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1,
         D3DTA_DIFFUSE, D3DTOP_MULTIPLYADD, D3DTA_DIFFUSE, D3DTA_CURRENT, true},
        {true, 0, 0x01, None, D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
         D3DTOP_MULTIPLYADD, D3DTA_DIFFUSE, D3DTA_CURRENT, true},
    };
    for (const Case& c : cases) {
        MtlMaterialText m = Coloured(1, c.mode, 0);
        m.reflect = {c.reflect};
        // The ambient colour 0x804020 is what the emissive checks below divide into 128/255 for
        // red and 32/255 for blue.
        m.ambient = {0x804020};
        const int32_t slot = Load({m}, c.marked);
        const std::vector<D3D8DrawRecord> draws = Draw(slot);
        ASSERT_EQ(draws.size(), 1u) << c.marked << c.mode;
        const D3D8StateSnapshot& s = draws[0].state;
        const std::string label = std::string(c.marked ? "B" : "A") + " mode " + std::to_string(c.mode) +
                                  " reflect " + std::to_string(c.reflect);
        IDirect3DBaseTexture8* texture = c.texture == White  ? g_TexWhite
                                         : c.texture == None ? nullptr
                                                             : ObjectPool[slot]->materials[0].texture;
        EXPECT_EQ(s.textures[0], texture) << label;
        EXPECT_EQ(s.StageState(0, D3DTSS_COLOROP), c.op0) << label;
        EXPECT_EQ(s.StageState(0, D3DTSS_COLORARG1), c.arg01) << label;
        // A zero arg02 means the case does not constrain COLORARG2, since SELECTARG1 ignores it.
        if (c.arg02) {
            EXPECT_EQ(s.StageState(0, D3DTSS_COLORARG2), c.arg02) << label;
        }
        EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAOP), c.alphaOp0) << label;
        EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAARG1), c.alphaArg01) << label;
        EXPECT_EQ(s.StageState(1, D3DTSS_COLOROP), c.op1) << label;
        EXPECT_EQ(s.StageState(1, D3DTSS_COLORARG1), c.arg11) << label;
        EXPECT_EQ(s.StageState(1, D3DTSS_COLORARG2), c.arg12) << label;
        if (c.cube) {
            EXPECT_EQ(s.StageState(1, D3DTSS_COLORARG0), D3DTA_TEXTURE) << label;
        }
        EXPECT_EQ(s.StageState(1, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE)) << label;
        EXPECT_EQ(s.StageState(2, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE)) << label;
        EXPECT_EQ(s.textures[1], g_CubeObject) << label;
        // Ambient 0.6 / 1.0 and emissive from the Ambient colour (x 0.6 in variant A).
        const float k = c.marked ? 1.0f : 0.6f;
        EXPECT_FLOAT_EQ(s.material.Ambient.r, k) << label;
        EXPECT_NEAR(s.material.Emissive.r, k * 128.0f / 255.0f, 1e-5f) << label;
        EXPECT_NEAR(s.material.Emissive.b, k * 32.0f / 255.0f, 1e-5f) << label;
        // Each case frees its slot so the next Load is not limited by the earlier objects.
        FreeObject(slot);
    }
}

TEST_F(ObjectRenderTest, PartsWithoutTheirTextureAreSkippedOrDrawnPlain) {
    // Part 0 names a texture file that is not written, so its texture load fails. Part 1 has
    // texture mode 1 but no name.
    MtlMaterialText failed = TexturedMaterial(1, "missing.tga");
    MtlMaterialText noName = Coloured(2, 1, 0);
    noName.textureName.reset();
    for (bool marked : {false, true}) {
        const int32_t slot = Load({failed, noName}, marked);
        const std::vector<D3D8DrawRecord> draws = Draw(slot);
        // The part whose texture failed to load is still drawn: with white in variant A and with
        // no texture in variant B.
        ASSERT_EQ(draws.size(), 1u) << "the part with a mode but no name is skipped";
        float x;
        std::memcpy(&x, draws[0].Vertex(0), sizeof x);
        EXPECT_LT(x, 10.01f) << "part 0 is drawn";
        EXPECT_EQ(draws[0].state.textures[0], marked ? nullptr : g_TexWhite);
    }
}

TEST_F(ObjectRenderTest, TextureFactorAndMaterialAlpha) {
    struct Case {
        bool marked;
        uint32_t diffuse, specular2, blend;
        float transparency;
        DWORD factor;
        float alpha;
    };
    // Unmarked objects add diffuse and specular2 per channel and saturate: 0x102030 + 0x010203 =
    // 0x112233, while 0xFF + 0x80 stays at 0xFF. Marked objects first scale diffuse by 423.3/255,
    // giving 128 → 212 (0xD4) and 154 → capped at 0xFF. Alpha is 1 - transparency for blended
    // parts and 1.0 for opaque ones whatever the transparency.
    const Case cases[] = {
        {false, 0x102030, 0x010203, 0, 0.5f, 0x112233, 1.0f},
        {false, 0xFF8000, 0x80FF00, 1, 0.25f, 0xFFFF00, 0.75f},
        {true, 0x808000, 0x000010, 3, 0.0f, 0xD4D410, 1.0f}, // 128 x 423.3 / 255 = 212.5
        {true, 0xFF0000, 0x00FF00, 2, 1.0f, 0xFFFF00, 0.0f},
        {true, 0x9A0000, 0x000000, 0, 0.5f, 0xFF0000, 1.0f}, // 154 x 423.3 / 255 = 255.6
    };
    for (const Case& c : cases) {
        MtlMaterialText m = Coloured(1, 0, c.blend);
        m.diffuse = {c.diffuse};
        m.specular2 = {c.specular2};
        m.transparency = c.transparency;
        const int32_t slot = Load({m}, c.marked);
        const std::vector<D3D8DrawRecord> draws = Draw(slot);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].state.RenderState(D3DRS_TEXTUREFACTOR), c.factor) << std::hex << c.diffuse;
        EXPECT_FLOAT_EQ(draws[0].state.material.Diffuse.a, c.alpha) << std::hex << c.diffuse;
        FreeObject(slot);
    }
}

TEST_F(ObjectRenderTest, LightsNormalsAndAddressModes) {
    const float lamp[3] = {1.0f, 2.0f, 3.0f};
    struct Case {
        float scale, shade;
        uint8_t night;
        const float* lamp;
        uint32_t texFlags;
        DWORD normalize;
        float sun;
        bool lampOn;
        DWORD addressU, addressV;
    };
    // Address modes come from texFlags, U from the low nibble and V from the next one: 0 gives
    // clamp, 1 wrap, 2 mirror, and 3 or 0xF give wrap. Normals are normalized only when the scale
    // is not 1. A lamp enables light 1 as a point light at the lamp's position.
    const Case cases[] = {
        {1.0f, 1.0f, 0, nullptr, 0x00, FALSE, 0.3f, false, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
        {2.0f, 1.0f, 1, lamp, 0x21, TRUE, 0.6f * 0.3f, true, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR},
        {0.5f, 0.0f, 0, lamp, 0x12, TRUE, 1.0f, true, D3DTADDRESS_MIRROR, D3DTADDRESS_WRAP},
        {1.0f, 0.5f, 1, nullptr, 0x3F, FALSE, 0.8f * 0.3f, false, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
    };
    for (const Case& c : cases) {
        // NightFlag is global and read during the draw; TearDown resets it to 0.
        NightFlag = c.night;
        MtlMaterialText m = Coloured(1, 1, 0);
        m.texFlags = std::array<uint32_t, 4>{c.texFlags, 0, 0, 0};
        const int32_t slot = Load({m});
        const std::vector<D3D8DrawRecord> draws = Draw(slot, 100.0f, c.scale, c.shade, c.lamp);
        ASSERT_EQ(draws.size(), 1u);
        const D3D8StateSnapshot& s = draws[0].state;
        const std::string label = "scale " + std::to_string(c.scale) + " night " + std::to_string(c.night);
        EXPECT_EQ(s.RenderState(D3DRS_NORMALIZENORMALS), c.normalize) << label;
        EXPECT_EQ(s.StageState(0, D3DTSS_ADDRESSU), c.addressU) << label;
        EXPECT_EQ(s.StageState(0, D3DTSS_ADDRESSV), c.addressV) << label;
        ASSERT_GE(s.lights.size(), 2u);
        const D3DLIGHT8& sun = s.lights[0].light;
        EXPECT_TRUE(s.lights[0].enabled);
        EXPECT_NEAR(sun.Diffuse.r, c.sun, 1e-6f) << label;
        // The sun's green is always 0.95 of its red. Its ambient is 0.31 at night and 0.16 by day.
        EXPECT_NEAR(sun.Diffuse.g, c.sun * 0.95f, 1e-6f) << label;
        EXPECT_NEAR(sun.Ambient.r, c.night ? 0.31f : 0.16f, 1e-6f) << label;
        // The sun's direction: (-x, -z, -y) of the scenario's sun direction.
        EXPECT_FLOAT_EQ(sun.Direction.y, -0.8f);
        EXPECT_FLOAT_EQ(sun.Direction.z, -0.6f);
        EXPECT_EQ(s.lights[1].enabled, c.lampOn) << label;
        EXPECT_EQ(s.lights[1].light.Type, D3DLIGHT_POINT);
        if (c.lampOn) {
            EXPECT_EQ(s.lights[1].light.Position.z, 3.0f);
        }
        FreeObject(slot);
    }
}

TEST_F(ObjectRenderTest, ReflectionLooksUpWorldDirections) {
    // Camera turned to look along +x: right is -z, forward +x.
    const float frame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    SetCamera(frame);
    const int32_t slot = Load({Coloured(1, 0, 0)}, true);
    const size_t before = headless->FrameDraws().size();
    BeginObjectRender();
    // The object is placed 100 units along +x, which lies straight ahead of this camera, so it
    // passes the frustum test.
    DrawObject(100.0f, 0.0f, 0.0f, 1.0f, test_support::kIdentity3x3, slot, 0.0f, 0, nullptr);
    EndObjectRender();
    const std::vector<D3D8DrawRecord> draws = headless->FrameDraws();
    ASSERT_EQ(draws.size(), before + 1);
    const D3D8StateSnapshot& s = draws.back().state;
    // Stage 1 generates camera-space reflection vectors, and the texture transform below turns
    // them back into world directions before the cube lookup.
    EXPECT_EQ(s.StageState(1, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(s.StageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT3));
    EXPECT_EQ(s.StageState(1, D3DTSS_MIPFILTER), DWORD(D3DTEXF_POINT));
    // Camera x (right) maps to world -z, camera z (forward) to world +x.
    const D3DMATRIX& t = s.transforms[D3DTS_TEXTURE1];
    EXPECT_EQ(t.m[0][2], -1.0f);
    EXPECT_EQ(t.m[2][0], 1.0f);
    EXPECT_EQ(t.m[1][1], 1.0f);
    EXPECT_EQ(t.m[3][3], 1.0f);
}

TEST_F(ObjectRenderTest, UnchangedStatesAreNotSetAgain) {
    MtlMaterialText m = Coloured(1, 1, 1);
    // Two identical parts, so the second one would repeat every state the first set if the
    // renderer did not track them.
    m.texFlags = std::array<uint32_t, 4>{0x11, 0, 0, 0};
    MtlMaterialText other = m;
    other.id = 2;
    const int32_t slot = Load({m, other});
    const float lamp[3] = {5.0f, 5.0f, 5.0f};
    // The counting device wraps the real one and is swapped into the global the renderer calls
    // through. The real device is restored before the wrapper is released.
    CountingDevice* counting = new CountingDevice(g_Device);
    IDirect3DDevice8* real = g_Device;
    g_Device = counting;
    BeginObjectRender();
    DrawObject(0.0f, 0.0f, 100.0f, 2.0f, test_support::kIdentity3x3, slot, 0.5f, 0, lamp);
    // Calls made before this point belong to the first draw; the slice taken after the second draw
    // holds only what the second one added.
    const size_t firstDraw = counting->calls.size();
    // Same object, scale, shade and lamp, only moved in z, so only per-object and per-part states
    // can differ.
    DrawObject(0.0f, 0.0f, 120.0f, 2.0f, test_support::kIdentity3x3, slot, 0.5f, 0, lamp);
    std::vector<StateCall> second(counting->calls.begin() + std::ptrdiff_t(firstDraw), counting->calls.end());
    EndObjectRender();
    g_Device = real;
    counting->Release();

    // What the second draw sets: the world matrix, the material once, and per part the texture and the
    // texture factor. Stage, blend, normal, light and address states are unchanged and not set again.
    size_t renderStates = 0, textures = 0, materials = 0, transforms = 0;
    for (const StateCall& c : second) {
        EXPECT_NE(c.kind, StateCall::StageState) << c.a << " " << c.b;
        EXPECT_NE(c.kind, StateCall::Light);
        EXPECT_NE(c.kind, StateCall::LightEnable);
        if (c.kind == StateCall::RenderState) {
            EXPECT_EQ(c.a, DWORD(D3DRS_TEXTUREFACTOR));
            ++renderStates;
        }
        textures += c.kind == StateCall::Texture;
        materials += c.kind == StateCall::Material;
        transforms += c.kind == StateCall::Transform;
    }
    // Two parts make two texture-factor sets and two texture binds; the material and the world
    // matrix are set once for the object.
    EXPECT_EQ(renderStates, 2u);
    EXPECT_EQ(textures, 2u);
    EXPECT_EQ(materials, 1u);
    EXPECT_EQ(transforms, 1u);
}

TEST_F(ObjectRenderTest, EndObjectRenderRestoresTheDefaults) {
    // Blend 3, clamped addressing, scale 3, a lamp and a marked object each push a state away from
    // its default, so the checks below can see whether EndObjectRender restored it.
    MtlMaterialText m = Coloured(1, 1, 3);
    m.texFlags = std::array<uint32_t, 4>{0x00, 0, 0, 0};
    const float lamp[3] = {0, 0, 0};
    Draw(Load({m}, true), 100.0f, 3.0f, 0.0f, lamp);
    // State() is the device's state after EndObjectRender, not a snapshot taken at a draw.
    const D3D8StateSnapshot s = headless->State();
    for (DWORD stage = 1; stage <= 3; ++stage)
        EXPECT_EQ(s.textures[stage], nullptr) << stage;
    for (DWORD stage = 0; stage <= 1; ++stage)
        for (D3DTEXTURESTAGESTATETYPE a : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV, D3DTSS_ADDRESSW})
            EXPECT_EQ(s.StageState(stage, a), DWORD(D3DTADDRESS_WRAP)) << stage;
    EXPECT_EQ(s.StageState(0, D3DTSS_MAGFILTER), DWORD(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(s.StageState(0, D3DTSS_MINFILTER), DWORD(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(s.StageState(0, D3DTSS_MIPFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(s.StageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(s.StageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
    EXPECT_EQ(s.StageState(0, D3DTSS_RESULTARG), D3DTA_CURRENT);
    EXPECT_EQ(s.StageState(1, D3DTSS_RESULTARG), D3DTA_CURRENT);
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE},  {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ZWRITEENABLE, TRUE},     {D3DRS_LIGHTING, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},    {D3DRS_NORMALIZENORMALS, FALSE}};
    for (const auto& [state, value] : states)
        EXPECT_EQ(s.RenderState(state), value) << state;
    for (const D3D8LightSlot& light : s.lights)
        EXPECT_FALSE(light.enabled) << light.index;
    const D3DMATRIX& world = s.transforms[D3DTS_WORLD];
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(world.m[r][col], r == col ? 1.0f : 0.0f);
}

} // namespace
