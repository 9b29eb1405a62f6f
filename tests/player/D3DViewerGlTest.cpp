// The viewer's drawing on the OpenGL backend (Mesa through surfaceless EGL), read back at sample pixels.
#include "engine/Direct3DDevice.h"
#include "player/D3DViewer.h"
#include "player/DX8Font.h"
#include "tests/platform/d3d8/gl/GlFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

namespace {

// Each test starts with the engine globals pointing at this fixture's Direct3D object and device,
// an initialised viewer, depth testing off and the target cleared to opaque blue, so a sample
// expected as 0x0000FF is a pixel nothing drew on.
class D3DViewerGlTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // A failed GlFixture::SetUp leaves no usable device, so nothing below may run.
        if (HasFatalFailure()) return;
        g_Direct3D = d3d;
        g_Device = device;
        g_LowVideoMemory = 0;
        ASSERT_EQ(viewer.Init(), 1u);
        // With depth testing off, draws at z 0.5 land whatever the depth buffer holds.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    }
    // Shuts the viewer down before clearing the globals it was initialised with.
    void TearDown() override {
        viewer.Shutdown();
        g_Device = nullptr;
        g_Direct3D = nullptr;
        GlFixture::TearDown();
    }
    struct Sample {
        UINT x, y;
        D3DCOLOR colour;
    };
    void ExpectPixels(std::initializer_list<Sample> samples, int tolerance = 0) {
        for (const Sample& s : samples)
            EXPECT_TRUE(NearColour(Pixel(s.x, s.y), s.colour, tolerance)) << s.x << "," << s.y;
    }

    CD3DViewer viewer;
    TempDir dir{true};
};

TEST_F(D3DViewerGlTest, FillRectAndDrawLineHitExactPixels) {
    viewer.FillRect(8, 8, 0.5f, 16, 8, 0xFFFF0000u);
    viewer.DrawLine(4, 40, 0.5f, 44, 40, 0.5f, 0xFF00FF00u);
    ExpectPixels({{8, 8, 0xFF0000},
                  {23, 15, 0xFF0000},
                  {7, 8, 0x0000FF},
                  {24, 8, 0x0000FF},
                  {8, 7, 0x0000FF},
                  {8, 16, 0x0000FF},
                  {10, 40, 0x00FF00},
                  {40, 40, 0x00FF00},
                  {10, 39, 0x0000FF},
                  {10, 41, 0x0000FF}});
}

TEST_F(D3DViewerGlTest, CacheTileOnAQuad) {
    // Four quadrants of 2 x 2 pixels in a 4 x 4 image.
    RgbaImage image(4, 4);
    // Top left red, top right green, bottom left white, bottom right black.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            image.at(x, y) =
                y < 2 ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 2 ? 0xFFFFFFFFu : 0xFF000000u);
    WriteTgaFile("quadrants.tga", image, 24);
    TextureRecord* record = viewer.GetTexture("quadrants.tga", 1, 0xFF000000u);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_Tiles.size(), 1u);
    const TextureTile& tile = *record->m_Tiles[0];
    // Laid out in the order D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 expects: position, diffuse
    // colour, one texture coordinate pair.
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    // 32 x 32 pixels from (16, 16), through the tile's scales.
    const Vertex quad[4] = {{15.5f, 15.5f, 0.5f, 0xFFFFFFFFu, 0, 0},
                            {47.5f, 15.5f, 0.5f, 0xFFFFFFFFu, tile.m_UScale, 0},
                            {15.5f, 47.5f, 0.5f, 0xFFFFFFFFu, 0, tile.m_VScale},
                            {47.5f, 47.5f, 0.5f, 0xFFFFFFFFu, tile.m_UScale, tile.m_VScale}};
    device->SetTexture(0, tile.m_Texture);
    // Point magnification keeps each of the 4 x 4 texels a flat 8 x 8 block over 32 pixels; 20 and
    // 44 sit inside quadrants, 16 and 47 are the quad's first and last pixels, 15 and 48 lie just
    // outside.
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    ExpectPixels({{20, 20, 0xFF0000},
                  {44, 20, 0x00FF00},
                  {20, 44, 0xFFFFFF},
                  {44, 44, 0x000000},
                  {16, 16, 0xFF0000},
                  {47, 47, 0x000000},
                  {15, 20, 0x0000FF},
                  {48, 44, 0x0000FF}});
}

TEST_F(D3DViewerGlTest, FontStringFromAMadeFont) {
    ASSERT_EQ(RunTool("font make \"Liberation Sans\" 16 font.tga"), 0);
    CDX8Font* font = CDX8Font::LoadFont(&viewer, "font.tga", 1, 0xFF000000u, nullptr);
    ASSERT_NE(font, nullptr);
    // The most covered pixel of "H" in the font image.
    RgbaImage image;
    ASSERT_TRUE(ReadTgaFile("font.tga", &image, nullptr));
    // Cells are stacked from character 32, cell rows each, so 'H' (72) begins at row 40 * cell.
    const int32_t cell = int32_t(font->m_CellHeight), first = ('H' - 32) * cell;
    int32_t bestX = 0, bestY = 0;
    // Only a strictly higher alpha replaces the best, so the earliest of equally opaque pixels
    // wins.
    for (int32_t y = 0; y < cell; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.at(x, first + y) >> 24 > image.at(bestX, first + bestY) >> 24) bestX = x, bestY = y;
    ASSERT_EQ(image.at(bestX, first + bestY) >> 24, 0xFFu);

    // Black background with source-alpha blending: the opaque texel shows white and transparent
    // ones leave black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const float advance = viewer.DrawFontString(font, 10, 20, "H");
    EXPECT_FLOAT_EQ(advance, float(font->Letter('H')->m_Width + 2));
    ExpectPixels({{UINT(10 + bestX), UINT(20 + bestY), 0xFFFFFF}}, 8);
    // Nothing right of the letter's width, nor above its cell.
    for (UINT y = 0; y < kSize; ++y) {
        // For every row, the column just past the letter's width stays black, as does the pixel on
        // row 19 above the chosen one.
        EXPECT_EQ(Pixel(10 + font->Letter('H')->m_Width, y) & 0xFFFFFF, 0u) << y;
        EXPECT_EQ(Pixel(10 + bestX, 19) & 0xFFFFFF, 0u);
    }
}

} // namespace
