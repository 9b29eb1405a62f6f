/*
 * Tests how the object viewer turns single elements into draw records: box outlines and fills,
 * gradients, shadowed lines, dialogs, hidden elements, tiled and scaled bitmaps, and a car
 * viewer's texture. kElements declares each element once, and each test draws one by name. The
 * checks cover the render-state text, vertex positions and vertex colours of every draw.
 * ExpectVertices compares the x and y of each vertex in order, while CornerColours is called
 * directly with inputs out of range.
 */
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CF_Image.h"
#include "engine/scenery/MenuCarViewer.h"
#include "tests/player/RendererWorld.h"
#include "tools/formats/TgaFile.h"

#include <cmath>

using namespace renderer_test;

namespace {

// Elements 20 to 24 share 30::Pic, whose pic.tga exists only once the bitmap test writes it.
const char kElements[] =
    "Box 10::Frame { Position(0,0,0); Groesse(10,10,0); Farbe(255,0,0); }\r\n"
    "Box 11::Solid { Position(0,0,0); Groesse(10,10,0); Filled(true); Farbe(1,2,3); Alpha(200); }\r\n"
    "Box 12::Down { Filled(true); Groesse(10,10,0); Farbe(0,0,0); ZweiteFarbe(255,255,255); Verlauf(true); "
    "VerlaufsRichtung(270); }\r\n"
    "Box 13::Up { Filled(true); Groesse(10,10,0); Farbe(0,0,0); ZweiteFarbe(255,255,255); Verlauf(true); "
    "VerlaufsRichtung(90); }\r\n"
    "Line 14::Rule { Position(1,2,0); EndPosition(30,2,0); Farbe(0,255,0); Schatten(true); "
    "SchattenOffset(3,4,0); SchattenAlpha(128); SchattenFarbe(9,8,7); }\r\n"
    "Dialog 15::Main { Position(5,6,0); Groesse(20,30,0); Filled(true); Farbe(4,5,6); }\r\n"
    "Box 16::Hidden { Sichtbar(false); Schatten(true); Filled(true); }\r\n"
    "Image 20::Wide { Bitmap(30::Pic); BitmapSkalieren(false); Position(104,0,0); Groesse(300,100,0); }\r\n"
    "Image 21::Flat { Bitmap(30::Pic); BitmapSkalieren(false); Position(104,0,0); Groesse(300,0,0); }\r\n"
    "Image 22::Mirror { Bitmap(30::Pic); BitmapSkalieren(false); Position(404,0,0); Groesse(-100,50,0); }\r\n"
    "Image 23::Scaled { Bitmap(30::Pic); Position(200,100,0); Groesse(128,64,0); }\r\n"
    "Image 24::Huge { Bitmap(30::Pic); BitmapSkalieren(false); Position(104,0,0); Groesse(10,10,0); }\r\n"
    "Image 25::Viewer { Position(50,60,0); Groesse(100,80,0); Farbe(255,128,0); Alpha(128); }\r\n"
    "Bitmap 30::Pic { Pfad(\"pic.tga\"); }\r\n"
    "Hierarchie { 15::Main }\r\n";

// Expected x and y of one vertex; other vertex fields are checked by index where a test needs
// them.
struct Corners {
    float x, y;
};

void ExpectVertices(const DrawCall& draw, const std::vector<Corners>& expected) {
    // A count mismatch returns here, so the loop never indexes past the draw's vertices.
    ASSERT_EQ(draw.v.size(), expected.size()) << draw.head;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(draw.v[i][0], expected[i].x) << draw.head << " vertex " << i;
        EXPECT_FLOAT_EQ(draw.v[i][1], expected[i].y) << draw.head << " vertex " << i;
    }
}

TEST(ElementDrawing, BoxesLinesAndDialogs) {
    RendererWorld w(kElements);
    ASSERT_TRUE(w.ready);

    // A frame runs through the centres of the outermost pixels, a filled box covers them whole.
    auto frame = ParseDraws(w.Draw("10::Frame"));
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].head.rfind("draw LINESTRIP 4 fvf 0x42 tex none color SELECTARG1(DIFFUSE,", 0), 0u)
        << frame[0].head;
    // Five points close the outline: size 10 runs through pixel centres 0 to 9 and back to the
    // start.
    ExpectVertices(frame[0], {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}});
    EXPECT_EQ(frame[0].colour[0], 0xFFFF0000u);

    auto filled = ParseDraws(w.Draw("11::Solid"));
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].head.rfind("draw TRIANGLESTRIP 2 fvf 0x42 tex none color MODULATE(TEXTURE,DIFFUSE) "
                                   "alpha MODULATE(TEXTURE,DIFFUSE) blend SRCALPHA,INVSRCALPHA",
                                   0),
              0u)
        << filled[0].head;
    // The fill spans -0.5 to 9.5, half a pixel outside the centres, so pixels 0 to 9 are covered
    // whole.
    ExpectVertices(filled[0], {{-0.5f, -0.5f}, {9.5f, -0.5f}, {-0.5f, 9.5f}, {9.5f, 9.5f}});
    EXPECT_FLOAT_EQ(filled[0].v[0][2], -0.5f);
    // Alpha 200 is 0xC8 over Farbe 1,2,3.
    EXPECT_EQ(filled[0].colour[3], 0xC8010203u);

    // A shadowed line: first offset, in the shadow colour with alpha 128 x 255 / 256, then itself.
    auto line = ParseDraws(w.Draw("14::Rule"));
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NE(line[0].head.find("LINELIST 1"), std::string::npos);
    EXPECT_NE(line[0].head.find("edgeaa 1"), std::string::npos);
    // Offset 3,4 moves 1,2 to 30,2 onto 4,6 to 33,6; 128 x 255 / 256 = 127 gives alpha 0x7F over
    // 9,8,7.
    ExpectVertices(line[0], {{4, 6}, {33, 6}});
    EXPECT_EQ(line[0].colour[0], 0x7F090807u);
    ExpectVertices(line[1], {{1, 2}, {30, 2}});
    EXPECT_EQ(line[1].colour[1], 0xFF00FF00u);

    // A dialog draws as a box; an invisible element draws nothing, not even its shadow or its name.
    auto dialog = ParseDraws(w.Draw("15::Main"));
    ASSERT_EQ(dialog.size(), 1u);
    // Position 5,6 with size 20,30 gives x 4.5 to 24.5 and y 5.5 to 35.5.
    ExpectVertices(dialog[0], {{4.5f, 5.5f}, {24.5f, 5.5f}, {4.5f, 35.5f}, {24.5f, 35.5f}});
    // The two draws below rely on this static flag still being set: the hidden box stays empty,
    // while the frame gains its debug name.
    NVQ::CF_3DObjectViewer::SetDebugDrawFlag(true);
    EXPECT_EQ(w.Draw("16::Hidden"), "");
    EXPECT_EQ(Records(w.Draw("10::Frame"), "text").size(), 2u) << "the debug name, shadowed";
}

TEST(ElementDrawing, GradientCornerWeights) {
    RendererWorld w(kElements);
    ASSERT_TRUE(w.ready);
    // 255 x (1 - 0.707) / 2 and 255 x (1 + 0.707) / 2: neither colour is reached at the corners.
    const uint32_t faint = 0xFF252525u, strong = 0xFFD9D9D9u;
    auto down = ParseDraws(w.Draw("12::Down"));
    ASSERT_EQ(down.size(), 1u);
    // Vertices 0 and 1 are the top pair, so direction 270 is faint at the top and 90 is the
    // reverse.
    EXPECT_EQ(down[0].colour, (std::vector<uint32_t>{faint, faint, strong, strong}));
    auto up = ParseDraws(w.Draw("13::Up"));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].colour, (std::vector<uint32_t>{strong, strong, faint, faint}));
}

TEST(ElementDrawing, ColourWordsNeverOverflow) {
    NVQ::CF_Box box;
    // Alpha and shadow alpha at INT32_MAX, and colour components out of 0 to 255 in both
    // directions.
    box.SetAlpha(INT32_MAX);
    box.SetShadowAlpha(INT32_MAX);
    box.SetColour({300.0f, -1.0f, 1e20f});
    D3DCOLOR q[4];
    NVQ::CF_3DObjectViewer::CornerColours(box, true, q);
    // With the shadow flag, the alpha byte is the low 8 bits of alpha x shadow alpha / 256,
    // computed in 64 bits.
    EXPECT_EQ(q[0] >> 24, uint32_t((int64_t(INT32_MAX) * INT32_MAX / 256) & 0xFF));
    NVQ::CF_3DObjectViewer::CornerColours(box, false, q);
    // Without it, red 300 keeps only 300 & 0xFF = 0x2C, while -1 and the alpha end up 0xFF.
    EXPECT_EQ(q[0], 0xFF2CFFFFu) << "components truncated and masked to 8 bits";
}

TEST(ElementDrawing, BitmapsUnscaledScaledAndViewer) {
    RendererWorld w(kElements);
    ASSERT_TRUE(w.ready);
    // A 256x256 picture makes tile steps of 256 pixels easy to read.
    ASSERT_TRUE(WriteTgaFile("pic.tga", RgbaImage(256, 256, 0xFF336699u), 32));

    // Unscaled: screen vertices through the logical projection (logical 104 is pixel 0), truncated less
    // half a pixel; the picture repeats across while a copy starts inside the element and is drawn whole.
    auto wide = ParseDraws(w.Draw("20::Wide"));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_NE(wide[0].head.find("fvf 0x144 tex 256x256#"), std::string::npos) << wide[0].head;
    EXPECT_NE(wide[0].head.find("address clamp"), std::string::npos);
    // Logical 104 is pixel 0, so the first copy spans -0.5 to 255.5 and the next starts at 255.5;
    // the 300-wide element needs two copies.
    ExpectVertices(wide[0], {{-0.5f, -0.5f}, {255.5f, -0.5f}, {-0.5f, 255.5f}, {255.5f, 255.5f}});
    ExpectVertices(wide[1], {{255.5f, -0.5f}, {511.5f, -0.5f}, {255.5f, 255.5f}, {511.5f, 255.5f}});
    EXPECT_FLOAT_EQ(wide[0].v[1][3], 1.0f) << "rhw";
    EXPECT_FLOAT_EQ(wide[0].v[3][4], 1.0f) << "u max";

    // A zero height draws nothing.
    EXPECT_TRUE(ParseDraws(w.Draw("21::Flat")).empty());
    auto mirror = ParseDraws(w.Draw("22::Mirror"));
    ASSERT_EQ(mirror.size(), 1u);
    // Size -100 from x 404 runs leftwards from pixel 300; the copy starting there is drawn whole,
    // 256 wide, down to 44, less half a pixel.
    ExpectVertices(mirror[0], {{299.5f, -0.5f}, {43.5f, -0.5f}, {299.5f, 255.5f}, {43.5f, 255.5f}});

    // A huge size draws only the copies that reach the screen; a size that is not finite draws nothing.
    auto* huge24 = dynamic_cast<NVQ::CF_AbstractRectangular*>(w.Element("24::Huge"));
    huge24->SetSize({1e30f, 1e30f, 0.0f});
    auto huge = ParseDraws(w.Draw("24::Huge"));
    EXPECT_GT(huge.size(), 0u);
    EXPECT_LE(huge.size(), 12u);
    w.Element("24::Huge")->MoveTo({-1e30f, 0, 0});
    EXPECT_TRUE(ParseDraws(w.Draw("24::Huge")).empty()) << "copies beyond single precision";
    // A NaN position draws nothing either.
    w.Element("24::Huge")->MoveTo({NAN, 0, 0});
    EXPECT_TRUE(ParseDraws(w.Draw("24::Huge")).empty());

    // Scaled: textured vertices moved by half a pixel through the logical scale (1 at 640 x 480).
    auto scaled = ParseDraws(w.Draw("23::Scaled"));
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_NE(scaled[0].head.find("fvf 0x142"), std::string::npos);
    // Position 200,100 less half a pixel, plus size 128,64 at scale 1.
    ExpectVertices(scaled[0], {{199.5f, 99.5f}, {327.5f, 99.5f}, {199.5f, 163.5f}, {327.5f, 163.5f}});

    // A car viewer's picture: premultiplied colours, ONE / INVSRCALPHA, the used part of the texture.
    ViewerRecord record;
    record.m_UsedWidth = 200;
    record.m_UsedHeight = 100;
    record.m_TextureWidth = 256;
    record.m_TextureHeight = 128;
    auto* image = dynamic_cast<NVQ::CF_Image*>(w.Element("25::Viewer"));
    image->SetCarViewer(&record);
    auto viewer = ParseDraws(w.Draw("25::Viewer"));
    // The record is a local, so it is detached before it goes out of scope.
    image->SetCarViewer(nullptr);
    ASSERT_EQ(viewer.size(), 1u);
    EXPECT_NE(viewer[0].head.find("blend ONE,INVSRCALPHA"), std::string::npos) << viewer[0].head;
    ExpectVertices(viewer[0], {{50, 60}, {150, 60}, {50, 140}, {150, 140}});
    // Alpha 128 with Farbe 255,128,0 premultiplied gives 0x80 alpha, 0x80 red, 0x40 green and 0
    // blue.
    EXPECT_EQ(viewer[0].colour[0], 0x80804000u);
    // The texture coordinates reach only the used part: 200/256 across and 100/128 down.
    EXPECT_NEAR(viewer[0].v[3][3], 200.0f / 256, 1e-4);
    EXPECT_NEAR(viewer[0].v[3][4], 100.0f / 128, 1e-4);
}

} // namespace
