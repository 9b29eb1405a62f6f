// Pixel tests of the OpenGL renderer: small scenes per feature group, drawn on Mesa without a display and
// read back from the back buffer.
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/platform/d3d8/gl/GlFixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using GlRendererTest = GlFixture;
using GlRendererThreadTest = GlFixture;

TEST_F(GlRendererTest, ClearsAndScreenQuadsHitExactPixels) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    D3DRECT corner{48, 0, 64, 8};
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    Quad(8, 8, 24, 16, 0xFFFF0000);
    struct Case {
        UINT x, y;
        D3DCOLOR colour;
    } cases[] = {{8, 8, 0xFF0000},  {23, 15, 0xFF0000}, {7, 8, 0x0000FF},  {24, 8, 0x0000FF},
                 {8, 16, 0x0000FF}, {8, 7, 0x0000FF},   {48, 0, 0x00FF00}, {63, 7, 0x00FF00},
                 {47, 0, 0x0000FF}, {63, 8, 0x0000FF}};
    for (const Case& c : cases)
        EXPECT_TRUE(NearColour(Pixel(c.x, c.y), c.colour, 0)) << c.x << "," << c.y;
}

TEST_F(GlRendererTest, TextureStageOpsAndArguments) {
    const D3DCOLOR texel = 0x80408020, diffuse = 0xC0806040, factor = 0x40FF0080;
    IDirect3DTexture8* tex = SolidTexture(texel);
    device->SetTexture(0, tex);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    auto ch = [](D3DCOLOR c, int s) { return double((c >> s) & 0xFF) / 255.0; };
    auto build = [&](auto fn) {
        D3DCOLOR out = 0;
        for (int s = 0; s < 24; s += 8) {
            double v = std::clamp(fn(s), 0.0, 1.0);
            out |= D3DCOLOR(std::lround(v * 255.0)) << s;
        }
        return out;
    };
    const double ta = ch(texel, 24), da = ch(diffuse, 24), fa = ch(factor, 24);
    struct Case {
        const char* name;
        DWORD op, arg1, arg2, arg0;
        D3DCOLOR expected;
    } cases[] = {
        {"select1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, texel},
        {"select2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, diffuse},
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
         build([&](int s) { return ch(texel, s) * ch(diffuse, s); })},
        {"modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
         build([&](int s) { return 2 * ch(texel, s) * ch(diffuse, s); })},
        {"blenddiffusealpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0,
         build([&](int s) { return ch(texel, s) * da + ch(factor, s) * (1 - da); })},
        {"blendtexturealpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0,
         build([&](int s) { return ch(factor, s) * ta + ch(diffuse, s) * (1 - ta); })},
        {"blendfactoralpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
         build([&](int s) { return ch(texel, s) * fa + ch(diffuse, s) * (1 - fa); })},
        {"blendcurrentalpha", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0,
         build([&](int s) { return ch(texel, s) * da + ch(factor, s) * (1 - da); })},
        {"multiplyadd", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_DIFFUSE,
         build([&](int s) { return ch(diffuse, s) + ch(texel, s) * ch(factor, s); })},
        {"alphareplicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0,
         build([&](int) { return ta; })},
        {"tfactor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0, factor},
    };
    for (const Case& c : cases) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Quad(0, 0, 64, 64, diffuse);
        EXPECT_TRUE(NearColour(Pixel(32, 32), c.expected)) << c.name;
    }
    // A second stage works on the first one's result; its alpha op picks the alpha that is blended out.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    Quad(0, 0, 64, 64, diffuse);
    EXPECT_TRUE(NearColour(Pixel(32, 32), build([&](int s) { return fa * ch(diffuse, s); })));
    device->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(GlRendererTest, AlphaTestAndBlending) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    Quad(0, 0, 32, 64, 0x80FF0000); // not above the reference: rejected
    Quad(32, 0, 64, 64, 0x81FF0000);
    EXPECT_TRUE(NearColour(Pixel(10, 10), 0x0000FF, 0));
    EXPECT_TRUE(NearColour(Pixel(40, 10), 0xFF0000, 0));
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Quad(0, 32, 32, 64, 0x40FFFFFF);
    EXPECT_TRUE(NearColour(Pixel(10, 40), 0x4040FF));
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Quad(32, 32, 64, 64, 0xFF00FF00);
    EXPECT_TRUE(NearColour(Pixel(40, 40), 0xFFFF00, 0));
    // The X8R8G8B8 back buffer has no alpha: its alpha reads as one, whatever was cleared or drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    Quad(0, 0, 64, 64, 0x10808080);
    EXPECT_TRUE(NearColour(Pixel(40, 40), 0x808080, 0));
    // Wireframe fill draws the edges only.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Quad(8, 8, 56, 56, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(30, 8), 0xFFFFFF, 0));
    EXPECT_TRUE(NearColour(Pixel(20, 30), 0x000000, 0));
}

TEST_F(GlRendererTest, TextureFormatsSampleAsDirect3DDefinesThem) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    struct Case {
        D3DFORMAT format;
        std::vector<BYTE> texel; // one texel (or one 4 x 4 block), repeated over the texture
        D3DCOLOR expected;
    } cases[] = {
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFF0000},
        {D3DFMT_X1R5G5B5, {0xE0, 0x03}, 0x00FF00},
        {D3DFMT_A4R4G4B4, {0x0F, 0xF0}, 0x0000FF},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0x102030},
        {D3DFMT_R8G8B8, {0x30, 0x20, 0x10}, 0x102030},
        {D3DFMT_DXT1, {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0}, 0x0000FF},
        {D3DFMT_DXT5, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}, 0x00FF00},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* t = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, c.format, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT locked{};
        t->LockRect(0, &locked, nullptr, 0);
        bool block = c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT5;
        UINT rows = block ? 2 : 8, count = block ? 2 : 8;
        for (UINT y = 0; y < rows; ++y)
            for (UINT x = 0; x < count; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch + x * c.texel.size(),
                            c.texel.data(), c.texel.size());
        t->UnlockRect(0);
        device->SetTexture(0, t);
        Quad(0, 0, 64, 64, 0xFFFFFFFF);
        EXPECT_TRUE(NearColour(Pixel(20, 20), c.expected, 8)) << "format " << c.format;
        device->SetTexture(0, nullptr);
        t->Release();
    }
    // A8 reads colour as zero.
    IDirect3DTexture8* a8 = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &a8), D3D_OK);
    D3DLOCKED_RECT locked{};
    a8->LockRect(0, &locked, nullptr, 0);
    std::memset(locked.pBits, 0x80, size_t(locked.Pitch) * 4);
    a8->UnlockRect(0);
    device->SetTexture(0, a8);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(20, 20), 0x808080));
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(20, 20), 0x000000));
    device->SetTexture(0, nullptr);
    a8->Release();
}

TEST_F(GlRendererTest, TextureChangesAreUploadedAgain) {
    IDirect3DTexture8* t = SolidTexture(0xFFFF0000);
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(5, 5), 0xFF0000, 0));
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (int i = 0; i < 16; ++i)
        static_cast<D3DCOLOR*>(locked.pBits)[i] = 0xFF00FF00;
    t->UnlockRect(0);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(5, 5), 0x00FF00, 0));
    device->SetTexture(0, nullptr);
    t->Release();
}

} // namespace

namespace {

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// Transformed geometry seen through an orthographic camera at the origin looking along +z; the screen
// spans x and y from -extent to extent.
class GlTransformTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (HasFatalFailure()) return;
        Camera(1.0f);
    }
    void Camera(float extent) {
        D3DXMATRIX identity, ortho;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixOrthoOffCenterLH(&ortho, -extent, extent, -extent, extent, 0.0f, 100.0f);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &ortho);
    }
    // A rectangle at depth z facing the camera (or along the given normal) with one vertex colour.
    void Rect(float x0, float y0, float x1, float y1, float z, D3DCOLOR colour, D3DVECTOR n = {0, 0, -1}) {
        LitVertex v[4] = {{x0, y1, z, n.x, n.y, n.z, colour},
                          {x1, y1, z, n.x, n.y, n.z, colour},
                          {x1, y0, z, n.x, n.y, n.z, colour},
                          {x0, y0, z, n.x, n.y, n.z, colour}};
        device->SetVertexShader(kLitFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(LitVertex)), D3D_OK);
    }
    static D3DCOLOR Mix(D3DCOLOR a, D3DCOLOR b, double f) { // f of a, the rest of b
        D3DCOLOR out = 0;
        for (int s = 0; s < 24; s += 8) {
            double v = f * double((a >> s) & 0xFF) + (1 - f) * double((b >> s) & 0xFF);
            out |= D3DCOLOR(std::lround(v)) << s;
        }
        return out;
    }
};

TEST_F(GlTransformTest, UpIsTheTopOfTheTargetAndDepthAndCullingHold) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Rect(-1, 0.5f, 1, 1, 10, 0xFFFF0000); // the top quarter
    EXPECT_TRUE(NearColour(Pixel(32, 4), 0xFF0000, 0));
    EXPECT_TRUE(NearColour(Pixel(32, 60), 0x000000, 0));
    // Nearer geometry drawn first hides farther geometry drawn later.
    Rect(-1, -1, 0, 0, 5, 0xFF00FF00);
    Rect(-1, -1, 0, 0, 20, 0xFF0000FF);
    EXPECT_TRUE(NearColour(Pixel(10, 50), 0x00FF00, 0));
    // Counter-clockwise triangles (as seen) are culled by default; clockwise ones are drawn.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Quad(0, 0, 32, 32, 0xFFFFFFFF); // clockwise on screen
    ScreenVertex ccw[4] = {{32, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                           {32, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                           {64, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                           {64, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, ccw, sizeof(ScreenVertex));
    EXPECT_TRUE(NearColour(Pixel(10, 10), 0xFFFFFF, 0));
    EXPECT_TRUE(NearColour(Pixel(50, 50), 0x000000, 0));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, ccw, sizeof(ScreenVertex));
    EXPECT_TRUE(NearColour(Pixel(50, 50), 0xFFFFFF, 0));
}

// The renderer sets a uniform only when its value changed since the program's last draw: draws with one
// program and changing values (world matrix, texture factor) each show their own, also when a value comes
// back after another program drew in between.
TEST_F(GlTransformTest, EachDrawSeesItsOwnUniformValues) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    struct Step {
        float dx;
        D3DCOLOR factor;
        bool otherProgramBefore;
    } steps[] = {{-0.75f, 0xFFFF0000, false},
                 {-0.25f, 0xFF00FF00, false},
                 {0.25f, 0xFFFF0000, true},
                 {0.75f, 0xFF0000FF, false}};
    for (const Step& s : steps) {
        if (s.otherProgramBefore) {
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            Rect(-1, 0.5f, 1, 1, 10, 0xFFFFFFFF);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        }
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        world.m[3][0] = s.dx;
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, s.factor);
        Rect(-0.2f, -0.2f, 0.2f, 0.2f, 10, 0xFFFFFFFF);
    }
    for (const Step& s : steps) {
        const UINT x = UINT(std::lround((s.dx + 1.0f) * 32.0f));
        EXPECT_TRUE(NearColour(Pixel(x, 32), s.factor & 0xFFFFFF, 0)) << s.dx;
    }
    EXPECT_TRUE(NearColour(Pixel(32, 4), 0xFFFFFF, 0));
}

TEST_F(GlTransformTest, Exp2FogByRangeOrDepth) {
    Camera(20.0f);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const float density = 0.05f;
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP2);
    device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(density));
    auto expected = [&](double distance) {
        double f = std::exp(-(distance * density) * (distance * density));
        return Mix(0x0000FF, 0xFF0000, f);
    };
    // Vertex fog by depth: every vertex of the plane is 10 deep.
    Rect(-20, -20, 20, 20, 10, 0xFF0000FF);
    EXPECT_TRUE(NearColour(Pixel(32, 32), expected(10.0), 3));
    // By range: the factor of the corners (30 away) spreads over the whole plane.
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    Rect(-20, -20, 20, 20, 9, 0xFF0000FF);
    EXPECT_TRUE(NearColour(Pixel(32, 32), expected(std::sqrt(20 * 20 * 2 + 9 * 9)), 3));
    // Pixel fog works from each pixel's depth; range fog does not apply to it.
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    Rect(-20, -20, 20, 20, 8, 0xFF0000FF);
    EXPECT_TRUE(NearColour(Pixel(32, 32), expected(8.0), 3));
    // Screen vertices bring their fog factor in the specular alpha.
    struct FoggedVertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    } quad[4] = {{0, 0, 0.01f, 1, 0xFF0000FF, 0x40000000},
                 {64, 0, 0.01f, 1, 0xFF0000FF, 0x40000000},
                 {64, 64, 0.01f, 1, 0xFF0000FF, 0x40000000},
                 {0, 64, 0.01f, 1, 0xFF0000FF, 0x40000000}};
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(FoggedVertex)), D3D_OK);
    EXPECT_TRUE(NearColour(Pixel(32, 32), Mix(0x0000FF, 0xFF0000, 0x40 / 255.0), 2));
}

TEST_F(GlTransformTest, DirectionalLightWithMaterialSources) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL8 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    Rect(-1, -1, 0, 1, 10, 0xFF00FF00);                        // facing the light
    Rect(0, -1, 1, 1, 10, 0xFF00FF00, {0, 0.8660254f, -0.5f}); // turned 60 degrees away
    EXPECT_TRUE(NearColour(Pixel(16, 32), D3DCOLOR_XRGB(0x20 + 128, 0x20 + 64, 0xFF) & 0xFFFFFF));
    EXPECT_TRUE(NearColour(Pixel(48, 32), D3DCOLOR_XRGB(0x20 + 64, 0x20 + 32, 0x20 + 128) & 0xFFFFFF));
    // With colour vertex on, the vertex colour is the diffuse material.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    Rect(-1, -1, 0, 1, 5, 0xFF00FF00);
    EXPECT_TRUE(NearColour(Pixel(16, 32), 0x20FF20));
    // Specular highlight of a light straight behind the viewer, added after the stages.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    light.Specular = {1, 1, 1, 1};
    device->SetLight(0, &light);
    material.Specular = {0, 0.5f, 0, 1};
    material.Power = 4;
    device->SetMaterial(&material);
    Rect(-1, -1, 0, 1, 4.5f, 0xFF00FF00);
    // Lighting is per vertex: the pixel halfway across gets the mean of the four corners' highlights.
    auto highlight = [](double x, double y, double z) {
        double len = std::sqrt(x * x + y * y + z * z);
        double h[3] = {-x / len, -y / len, -1 - z / len}; // light (0, 0, -1) plus the way to the eye
        double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        return std::pow(-h[2] / hl, 4.0);
    };
    const double specular = (highlight(0, 1, 4.5) + highlight(-1, 1, 4.5)) / 2 * 0.5 * 255;
    EXPECT_TRUE(
        NearColour(Pixel(16, 32),
                   D3DCOLOR_XRGB(0x20 + 128, DWORD(std::lround(0x20 + 64 + specular)), 0xFF) & 0xFFFFFF, 4));
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    // A point light 5 units in front of the plane, attenuated by half.
    D3DLIGHT8 point{};
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = {1, 1, 1, 1};
    point.Position = {0, 0, 3};
    point.Range = 100;
    point.Attenuation1 = 0.2f;
    device->SetLight(0, &point);
    Rect(-1, -1, 1, 1, 4.4f, 0xFF00FF00);
    // Every corner is sqrt(1 + 1 + 1.4^2) away and sees the light at an angle.
    const double distance = std::sqrt(2 + 1.4 * 1.4);
    const double lit = (1.4 / distance) / (0.2 * distance);
    EXPECT_TRUE(NearColour(Pixel(32, 32),
                           D3DCOLOR_XRGB(DWORD(std::min(255.0, 32 + 127.5 * lit + 0.5)),
                                         DWORD(std::min(255.0, 32 + 63.75 * lit + 0.5)), 255) &
                               0xFFFFFF,
                           4));
    // A spot light straight ahead lights inside its cone only: the plane's centre is inside, the corners
    // outside.
    D3DLIGHT8 spot = point;
    spot.Type = D3DLIGHT_SPOT;
    spot.Position = {0, 0, 0};
    spot.Direction = {0, 0, 1};
    spot.Attenuation0 = 1;
    spot.Attenuation1 = 0;
    spot.Theta = 0.2f;
    spot.Phi = 0.4f;
    spot.Falloff = 1;
    device->SetLight(0, &spot);
    const float z = 4.2f; // corners 18.6 degrees off the axis, beyond the cone's 11.5
    LitVertex fan[6] = {{0, 0, z, 0, 0, -1, 0},  {-1, 1, z, 0, 0, -1, 0},  {1, 1, z, 0, 0, -1, 0},
                        {1, -1, z, 0, 0, -1, 0}, {-1, -1, z, 0, 0, -1, 0}, {-1, 1, z, 0, 0, -1, 0}};
    device->SetVertexShader(kLitFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 4, fan, sizeof(LitVertex)), D3D_OK);
    EXPECT_TRUE(NearColour(Pixel(32, 32), D3DCOLOR_XRGB(0x20 + 128, 0x20 + 64, 0xFF) & 0xFFFFFF, 6));
    EXPECT_TRUE(NearColour(Pixel(0, 0), 0x202020, 6));
    // Lights that are off add nothing.
    device->LightEnable(0, FALSE);
    Rect(-1, -1, 0, 1, 4, 0xFF00FF00);
    EXPECT_TRUE(NearColour(Pixel(16, 32), 0x202020));
}

TEST_F(GlTransformTest, CubeMapReflectionAndTextureMatrix) {
    const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    IDirect3DCubeTexture8* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    for (DWORD f = 0; f < 6; ++f) {
        D3DLOCKED_RECT locked{};
        cube->LockRect(D3DCUBEMAP_FACES(f), 0, &locked, nullptr, 0);
        for (int i = 0; i < 16; ++i)
            static_cast<D3DCOLOR*>(locked.pBits)[i] = faces[f];
        cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
    }
    device->SetTexture(0, cube);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Rect(-1, -1, 0, 1, 10, 0xFFFFFFFF);                         // mirrors straight back: -z
    Rect(0, -1, 1, 1, 10, 0xFFFFFFFF, {-0.7071f, 0, -0.7071f}); // turned 45 degrees: -x
    EXPECT_TRUE(NearColour(Pixel(16, 32), faces[D3DCUBEMAP_FACE_NEGATIVE_Z] & 0xFFFFFF, 0));
    EXPECT_TRUE(NearColour(Pixel(48, 32), faces[D3DCUBEMAP_FACE_NEGATIVE_X] & 0xFFFFFF, 0));
    // The camera-space position as coordinate: every pixel of this plane has z = 3 > |x|, |y|, the +z face.
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    Rect(-1, -1, 1, 1, 3, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(32, 32), faces[D3DCUBEMAP_FACE_POSITIVE_Z] & 0xFFFFFF, 0));
    device->SetTexture(0, nullptr);
    cube->Release();

    // A 2D texture of two texels (red, green) sampled at u = 0.25, moved by the texture matrix's third
    // row (where 2D coordinates take their translation) to u = 0.75.
    IDirect3DTexture8* two = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &two), D3D_OK);
    D3DLOCKED_RECT locked{};
    two->LockRect(0, &locked, nullptr, 0);
    static_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFFFF0000;
    static_cast<D3DCOLOR*>(locked.pBits)[1] = 0xFF00FF00;
    two->UnlockRect(0);
    device->SetTexture(0, two);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    D3DXMATRIX shift;
    D3DXMatrixIdentity(&shift);
    shift._31 = 0.5f;
    device->SetTransform(D3DTS_TEXTURE0, &shift);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    struct TexVertex {
        float x, y, z, u, v;
    } v[4] = {
        {-1, 1, 5, 0.25f, 0.5f}, {1, 1, 5, 0.25f, 0.5f}, {1, -1, 5, 0.25f, 0.5f}, {-1, -1, 5, 0.25f, 0.5f}};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexVertex));
    EXPECT_TRUE(NearColour(Pixel(32, 32), 0x00FF00, 0));
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexVertex));
    EXPECT_TRUE(NearColour(Pixel(32, 32), 0xFF0000, 0));
    device->SetTexture(0, nullptr);
    two->Release();
}

TEST_F(GlRendererTest, RenderToMipLevels) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(16, 16, 2, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    IDirect3DSurface8 *back = nullptr, *depth = nullptr, *level0 = nullptr, *level1 = nullptr;
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&depth);
    target->GetSurfaceLevel(0, &level0);
    target->GetSurfaceLevel(1, &level1);
    ASSERT_EQ(device->SetRenderTarget(level0, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device->SetRenderTarget(level1, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    D3DVIEWPORT8 small{0, 0, 8, 8, 0, 1};
    device->SetViewport(&small);
    Quad(0, 0, 4, 4, 0xFF0000FF); // the top-left quarter of level 1
    ASSERT_EQ(device->SetRenderTarget(back, depth), D3D_OK);
    D3DVIEWPORT8 full{0, 0, kSize, kSize, 0, 1};
    device->SetViewport(&full);

    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Quad(0, 0, 16, 16, 0xFFFFFFFF);   // one texel a pixel: level 0
    Quad(32, 32, 40, 40, 0xFFFFFFFF); // half the size: level 1
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0xFF0000, 0));
    EXPECT_TRUE(NearColour(Pixel(33, 33), 0x0000FF, 0));
    EXPECT_TRUE(NearColour(Pixel(38, 38), 0x00FF00, 0));
    device->SetTexture(0, nullptr);
    for (IDirect3DSurface8* s : {back, depth, level0, level1})
        s->Release();
    target->Release();
}

} // namespace

namespace {

// A loader thread makes and fills a managed texture while the device lives; the drawing thread uploads
// it at its first use.
TEST_F(GlRendererThreadTest, TextureFilledOnALoaderThreadIsDrawn) {
    IDirect3DTexture8* t = nullptr;
    std::thread loader([&] { t = SolidTexture(0xFF00FFFF); });
    loader.join();
    ASSERT_NE(t, nullptr);
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(30, 30), 0x00FFFF, 0));
    device->SetTexture(0, nullptr);
    t->Release();
}

} // namespace

namespace {

// A render target left unused long enough to be evicted is drawn into and sampled again afterwards.
TEST_F(GlRendererTest, RenderTargetUsedAgainAfterEviction) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    IDirect3DSurface8 *back = nullptr, *depth = nullptr, *level = nullptr;
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&depth);
    target->GetSurfaceLevel(0, &level);
    auto fill = [&](D3DCOLOR colour) {
        device->SetRenderTarget(level, nullptr);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        device->SetRenderTarget(back, depth);
    };
    fill(0xFF00FF00);
    device->EndScene();
    for (int frame = 0; frame < 700; ++frame)
        device->Present(nullptr, nullptr, nullptr, nullptr);
    device->BeginScene();
    fill(0xFF0000FF);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(NearColour(Pixel(20, 20), 0x0000FF, 0));
    device->SetTexture(0, nullptr);
    for (IDirect3DSurface8* s : {back, depth, level})
        s->Release();
    target->Release();
}

} // namespace

namespace {

// Draws from vertex and index buffers go to the GPU from the buffers themselves (16- and 32-bit indices,
// a base vertex, a first vertex), and a buffer written again is drawn with its new contents.
TEST_F(GlRendererTest, DrawsFromVertexAndIndexBuffers) {
    auto quad = [](float x0, float x1, D3DCOLOR c) {
        return std::vector<ScreenVertex>{{x0, 0, 0.5f, 1, c, 0, 0},
                                         {x1, 0, 0.5f, 1, c, 0, 0},
                                         {x1, 16, 0.5f, 1, c, 0, 0},
                                         {x0, 16, 0.5f, 1, c, 0, 0}};
    };
    std::vector<ScreenVertex> vertices = quad(0, 16, 0xFFFF0000);
    for (auto [x0, x1, c] : {std::tuple{16.f, 32.f, 0xFF00FF00u}, {32.f, 48.f, 0xFF0000FFu}}) {
        auto more = quad(x0, x1, c);
        vertices.insert(vertices.end(), more.begin(), more.end());
    }
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(UINT(vertices.size() * sizeof(ScreenVertex)), D3DUSAGE_WRITEONLY,
                                         kScreenFvf, D3DPOOL_MANAGED, &vb),
              D3D_OK);
    auto write = [&] {
        BYTE* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(ScreenVertex));
        vb->Unlock();
    };
    write();
    const uint16_t shorts[] = {0, 1, 2, 0, 2, 3};
    const uint32_t longs[] = {0, 1, 2, 0, 2, 3, 7};
    IDirect3DIndexBuffer8 *ib16 = nullptr, *ib32 = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof shorts, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib16), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof longs, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib32), D3D_OK);
    BYTE* data = nullptr;
    ib16->Lock(0, 0, &data, 0);
    std::memcpy(data, shorts, sizeof shorts);
    ib16->Unlock();
    ib32->Lock(0, 0, &data, 0);
    std::memcpy(data, longs, sizeof longs);
    ib32->Unlock();

    device->SetVertexShader(kScreenFvf);
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    device->SetIndices(ib16, 4); // the second quad
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    device->SetIndices(ib32, 8); // the third quad
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // Index 7 past base vertex 8 reads vertex 15 of 12: refused.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 4, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK); // the first quad
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0xFF0000, 0));
    EXPECT_TRUE(NearColour(Pixel(24, 8), 0x00FF00, 0));
    EXPECT_TRUE(NearColour(Pixel(40, 8), 0x0000FF, 0));
    EXPECT_TRUE(NearColour(Pixel(56, 8), 0x000000, 0));
    // The draws were recorded without copies of their vertices.
    for (const D3D8DrawRecord& d : AsGlDevice(device)->Inner().FrameDraws()) {
        EXPECT_TRUE(d.vertices.empty());
        EXPECT_EQ(d.vertexBuffer, vb);
    }

    for (ScreenVertex& v : vertices)
        v.diffuse = 0xFFFFFF00;
    write();
    device->SetIndices(ib16, 4);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_TRUE(NearColour(Pixel(24, 8), 0xFFFF00, 0));

    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    vb->Release();
    ib16->Release();
    ib32->Release();
}

// A dynamic buffer filled batch by batch, as the game appends its per-frame geometry: each draw uploads
// only the vertices it reads; bytes a draw read stay uploaded across NOOVERWRITE locks, and a lock without
// that flag may change any byte.
TEST_F(GlRendererTest, DynamicBuffersUploadWhatTheirDrawsRead) {
    constexpr UINT kCapacity = 1024; // vertices
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(kCapacity * sizeof(ScreenVertex),
                                         D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT,
                                         &vb),
              D3D_OK);
    device->SetVertexShader(kScreenFvf);
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    GlRenderer& renderer = AsGlDevice(device)->Renderer();
    // Writes a 16 x 16 quad at column `x` into vertices first..first + 3.
    auto put = [&](UINT first, float x, D3DCOLOR colour, DWORD flags) {
        BYTE* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, flags), D3D_OK);
        ScreenVertex* v = reinterpret_cast<ScreenVertex*>(data) + first;
        v[0] = {x, 0, 0.5f, 1, colour, 0, 0};
        v[1] = {x + 16, 0, 0.5f, 1, colour, 0, 0};
        v[2] = {x + 16, 16, 0.5f, 1, colour, 0, 0};
        v[3] = {x, 16, 0.5f, 1, colour, 0, 0};
        vb->Unlock();
    };
    constexpr uint64_t kQuadBytes = 4 * sizeof(ScreenVertex);
    struct Step {
        UINT first;
        float x;
        D3DCOLOR colour;
        DWORD flags;
        uint64_t uploaded; // bytes uploaded by the frame so far
    } steps[] = {
        {0, 0, 0xFFFF0000, 0, kQuadBytes},                        // the frame's first batch
        {4, 16, 0xFF00FF00, D3DLOCK_NOOVERWRITE, 2 * kQuadBytes}, // appended behind it
        {8, 32, 0xFF0000FF, D3DLOCK_NOOVERWRITE, 3 * kQuadBytes},
    };
    for (const Step& s : steps) {
        put(s.first, s.x, s.colour, s.flags);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, s.first, 2), D3D_OK);
        EXPECT_EQ(renderer.FrameStats().bufferBytes, s.uploaded) << s.first;
    }
    // The first batch drawn again: already there.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    EXPECT_EQ(renderer.FrameStats().bufferBytes, 3 * kQuadBytes);
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0xFF0000, 0));
    EXPECT_TRUE(NearColour(Pixel(24, 8), 0x00FF00, 0));
    EXPECT_TRUE(NearColour(Pixel(40, 8), 0x0000FF, 0));

    // The next frame starts over at vertex 0 without NOOVERWRITE: the new bytes are drawn, not the old.
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->BeginScene();
    put(0, 48, 0xFFFFFF00, 0);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    EXPECT_EQ(renderer.FrameStats().bufferBytes, kQuadBytes);
    EXPECT_TRUE(NearColour(Pixel(56, 8), 0xFFFF00, 0));
    // Bytes no draw read since that lock may change under NOOVERWRITE and are drawn as they are now.
    put(8, 32, 0xFFFF00FF, D3DLOCK_NOOVERWRITE);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 8, 2), D3D_OK);
    EXPECT_TRUE(NearColour(Pixel(40, 8), 0xFF00FF, 0));

    device->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

// Two devices on one thread, used by turns: each draw and read-back reaches its own device's context,
// though a context is bound only when it is not the current one.
TEST_F(GlRendererTest, TwoDevicesOnOneThreadEachDrawIntoTheirOwn) {
    IDirect3DDevice8* first = device;
    IDirect3DDevice8* second = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &second),
        D3D_OK);
    struct Step {
        IDirect3DDevice8* on;
        float x;
        D3DCOLOR colour;
    } steps[] = {
        {first, 0, 0xFFFF0000}, {second, 16, 0xFF00FF00}, {first, 32, 0xFF0000FF}, {second, 48, 0xFFFFFF00}};
    first->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    second->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    second->SetRenderState(D3DRS_LIGHTING, FALSE);
    second->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    second->BeginScene();
    for (const Step& s : steps) {
        device = s.on;
        Quad(s.x, 0, s.x + 16, 16, s.colour);
    }
    for (const Step& s : steps)
        for (IDirect3DDevice8* d : {first, second}) {
            device = d;
            EXPECT_TRUE(NearColour(Pixel(UINT(s.x) + 8, 8), d == s.on ? s.colour & 0xFFFFFF : 0, 0))
                << s.x << (d == first ? " first" : " second");
        }
    device = first;
    second->Release();
}

// A clear reaches the GPU only: the device's memory copy of the back buffer is filled when it is read
// back, not by every clear.
TEST_F(GlRendererTest, ClearsLeaveTheMemoryCopyUntilReadBack) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(AsGlDevice(device)->Inner().GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    D3DCOLOR c = 0;
    std::memcpy(&c, locked.pBits, 4);
    back->UnlockRect();
    back->Release();
    EXPECT_EQ(c & 0xFFFFFF, 0u);
    EXPECT_TRUE(NearColour(Pixel(0, 0), 0x336699, 0));
}

} // namespace
