// Pixel tests of the OpenGL renderer: small scenes per feature group, drawn on Mesa without a display and
// read back from the back buffer.
#include "tests/platform/d3d8/gl/GlFixture.h"

#include <cmath>
#include <vector>

namespace {

using GlRendererTest = GlFixture;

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
