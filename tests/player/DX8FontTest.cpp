#include "player/DX8Font.h"
#include "tests/player/ViewerFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <cstring>

namespace {

// A font image of `glyphs` cells of width x cellHeight; the cell of `character` gets a visible pixel in
// each listed column (the rest transparent white).
RgbaImage FontImage(int32_t width, int32_t cellHeight, int32_t glyphs,
                    std::initializer_list<std::pair<char, int32_t>> marks = {}) {
    RgbaImage image(width, cellHeight * glyphs, 0x00FFFFFFu);
    for (auto [character, column] : marks)
        image.at(column, (static_cast<unsigned char>(character) - 32) * cellHeight) = 0xFFFFFFFFu;
    return image;
}

class DX8FontTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        ASSERT_EQ(viewer.Init(), 1u);
    }
    CDX8Font* Load(const char* name) { return CDX8Font::LoadFont(&viewer, name, 1, 0xFF000000u, nullptr); }
    TempDir dir{true};
};

TEST_F(DX8FontTest, GlyphCountAndCellFromTheImageHeight) {
    struct Case {
        int32_t width, height;
        size_t glyphs;
        uint32_t cellHeight;
    } cases[] = {
        {16, 1792, 224, 8}, {16, 960, 96, 10}, {16, 224, 224, 1}, {16, 96, 96, 1}, {8, 1000, 96, 10}};
    for (const Case& c : cases) {
        WriteTgaFile("font.tga", RgbaImage(c.width, c.height, 0x00FFFFFFu), 32);
        const CDX8Font* font = Load("font.tga");
        ASSERT_NE(font, nullptr) << c.height;
        EXPECT_EQ(font->m_Letters.size(), c.glyphs) << c.height;
        EXPECT_EQ(font->m_CellWidth, uint32_t(c.width));
        EXPECT_EQ(font->m_CellHeight, c.cellHeight) << c.height;
        EXPECT_NE(font->Letter(31 + c.glyphs), nullptr);
        EXPECT_EQ(font->Letter(32 + c.glyphs), nullptr);
        // A 32-bit font image carries alpha: its glyphs go into A8.
        EXPECT_EQ(font->Letter('A')->m_Tile.m_Format, uint32_t(D3DFMT_A8));
        EXPECT_EQ(font->Letter('A')->m_Tile.m_UsedHeight, c.cellHeight);
    }
    EXPECT_EQ(viewer.Fonts().size(), std::size(cases));
}

TEST_F(DX8FontTest, RefusesSixteenBitShortAndMissingImages) {
    WriteTgaFile("sixteen.tga", RgbaImage(16, 960), 16);
    WriteTgaFile("short.tga", RgbaImage(16, 95), 32);
    WriteTgaFile("grey.tga", RgbaImage(16, 96), 8);
    EXPECT_EQ(Load("sixteen.tga"), nullptr);
    EXPECT_EQ(Load("short.tga"), nullptr);
    EXPECT_EQ(Load("missing.tga"), nullptr);
    EXPECT_TRUE(viewer.Fonts().empty());
    EXPECT_NE(Load("grey.tga"), nullptr);
}

TEST_F(DX8FontTest, WidthsFromAlphaAndTheSpaceFromI) {
    WriteTgaFile("font.tga", FontImage(16, 10, 96, {{'H', 5}, {'H', 2}, {'i', 3}, {' ', 15}, {'~', 15}}), 32);
    CDX8Font* font = Load("font.tga");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Letter('H')->m_Width, 6u);
    EXPECT_EQ(font->Letter('i')->m_Width, 4u);
    EXPECT_EQ(font->Letter(' ')->m_Width, 6u); // 3/2 of "i", whatever its own cell shows
    EXPECT_EQ(font->Letter('~')->m_Width, 16u);
    EXPECT_EQ(font->Letter('x')->m_Width, 1u); // empty cell

    BeginSceneOnce();
    EXPECT_FLOAT_EQ(viewer.DrawFontString(font, 100, 50, "Hi\x01"), 6 + 2 + 4 + 2 + 2);
    auto draws = Headless()->FrameDraws();
    ASSERT_EQ(draws.size(), 2u); // no letter for \x01
    float position[2];
    std::memcpy(position, draws[1].Vertex(0), sizeof position);
    EXPECT_FLOAT_EQ(position[0], 100 + 6 + 2 - 0.5f);
    EXPECT_FLOAT_EQ(position[1], 49.5f);
    EXPECT_EQ(draws[0].state.vertexShader, 0x142u);
    EXPECT_EQ(draws[0].state.textures[0], font->Letter('H')->m_Tile.m_Texture);
    EXPECT_EQ(draws[0].state.StageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));

    // Scaled: twice as wide, each corner its colour; the advance is the width times the x scale.
    EXPECT_FLOAT_EQ(viewer.DrawLetterScaled(font, 10, 20, 'H', 2, 3, 1, 2, 3, 4), 12);
    draws = Headless()->FrameDraws();
    float corner[3];
    std::memcpy(corner, draws.back().Vertex(3), sizeof corner);
    EXPECT_FLOAT_EQ(corner[0], 9.5f + 32);
    EXPECT_FLOAT_EQ(corner[1], 19.5f + 30);
    for (uint32_t i = 0; i < 4; ++i) {
        D3DCOLOR colour;
        std::memcpy(&colour, draws.back().Vertex(i) + 12, 4);
        EXPECT_EQ(colour, i + 1);
    }
    // Wireframe draws bare quads; flipped letters hang from the back buffer's height.
    viewer.ToggleWireframe();
    viewer.SetFlipVertical(true);
    EXPECT_FLOAT_EQ(viewer.DrawFontStringScaled(font, 10, 20, "iH", 1, 1, ~0u, ~0u, ~0u, ~0u), 4 + 6);
    draws = Headless()->FrameDraws();
    EXPECT_EQ(draws.back().state.textures[0], nullptr);
    std::memcpy(corner, draws.back().Vertex(0), sizeof corner);
    EXPECT_FLOAT_EQ(corner[1], 480 - 20 - 0.5f);
    std::memcpy(corner, draws.back().Vertex(3), sizeof corner);
    EXPECT_FLOAT_EQ(corner[1], 480 - 20 - 0.5f - 10);

    // A full font's no-break space is as wide as the space, not an empty cell's one pixel.
    WriteTgaFile("full.tga", FontImage(16, 10, 224, {{'i', 3}, {'\xA0', 0}}), 32);
    const CDX8Font* full = Load("full.tga");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Letter(0xA0)->m_Width, 6u);
    EXPECT_EQ(full->Letter(' ')->m_Width, 6u);
}

TEST_F(DX8FontTest, RebuildRemoveAndDeviceSideBuild) {
    WriteTgaFile("font.tga", FontImage(16, 10, 96, {{'H', 5}}), 32);
    CDX8Font* font = Load("font.tga");
    ASSERT_NE(font, nullptr);
    const size_t resources = Headless()->LiveResourceCount();
    viewer.ReleaseFontTextures();
    EXPECT_TRUE(font->m_Letters.empty());
    EXPECT_EQ(Headless()->LiveResourceCount(), resources - 96);
    // Drawing builds the letters again, from the image as it is now.
    WriteTgaFile("font.tga", FontImage(16, 10, 96, {{'H', 7}}), 32);
    BeginSceneOnce();
    EXPECT_FLOAT_EQ(viewer.DrawFontString(font, 0, 0, "H"), 8 + 2);
    // A device-side build rebuilds every font; one whose image has gone keeps no letters.
    std::filesystem::remove("font.tga");
    EXPECT_EQ(viewer.InitDeviceSide(), S_OK);
    EXPECT_TRUE(font->m_Letters.empty());
    EXPECT_FLOAT_EQ(viewer.DrawFontString(font, 0, 0, "H"), 0);
    viewer.RemoveFont(font);
    EXPECT_TRUE(viewer.Fonts().empty());
    viewer.RemoveFont(nullptr);
}

TEST_F(DX8FontTest, NoFontsWithoutTheDeviceSide) {
    WriteTgaFile("font.tga", FontImage(16, 10, 96), 32);
    viewer.Shutdown();
    EXPECT_EQ(Load("font.tga"), nullptr);
    EXPECT_TRUE(viewer.Fonts().empty());
}

} // namespace
