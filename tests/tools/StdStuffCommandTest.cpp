#include "engine/Direct3DDevice.h"
#include "engine/GameFile.h"
#include "engine/Overlay.h"
#include "engine/WaterBump.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "tests/support/TempDir.h"
#include "tools/formats/StdStuffWriter.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string MeasureLines() {
    std::string lines;
    const auto glyphs = BigFontAtlasGlyphs();
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        const BigFontGlyph& g = glyphs[static_cast<size_t>(i)];
        char line[64];
        std::snprintf(line, sizeof line, "%c %d %d %d %d\n", 33 + i, g.x, g.y, g.width, g.height);
        lines += line;
    }
    return lines;
}

TEST(StdStuffCommand, WrittenTexturesLoadThroughTheDeviceSetUp) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("stdstuff make stdstuff"), 0);
    ResetHeadlessConfiguration();
    g_Config = EngineConfig{};
    g_Config.Xres = 640;
    g_Config.Yres = 480;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "StdStuffTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    g_MainWindow = CreateWindowEx(0, "StdStuffTestWindow", "Game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                  GetModuleHandle(nullptr), nullptr);
    ASSERT_TRUE(InitDirect3D());
    struct Expected {
        IDirect3DTexture8* texture;
        UINT width, height;
    };
    const Expected textures[] = {{g_TexFont1, 512, 32}, {g_TexFont1Big, 256, 256}, {g_TexArrows, 0, 0},
                                 {g_TexNeedles, 0, 0},  {g_TexRangeFog, 0, 0},     {g_TexWhite, 0, 0},
                                 {g_TexSkid, 0, 0},     {g_TexParticle, 0, 0},     {g_TexCarShadow, 0, 0}};
    for (const Expected& e : textures) {
        ASSERT_NE(e.texture, nullptr);
        D3DSURFACE_DESC desc{};
        ASSERT_TRUE(SUCCEEDED(e.texture->GetLevelDesc(0, &desc)));
        if (e.width) {
            EXPECT_EQ(desc.Width, e.width);
            EXPECT_EQ(desc.Height, e.height);
        }
    }
    // The big font measured from the written atlas gives the glyphs the writer drew.
    const auto glyphs = BigFontAtlasGlyphs();
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        EXPECT_EQ(BigFontGlyphs[i].x, glyphs[static_cast<size_t>(i)].x) << i;
        EXPECT_EQ(BigFontGlyphs[i].width, glyphs[static_cast<size_t>(i)].width) << i;
        EXPECT_GT(BigFontGlyphs[i].width, 2) << i;
    }
    CreateWaterBump();
    EXPECT_NE(g_WaterBumpSource, nullptr);
    ReleaseWaterBump();
    // The panorama: an 18-byte header and 256 x 256 pixels of 3 bytes.
    GameFile* panorama = OpenGameFile("StdStuff\\envmap.tga");
    ASSERT_NE(panorama, nullptr);
    std::string bytes(18 + 0x30000 + 1, '\0');
    EXPECT_EQ(StreamRead(bytes.data(), static_cast<uint32_t>(bytes.size()), panorama), 18u + 0x30000u);
    StreamClose(panorama);
    ShutdownDirect3D();
    DestroyWindow(g_MainWindow);
    UnregisterClass("StdStuffTestWindow", nullptr);
    g_MainWindow = nullptr;
}

// The overlay blends the digits, needles and big font ONE, INVSRCALPHA, which adds a texel's colour even
// where its alpha is 0: the texels around the glyphs must carry no colour, or each glyph shows as a box.
TEST(StdStuffCommand, BigFontAtlasIsBlackWhereClear) {
    const RgbaImage atlas = BuildBigFontAtlas();
    int coloured = 0, ink = 0;
    for (uint32_t pixel : atlas.pixels) {
        coloured += (pixel >> 24) == 0 && (pixel & 0xFFFFFFu) != 0;
        ink += (pixel >> 24) == 0xFF;
    }
    EXPECT_EQ(coloured, 0);
    EXPECT_GT(ink, 1000);
}

// The display writes lap times as "1:23>45", positions and laps as "3;4" and the gears neutral and reverse
// as "<" and "=": those cells of the display digits must show the point, the slash, "N" and "R", and the
// two separators the overlay advances 7 columns over must keep their ink within those columns.
TEST(StdStuffCommand, DisplayDigitCellsShowTheDisplaysSigns) {
    const RgbaImage atlas = BuildBigFontAtlas();
    // Ink of the cell for the character in the rectangle of cell columns [x0, x1) and rows [y0, y1).
    const auto ink = [&](char c, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = 70 + y0; y < 70 + y1; ++y)
            for (int x = 13 * (c - '0') + x0; x < 13 * (c - '0') + x1; ++x)
                n += (atlas.at(x, y) >> 24) >= 0x80;
        return n;
    };
    for (const char narrow : {':', '>'})
        EXPECT_EQ(ink(narrow, 7, 13, 0, 16), 0) << narrow;
    // The point: ink on the baseline only; the colon: two dots, one above the other.
    EXPECT_GT(ink('>', 0, 7, 11, 16), 0);
    EXPECT_EQ(ink('>', 0, 7, 0, 11), 0);
    EXPECT_GT(ink(':', 0, 7, 0, 8), 0);
    EXPECT_GT(ink(':', 0, 7, 8, 16), 0);
    // The slash rises to the right.
    EXPECT_GT(ink(';', 7, 13, 0, 6), 0);
    EXPECT_EQ(ink(';', 0, 5, 0, 6), 0);
    EXPECT_GT(ink(';', 0, 6, 10, 16), 0);
    EXPECT_EQ(ink(';', 8, 13, 10, 16), 0);
    // "N" and "R": an upright stroke on the left over the whole height; "N" has one on the right too, "R"
    // is open on the right between its bowl and its leg.
    for (const char gear : {'<', '='}) {
        SCOPED_TRACE(gear);
        for (int row = 1; row < 15; ++row)
            EXPECT_GT(ink(gear, 0, 4, row, row + 1), 0) << row;
    }
    for (int row = 1; row < 15; ++row)
        EXPECT_GT(ink('<', 9, 13, row, row + 1), 0) << row;
    EXPECT_EQ(ink('=', 9, 13, 7, 9), 0);
}

// The display's signs, each in the 128 x 60 cell the display samples for its kind: kinds 1..7 have ink,
// kind 8 none; nothing within two rows of a cell's top or bottom (the filtered sign would show part of
// its neighbour); the wrong way (kind 4) is lettered across its cell, the others are narrower shapes; kinds
// 5..7 repeat 1..3. Below the last row of cells the atlas is clear.
TEST(StdStuffCommand, SignAtlasHoldsEachKindInItsCell) {
    const RgbaImage atlas = BuildSignAtlas();
    ASSERT_EQ(atlas.width, 256);
    ASSERT_EQ(atlas.height, 256);
    const auto inked = [&](int x, int y) { return (atlas.at(x, y) >> 24) != 0; };
    // Ink in rows [y0, y1) of kind k's cell, and its columns' span.
    const auto ink = [&](int kind, int y0, int y1, int* span = nullptr) {
        const int u = (kind - 1) / 4 * 128, v = (kind - 1) % 4 * 60;
        int n = 0, left = 128, right = -1;
        for (int y = v + y0; y < v + y1; ++y)
            for (int x = u; x < u + 128; ++x)
                if (inked(x, y)) {
                    ++n;
                    left = std::min(left, x - u);
                    right = std::max(right, x - u);
                }
        if (span) *span = right - left + 1;
        return n;
    };
    for (int kind = 1; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        int span = 0;
        EXPECT_EQ(ink(kind, 0, 60, &span) > 0, kind != 8);
        EXPECT_EQ(ink(kind, 0, 2) + ink(kind, 58, 60), 0);
        if (kind == 4) {
            EXPECT_GE(span, 100);
        } else if (kind != 8) {
            EXPECT_LT(span, 100);
        }
        if (kind >= 5 && kind <= 7) {
            EXPECT_EQ(ink(kind, 0, 60), ink(kind - 4, 0, 60));
        }
    }
    int below = 0;
    for (int y = 240; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            below += inked(x, y);
    EXPECT_EQ(below, 0);
}

// The big font's signs fit the places the display gives them before a neighbour's gap: "+" from 29 and
// "-" from 32 end before the text at 39 starts its ink.
TEST(StdStuffCommand, BigFontSignsFitBeforeTheGapText) {
    const auto glyphs = BigFontAtlasGlyphs();
    const auto width = [&](char c) { return int(glyphs[size_t(c - 33)].width); };
    EXPECT_LE(29 + width('+') - 1, 39 + 1);
    EXPECT_LE(32 + width('-') - 1, 39 + 1);
    // Capitals stay readable: at least 6 columns of ink.
    EXPECT_GE(width('M') - 2, 6);
}

TEST(StdStuffCommand, FontMeasureListsTheGlyphs) {
    TempDir dir(true);
    std::string out;
    EXPECT_EQ(RunTool("font measure", &out), 1);
    EXPECT_EQ(out, "");
    ASSERT_EQ(RunTool("stdstuff make stdstuff"), 0);
    EXPECT_EQ(RunTool("font measure", &out), 0);
    EXPECT_EQ(out, MeasureLines());
    EXPECT_EQ(RunTool("font measure extra"), 2);
}

TEST(StdStuffCommand, MakeAndOverlayExits) {
    TempDir dir(true);
    dir.write("blocked", "a file, not a folder");
    struct Case {
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"stdstuff make", 2},
        {"stdstuff build out", 2},
        {"stdstuff make blocked", 1},
        {"stdstuff make stdstuff", 0},
        {"overlay", 2},
        {"overlay small AB 1 2", 2},
        {"overlay small AB 1 2 FF00FF00", 2},
        {"overlay needle 1 2 x 0", 2},
        {"overlay sprite 1 2 3 4 5 6 7 8 0 0xFFFFFFFF", 2},
        {"overlay bogus 1", 2},
        {"overlay arc 0 1 2", 0},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(c.args, &out), c.status) << c.args;
        if (c.status != 0) {
            EXPECT_EQ(out, "") << c.args;
        }
    }
}

TEST(StdStuffCommand, OverlayPrintsDrawsAndVertices) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("stdstuff make stdstuff"), 0);
    struct Case {
        const char* args;
        std::string expected;
    };
    const auto glyphs = BigFontAtlasGlyphs();
    const Case cases[] = {
        {"overlay width \"A B\"",
         "width " + std::to_string(glyphs['A' - 33].width + 6 + glyphs['B' - 33].width) + "\n"},
        {"overlay small \"!\" 10 20 0x80112233", "draw list 2\n"
                                                 "v 9.5000 19.5000 0.0156 0.0000 0x80112233\n"
                                                 "v 17.5000 19.5000 0.0312 0.0000 0x80112233\n"
                                                 "v 9.5000 33.5000 0.0156 0.4375 0x80112233\n"
                                                 "v 17.5000 19.5000 0.0312 0.0000 0x80112233\n"
                                                 "v 17.5000 33.5000 0.0312 0.4375 0x80112233\n"
                                                 "v 9.5000 33.5000 0.0156 0.4375 0x80112233\n"},
        {"overlay sprite 0 0 8 8 0 0 8 8 1 0xFF00FF00 White.tga",
         "draw fan 2\n"
         "v -0.5000 -0.5000 1.0000 0.0000 0xFF00FF00\n"
         "v 8.0000 -0.5000 0.0000 0.0000 0xFF00FF00\n"
         "v 8.0000 8.0000 0.0000 1.0000 0xFF00FF00\n"
         "v -0.5000 8.0000 1.0000 1.0000 0xFF00FF00\n"},
        {"overlay sprite 0 0 8 8 0 0 8 8 1 0xFF00FF00 missing.tga", ""},
        {"overlay arc 0 1 2", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(c.args, &out), 0) << c.args;
        EXPECT_EQ(out, c.expected) << c.args;
    }
    // Two draws for the shadowed texts, each a list of its glyphs.
    std::string out;
    EXPECT_EQ(RunTool("overlay digitsshadowed 12 0 0", &out), 0);
    EXPECT_EQ(out.find("draw list 4\n"), 0u);
    EXPECT_NE(out.find("0xFF000000\ndraw list 4\n", 0), std::string::npos);
    EXPECT_EQ(RunTool("overlay needle 0 0 0 1", &out), 0);
    EXPECT_EQ(out.rfind("draw list 2\nv 6.0000 -4.0000 0.0469 0.6484 0xFFFFFFFF\n", 0), 0u);
}

} // namespace
