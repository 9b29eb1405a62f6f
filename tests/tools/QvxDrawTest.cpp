/*
 * Checks qvx draw, which renders one frame of a project's start dialog. Without --backend the
 * frame comes out on standard output as text records: a projection, a clear, each draw call with
 * its primitive, render state and vertices, text calls and a final present. These are compared
 * whole against an expected listing. With --backend gl and --bmp the frame is rendered into a BMP
 * file instead. Its pixels are sampled for outlines, a gradient, shadowed text and bitmaps, with
 * per-channel tolerances.
 */
#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using test_support::BmpPixel;

// Main is a 20x10 filled dialog at logical 104, Frame an unfilled 3x2 red box, and Title a text
// whose font file does not exist. Second is another top-level dialog with the translucent child
// Extra.
const char kDrawProject[] =
    "Project 1::Menu\r\n"
    "{\r\n"
    "  Dialog 10::Main { Farbe(10,20,30); Filled(true); Groesse(20,10,0); Position(104,0,0); }\r\n"
    "  Box 11::Frame { Position(110,5,0); Groesse(3,2,0); Farbe(255,0,0); }\r\n"
    "  Text 12::Title { String(\"Hi \\\"you\\\"\"); Font(21::Sans); Position(120,30,0); "
    "Groesse(4,4,0); }\r\n"
    "  Box 13::Extra { Filled(true); Groesse(1,1,0); Alpha(64); }\r\n"
    "  Dialog 14::Second { Filled(true); Groesse(2,2,0); Farbe(1,2,3); }\r\n"
    "  Font 21::Sans { Pfad(\"none.tga\"); }\r\n"
    "  Hierarchie { 10::Main :11::Frame :12::Title 14::Second :13::Extra }\r\n"
    "  RessourceHierarchie { 21::Sans }\r\n"
    "  StartDialog(10::Main);\r\n"
    "}\r\n";

// Quads are triangle strips whose corners sit half a pixel before the cell edges, so Main's fill
// spans 103.5 to 123.5 for width 20 at 104. An unfilled box is a closed line strip through its
// outermost pixel centres, 110 to 112 for width 3. The missing font gives a white quad crossed by
// two lines and a message drawn twice, black one pixel down and right, then white. Second and
// Extra come last: Second is opaque 0xFF010203 and Extra white at alpha 0x40 from Alpha(64).
const char kRecords[] =
    "projection 0.0031 0.0000 0.0000 0.0000 0.0000 -0.0042 0.0000 0.0000 0.0000 0.0000 0.0050 0.0000 -1.0000 "
    "1.0000 0.5000 1.0000\n"
    "projection 0.0031 0.0000 0.0000 0.0000 0.0000 -0.0042 0.0000 0.0000 0.0000 0.0000 0.0050 0.0000 -1.3250 "
    "1.0000 0.5000 1.0000\n"
    "clear 0xFF0A141E\n"
    "draw TRIANGLESTRIP 2 fvf 0x42 tex none color MODULATE(TEXTURE,DIFFUSE) alpha MODULATE(TEXTURE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  103.5000 -0.5000 -0.5000 0xFF0A141E\n"
    "  123.5000 -0.5000 -0.5000 0xFF0A141E\n"
    "  103.5000 9.5000 -0.5000 0xFF0A141E\n"
    "  123.5000 9.5000 -0.5000 0xFF0A141E\n"
    "draw LINESTRIP 4 fvf 0x42 tex none color SELECTARG1(DIFFUSE,DIFFUSE) alpha SELECTARG1(DIFFUSE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  110.0000 5.0000 0.0000 0xFFFF0000\n"
    "  112.0000 5.0000 0.0000 0xFFFF0000\n"
    "  112.0000 6.0000 0.0000 0xFFFF0000\n"
    "  110.0000 6.0000 0.0000 0xFFFF0000\n"
    "  110.0000 5.0000 0.0000 0xFFFF0000\n"
    "draw TRIANGLESTRIP 2 fvf 0x42 tex none color MODULATE(TEXTURE,DIFFUSE) alpha MODULATE(TEXTURE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  119.5000 29.5000 0.0000 0xFFFFFFFF\n"
    "  123.5000 29.5000 0.0000 0xFFFFFFFF\n"
    "  119.5000 33.5000 0.0000 0xFFFFFFFF\n"
    "  123.5000 33.5000 0.0000 0xFFFFFFFF\n"
    "draw LINELIST 1 fvf 0x42 tex none color SELECTARG1(DIFFUSE,DIFFUSE) alpha SELECTARG1(DIFFUSE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  120.0000 30.0000 0.0000 0xFFFFFFFF\n"
    "  124.0000 34.0000 0.0000 0xFFFFFFFF\n"
    "draw LINELIST 1 fvf 0x42 tex none color SELECTARG1(DIFFUSE,DIFFUSE) alpha SELECTARG1(DIFFUSE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  120.0000 34.0000 0.0000 0xFFFFFFFF\n"
    "  124.0000 30.0000 0.0000 0xFFFFFFFF\n"
    "text 121 51 0xFF000000 \"Font '21::Sans' nicht gefunden.\"\n"
    "text 120 50 0xFFFFFFFF \"Font '21::Sans' nicht gefunden.\"\n"
    "draw TRIANGLESTRIP 2 fvf 0x42 tex none color MODULATE(TEXTURE,DIFFUSE) alpha MODULATE(TEXTURE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  -0.5000 -0.5000 -0.5000 0xFF010203\n"
    "  1.5000 -0.5000 -0.5000 0xFF010203\n"
    "  -0.5000 1.5000 -0.5000 0xFF010203\n"
    "  1.5000 1.5000 -0.5000 0xFF010203\n"
    "draw TRIANGLESTRIP 2 fvf 0x42 tex none color MODULATE(TEXTURE,DIFFUSE) alpha MODULATE(TEXTURE,DIFFUSE) "
    "blend SRCALPHA,INVSRCALPHA address wrap edgeaa 0 fill solid\n"
    "  -0.5000 -0.5000 -0.5000 0x40FFFFFF\n"
    "  0.5000 -0.5000 -0.5000 0x40FFFFFF\n"
    "  -0.5000 0.5000 -0.5000 0x40FFFFFF\n"
    "  0.5000 0.5000 -0.5000 0x40FFFFFF\n"
    "present\n";

TEST(QvxDraw, RecordsOfOneFrame) {
    TempDir dir(true);
    dir.write("menu.qvx", kDrawProject);
    std::string out;
    // --open adds 14::Second, whose records follow those of the start dialog.
    ASSERT_EQ(RunTool("qvx draw menu.qvx --open 14::Second --tick 5 2>/dev/null", &out), 0);
    EXPECT_EQ(out, kRecords);
}

TEST(QvxDraw, Refusals) {
    TempDir dir(true);
    dir.write("menu.qvx", kDrawProject);
    // A missing project gives status 1. The rest are usage errors: a zero or missing --size
    // dimension, --bmp without the gl backend, an unknown backend, a non-numeric tick, --open with
    // no id, and --frames.
    EXPECT_EQ(RunTool("qvx draw missing.qvx 2>/dev/null"), 1);
    for (const char* args :
         {"qvx draw", "qvx draw menu.qvx --size 0x4", "qvx draw menu.qvx --size 64",
          "qvx draw menu.qvx --bmp x.bmp", "qvx draw menu.qvx --backend headless --bmp x.bmp",
          "qvx draw menu.qvx --backend vulkan", "qvx draw menu.qvx --tick soon", "qvx draw menu.qvx --open",
          "qvx draw menu.qvx --frames 2"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance) {
    // Only red, green and blue are compared, each within the tolerance; alpha is ignored.
    for (int shift : {16, 8, 0}) {
        const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

int Brightness(uint32_t rgb) {
    // Plain mean of the three channels, 0 to 255.
    return int((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3;
}

TEST(QvxDraw, PixelsOnTheOpenGlBackend) {
    TempDir dir(true);
    // The tool renders a 24-point font from the named system font into sans.tga for the Text
    // element.
    ASSERT_EQ(RunTool("font make \"Liberation Sans\" 24 sans.tga"), 0);
    ASSERT_TRUE(WriteTgaFile("pic.tga", RgbaImage(4, 4, 0xFF336699u), 32));
    dir.write(
        "menu.qvx",
        "Project 1::Menu\r\n{\r\n"
        "  Dialog 10::Main { Farbe(128,128,128); Filled(true); Groesse(640,480,0); Position(104,0,0); }\r\n"
        "  Box 11::Frame { Position(114,10,0); Groesse(10,10,0); Farbe(255,0,0); }\r\n"
        "  Box 12::Fade { Position(204,100,0); Groesse(100,100,0); Filled(true); Farbe(0,0,0); "
        "ZweiteFarbe(255,255,255); Verlauf(true); }\r\n"
        "  Text 13::Title { String(\"HH\"); Font(21::Sans); Position(404,100,0); Groesse(200,40,0); "
        "Schatten(true); SchattenOffset(6,6,0); SchattenAlpha(256); }\r\n"
        "  Image 14::Tile { Bitmap(22::Pic); BitmapSkalieren(false); Position(404,300,0); "
        "Groesse(4,4,0); }\r\n"
        "  Image 15::Stretched { Bitmap(22::Pic); Position(504,300,0); Groesse(40,20,0); }\r\n"
        "  Font 21::Sans { Pfad(\"sans.tga\"); }\r\n"
        "  Bitmap 22::Pic { Pfad(\"pic.tga\"); }\r\n"
        "  Hierarchie { 10::Main :11::Frame :12::Fade :13::Title :14::Tile :15::Stretched }\r\n"
        "  StartDialog(10::Main);\r\n}\r\n");
    ASSERT_EQ(RunTool("qvx draw menu.qvx --backend gl --bmp frame.bmp 2>/dev/null"), 0);
    const std::string bmp = dir.read("frame.bmp");
    // The file must hold at least a 54-byte header and 640x480 pixels of three bytes each.
    ASSERT_GT(bmp.size(), 54u + 640u * 480u * 3u - 1u);
    const uint32_t grey = 0x808080, red = 0xFF0000;

    // The frame's outline lands on the outermost pixels of its 10 x 10 (logical 104 is pixel 0). Lines leave
    // out the pixel they end in, and the left edge starts upward from the centre of the bottom-left pixel, so
    // that one corner stays unlit.
    for (auto [x, y] :
         {std::pair{10, 10}, {19, 10}, {19, 19}, {11, 19}, {15, 10}, {10, 15}, {19, 15}, {15, 19}})
        EXPECT_TRUE(NearColour(BmpPixel(bmp, x, y), red, 8)) << x << "," << y;
    // Inside the outline, and just outside it, the dialog's grey stays.
    for (auto [x, y] : {std::pair{11, 11}, {15, 15}, {20, 10}, {9, 10}, {10, 20}, {10, 9}})
        EXPECT_TRUE(NearColour(BmpPixel(bmp, x, y), grey, 8)) << x << "," << y;

    // The gradient runs from 0.146 of the second colour at the top to 0.854 at the bottom.
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 150, 100), 0x252525, 8));
    // Row 100 gets 0.146 * 255, about 37 = 0x25, and row 150, near the middle, 0x7F. Row 199 gets
    // 0.854 * 255, about 218 = 0xD9, and row 200 lies below the 100-row box.
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 150, 150), 0x7F7F7F, 8));
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 150, 199), 0xD9D9D9, 8));
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 150, 200), grey, 8));

    // The text: white letters over a black shadow, both inside the cells from (300, 100).
    int brightest = 0, darkest = 255;
    // The window takes in the cell from (300, 100) with a margin. The white letters and their
    // black shadow, offset 6 pixels down and right at full alpha, must reach near white and near
    // black there.
    for (int y = 95; y < 140; ++y)
        for (int x = 295; x < 360; ++x) {
            brightest = std::max(brightest, Brightness(BmpPixel(bmp, x, y)));
            darkest = std::min(darkest, Brightness(BmpPixel(bmp, x, y)));
        }
    EXPECT_GE(brightest, 240);
    EXPECT_LE(darkest, 16);
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 380, 120), grey, 8)) << "nothing right of the two letters";

    // The bitmap unscaled, pixel for pixel, and stretched.
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 300, 300), 0x336699, 4));
    // Tile at logical (404, 300) is pixel (300, 300), so unscaled 4x4 it covers 300 to 303 and
    // leaves 304 and 299 grey.
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 303, 303), 0x336699, 4));
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 304, 300), grey, 4));
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 299, 300), grey, 4));
    // Stretched starts at pixel 400 and is 40 wide, covering 400 to 439: 420 is inside, 445
    // outside.
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 420, 310), 0x336699, 4));
    EXPECT_TRUE(NearColour(BmpPixel(bmp, 445, 310), grey, 4));
}

// Letters drawn larger than their cells (640 x 480 on 800 x 600) are filtered: a glyph whose ink is its
// cell's first column leaves the rest of the cell clear, its right edge too.
TEST(QvxDraw, GlyphEdgesTakeNoInkFromTheFarEdge) {
    TempDir dir(true);
    // The font image is 8 pixels wide with 96 cells of 12 rows each. It is transparent white
    // except column 0, which is opaque in rows 1 to 10 of each cell.
    RgbaImage font(8, 96 * 12, 0x00FFFFFFu);
    for (int cell = 0; cell < 96; ++cell)
        for (int y = 1; y < 11; ++y)
            font.at(0, cell * 12 + y) = 0xFFFFFFFFu;
    ASSERT_TRUE(WriteTgaFile("bar.tga", font, 32, true));
    dir.write(
        "menu.qvx",
        "Project 1::Menu\r\n{\r\n"
        "  Dialog 10::Main { Farbe(128,128,128); Filled(true); Groesse(640,480,0); Position(104,0,0); }\r\n"
        "  Text 11::Bar { String(\"I\"); Font(21::Bar); Position(404,100,0); Groesse(40,20,0); "
        "Farbe(255,255,255); }\r\n"
        "  Font 21::Bar { Pfad(\"bar.tga\"); }\r\n"
        "  Hierarchie { 10::Main :11::Bar }\r\n"
        "  StartDialog(10::Main);\r\n}\r\n");
    // The 640x480 layout drawn on 800x600 scales by 1.25, so logical 300 from the dialog's left
    // edge becomes pixel 375.
    ASSERT_EQ(RunTool("qvx draw menu.qvx --backend gl --size 800x600 --bmp frame.bmp 2>/dev/null"), 0);
    const std::string bmp = dir.read("frame.bmp");
    ASSERT_GT(bmp.size(), 54u + 800u * 600u * 3u - 1u);
    // The cell covers x 374..384 and y 124..139 on the screen; its ink the first two columns.
    EXPECT_GE(Brightness(BmpPixel(bmp, 375, 130)), 200);
    // From x 378 on, the scaled cell must stay background grey: filtering may not pull ink from
    // the cell's far edge.
    for (int y = 124; y < 140; ++y)
        for (int x = 378; x < 390; ++x)
            EXPECT_TRUE(NearColour(BmpPixel(bmp, x, y), 0x808080, 8)) << x << "," << y;
}

} // namespace
