#include "engine/Overlay.h"

#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

namespace {

// The glyph table as the game starts with it: all empty.
void ClearBigFontGlyphs() {
    for (BigFontGlyph& glyph : BigFontGlyphs)
        glyph = BigFontGlyph{};
}

void Ink(RgbaImage& atlas, int x, int y) {
    for (int yy = y; yy < y + 13; ++yy)
        atlas.at(x, yy) = 0xFFFFFFFFu;
}

TEST(MeasureBigFont, FindsInkedColumnsRowByRow) {
    TempDir dir(true);
    ClearBigFontGlyphs();
    RgbaImage atlas(256, 256, 0x0FFFFFFFu); // alpha 15: no ink
    for (int x = 3; x <= 5; ++x)
        Ink(atlas, x, 92);
    Ink(atlas, 10, 92);
    atlas.at(200, 104) = 0x10000000u; // one pixel of alpha 16 in the glyph row's last line
    Ink(atlas, 0, 106);               // the next glyph row, at its first column
    dir.write("stdstuff/font1_big_.tga", BuildTga(atlas, 32, false));
    MeasureBigFont();
    const BigFontGlyph expected[] = {{2, 92, 5, 13}, {9, 92, 3, 13}, {199, 92, 3, 13}, {-1, 106, 3, 13}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BigFontGlyphs[i].x, expected[i].x) << i;
        EXPECT_EQ(BigFontGlyphs[i].y, expected[i].y) << i;
        EXPECT_EQ(BigFontGlyphs[i].width, expected[i].width) << i;
        EXPECT_EQ(BigFontGlyphs[i].height, expected[i].height) << i;
    }
    // Fewer glyphs than the table holds: the rest stay empty.
    EXPECT_EQ(BigFontGlyphs[4].width, 0);
    EXPECT_EQ(BigFontGlyphs[61].width, 0);
}

TEST(MeasureBigFont, MissingAndEmptyFonts) {
    TempDir dir(true);
    ClearBigFontGlyphs();
    MeasureBigFont();
    EXPECT_EQ(BigFontGlyphs[0].width, 0);
    dir.write("stdstuff/font1_big_.tga", std::string(18, '\0'));
    MeasureBigFont();
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        EXPECT_EQ(BigFontGlyphs[i].x, i);
        EXPECT_EQ(BigFontGlyphs[i].y, 92);
        EXPECT_EQ(BigFontGlyphs[i].width, 1);
        EXPECT_EQ(BigFontGlyphs[i].height, 13);
    }
}

} // namespace
