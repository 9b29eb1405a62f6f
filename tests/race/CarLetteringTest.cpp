// Car lettering and number plates: glyph measuring, the label and plate images, mip levels, and the body
// materials the textures replace, on small fonts and plates built here.
#include "race/car/CarLettering.h"

#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "race/RaceServices.h"
#include "tests/support/MoxFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/formats/StdStuffArt.h"
#include "tools/formats/TgaFile.h"
#include "tools/harness/ToolDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test_support::PlainPtx;
using test_support::SquaresModel;
using test_support::TexturedMaterial;
using test_support::WriteModel;

// Alpha 0 marks this background as blank. Its colour bits are distinct, so the label tests can
// tell that a blank label pixel was copied from the font's first pixel.
constexpr uint32_t kLetteringClear = 0x00123456u;

// Lettering glyph i: an inked run of 2 + i % 4 columns at column 2 + 8 i; pixel (x, y) of the run is
// 0xFF00iiyy, so rows and glyphs can be told apart.
int32_t LetteringStart(int32_t i) {
    // Glyphs sit 8 columns apart and runs are at most 5 wide, so every run is followed by at least
    // 3 blank columns. For example, glyph 3 inks columns 26 to 30 and glyph 4 starts at 34.
    return 2 + 8 * i;
}
int32_t LetteringRun(int32_t i) {
    // Run widths cycle 2, 3, 4, 5, so neighbouring glyphs always differ in width.
    return 2 + i % 4;
}
// Passing fewer glyphs than kLetteringGlyphCount leaves the rest of the image blank, which lets
// the tests check what the measurer does when the ink runs out.
RgbaImage LetteringFontImage(int32_t glyphs = kLetteringGlyphCount) {
    RgbaImage image(kLetteringFontWidth, kLetteringFontHeight, kLetteringClear);
    for (int32_t i = 0; i < glyphs; ++i)
        for (int32_t x = LetteringStart(i); x < LetteringStart(i) + LetteringRun(i); ++x)
            for (int32_t y = 0; y < kLetteringFontHeight; ++y)
                image.at(x, y) = 0xFF000000u | static_cast<uint32_t>(i) << 8 | static_cast<uint32_t>(y);
    return image;
}

// Plate glyph j (character 33 + j): a run of 3 + j % 5 columns at column 2 + 16 j, coverage 255 in the
// upper 16 rows and 128 in the lower 16 (written as grey).
int32_t PlateStart(int32_t j) {
    // Plate glyphs are 16 columns apart and runs are 3 to 7 wide, so at least 9 blank columns
    // separate them.
    return 2 + 16 * j;
}
int32_t PlateRun(int32_t j) {
    return 3 + j % 5;
}
RgbaImage PlateFontImage() {
    // The background is opaque black, but PlatePixels keeps only the low byte, so these pixels
    // become coverage 0.
    RgbaImage image(kPlateFontWidth, kPlateFontHeight, 0xFF000000u);
    for (int32_t j = 0; j < kPlateGlyphCount; ++j)
        for (int32_t x = PlateStart(j); x < PlateStart(j) + PlateRun(j); ++x)
            for (int32_t y = 0; y < kPlateFontHeight; ++y)
                image.at(x, y) = y < 16 ? 0xFFFFFFFFu : 0xFF808080u;
    return image;
}

// The fonts as the loaders hold them: bottom row first.
std::vector<uint32_t> LetteringPixels(const RgbaImage& image) {
    std::vector<uint32_t> pixels;
    // Rows are walked from the last to the first, so row y of the image ends up at vector row
    // height - 1 - y.
    for (int32_t y = image.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.width; ++x)
            pixels.push_back(image.at(x, y));
    return pixels;
}
std::vector<uint8_t> PlatePixels(const RgbaImage& image) {
    std::vector<uint8_t> pixels;
    for (int32_t y = image.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.width; ++x)
            pixels.push_back(static_cast<uint8_t>(image.at(x, y)));
    return pixels;
}

struct LetteringFixture {
    // Members are initialised in declaration order, so pixels is filled before the constructor
    // body measures it.
    std::vector<uint32_t> pixels = LetteringPixels(LetteringFontImage());
    GlyphEntry glyphs[kLetteringGlyphCount];
    LetteringFixture() { MeasureLetteringGlyphs(pixels.data(), glyphs); }
};

struct PlateFixture {
    std::vector<uint8_t> pixels = PlatePixels(PlateFontImage());
    GlyphEntry glyphs[kPlateGlyphCount];
    PlateFixture() { MeasurePlateGlyphs(pixels.data(), glyphs); }
};

TEST(CarLettering, MeasuresGlyphRunsAndStopsAtTheImageEnd) {
    {
        SCOPED_TRACE("37 glyphs");
        LetteringFixture f;
        for (int32_t i = 0; i < kLetteringGlyphCount; ++i) {
            EXPECT_EQ(f.glyphs[i].Start, LetteringStart(i)) << i;
            // The measured width is the inked run plus one trailing column. Glyph 0, for example,
            // starts at 2 with a run of 2 and measures width 3.
            EXPECT_EQ(f.glyphs[i].Width, LetteringRun(i) + 1) << i;
        }
    }
    {
        // Only glyphs 0 to 29 are inked. Every entry past the last run found must come back with
        // width 0.
        SCOPED_TRACE("30 glyphs: the rest have width 0");
        const std::vector<uint32_t> pixels = LetteringPixels(LetteringFontImage(30));
        GlyphEntry glyphs[kLetteringGlyphCount];
        MeasureLetteringGlyphs(pixels.data(), glyphs);
        EXPECT_EQ(glyphs[29].Width, LetteringRun(29) + 1);
        for (int32_t i = 30; i < kLetteringGlyphCount; ++i)
            EXPECT_EQ(glyphs[i].Width, 0) << i;
    }
    {
        SCOPED_TRACE("a glyph running to the last column; ink is alpha only");
        // The background is white with alpha 0, and the pixel below is black with alpha 1. Ink is
        // therefore decided by alpha alone.
        RgbaImage image(kLetteringFontWidth, kLetteringFontHeight, 0x00FFFFFFu);
        // This single inked pixel gives glyph 0 at column 10 with width 2 (a run of 1 plus the
        // trailing column).
        image.at(10, 3) = 0x01000000u;
        // This run ends at the image's last column, yet its width of 5 still counts a trailing
        // column past the ink.
        for (int32_t x = 508; x < kLetteringFontWidth; ++x)
            image.at(x, 15) = 0xFF000000u;
        const std::vector<uint32_t> pixels = LetteringPixels(image);
        GlyphEntry glyphs[kLetteringGlyphCount];
        MeasureLetteringGlyphs(pixels.data(), glyphs);
        EXPECT_EQ(glyphs[0].Start, 10);
        EXPECT_EQ(glyphs[0].Width, 2);
        EXPECT_EQ(glyphs[1].Start, 508);
        EXPECT_EQ(glyphs[1].Width, 5);
        // There are only two runs, so the third entry is empty.
        EXPECT_EQ(glyphs[2].Width, 0);
    }
    {
        SCOPED_TRACE("plate font");
        PlateFixture f;
        for (int32_t j = 0; j < kPlateGlyphCount; ++j) {
            EXPECT_EQ(f.glyphs[j].Start, PlateStart(j)) << j;
            // Plate glyphs follow the same run-plus-one rule as the lettering font.
            EXPECT_EQ(f.glyphs[j].Width, PlateRun(j) + 1) << j;
        }
    }
}

TEST(CarLettering, StandardFontsMeasureAsTheWriterPlacedThem) {
    // The generated standard fonts must measure exactly as the writer's placement tables say, both
    // start column and width, for every glyph.
    const std::vector<uint32_t> lettering = LetteringPixels(BuildLetteringFont());
    GlyphEntry glyphs[kPlateGlyphCount];
    MeasureLetteringGlyphs(lettering.data(), glyphs);
    const std::vector<MeasuredGlyph> placed = LetteringFontGlyphs();
    ASSERT_EQ(placed.size(), size_t(kLetteringGlyphCount));
    for (int32_t i = 0; i < kLetteringGlyphCount; ++i) {
        EXPECT_EQ(glyphs[i].Start, placed[size_t(i)].x) << i;
        EXPECT_EQ(glyphs[i].Width, placed[size_t(i)].width) << i;
    }
    const std::vector<uint8_t> plate = PlatePixels(BuildPlateFont());
    MeasurePlateGlyphs(plate.data(), glyphs);
    const std::vector<MeasuredGlyph> plateGlyphs = PlateFontGlyphs();
    ASSERT_EQ(plateGlyphs.size(), size_t(kPlateGlyphCount));
    for (int32_t j = 0; j < kPlateGlyphCount; ++j) {
        EXPECT_EQ(glyphs[j].Start, plateGlyphs[size_t(j)].x) << j;
        EXPECT_EQ(glyphs[j].Width, plateGlyphs[size_t(j)].width) << j;
    }
    // Each style's text box in PlateTextBoxes must match the kPlateBoxes entry used when the plate
    // images were written.
    for (int32_t style = 0; style < kPlateStyleCount; ++style) {
        EXPECT_EQ(PlateTextBoxes[style].Width, kPlateBoxes[size_t(style)].width) << style;
        EXPECT_EQ(PlateTextBoxes[style].Left, kPlateBoxes[size_t(style)].left) << style;
        EXPECT_EQ(PlateTextBoxes[style].Top, kPlateBoxes[size_t(style)].top) << style;
    }
}

TEST(CarLettering, LabelImageLaysOutTheText) {
    LetteringFixture f;
    // Label layout advances by the measured width, so the trailing blank column counts towards it.
    const auto glyphWidth = [](int32_t i) { return LetteringRun(i) + 1; };
    {
        SCOPED_TRACE("\"AB 1\" in 64 columns: centred, blank 5");
        std::vector<uint32_t> label;
        ASSERT_TRUE(BuildLabelImage(64, 16, "AB 1", f.pixels.data(), f.glyphs, &label));
        ASSERT_EQ(label.size(), 64u * 16u);
        // 'A' is glyph 10 (width 5), 'B' is glyph 11 (width 6), '1' is glyph 1 (width 4), and a
        // space is 5 columns. The total is 20, so a = (64 - 20) / 2 = 22, b = 27 and one = 38.
        const int32_t total = glyphWidth(10) + glyphWidth(11) + 5 + glyphWidth(1);
        const int32_t a = (64 - total) / 2, b = a + glyphWidth(10), one = b + glyphWidth(11) + 5;
        for (int32_t y = 0; y < 16; ++y) {
            // Font pixels are bottom row first but the label is top row first, so label row y
            // carries the row value y.
            const auto row = static_cast<uint32_t>(y); // top row first
            EXPECT_EQ(label[y * 64 + a], 0xFF000A00u | row);
            EXPECT_EQ(label[y * 64 + b], 0xFF000B00u | row);
            EXPECT_EQ(label[y * 64 + one], 0xFF000100u | row);
            // The last inked column of '1' is 38 + 3 - 1 = 40.
            EXPECT_EQ(label[y * 64 + one + LetteringRun(1) - 1], 0xFF000100u | row);
            EXPECT_EQ(label[y * 64 + a - 1], kLetteringClear) << "filled with the font's first pixel";
            EXPECT_EQ(label[y * 64 + one - 1], kLetteringClear);
            // Column 42 lies just past the glyph's width of 4 (columns 38 to 41).
            EXPECT_EQ(label[y * 64 + one + glyphWidth(1)], kLetteringClear);
        }
    }
    {
        SCOPED_TRACE("\"[\" draws the last glyph");
        std::vector<uint32_t> label;
        ASSERT_TRUE(BuildLabelImage(64, 16, "[", f.pixels.data(), f.glyphs, &label));
        // '[' is glyph 36 with a run of 2 and width 3, so it starts at (64 - 3) / 2 = 30. Row 5 of
        // glyph 0x24 reads 0xFF002405.
        EXPECT_EQ(label[5 * 64 + (64 - glyphWidth(36)) / 2], 0xFF002405u);
    }
    {
        SCOPED_TRACE("a text wider than the label is cut at both sides");
        std::vector<uint32_t> label;
        ASSERT_TRUE(BuildLabelImage(64, 16, "ZZZZZZZZZZZZ", f.pixels.data(), f.glyphs, &label));
        // The first 4 columns of the first 'Z' fall off the left edge, so column 0 shows its fifth
        // inked column.
        EXPECT_EQ(label[0], 0xFF002300u); // "Z" is glyph 35, run 5: (64 - 72) / 2 = -4 starts inside it
    }
    struct Refused {
        int32_t height;
        const char* text;
    };
    // Each entry must be refused. "ABCDEFGHIJKLM" is only 59 columns wide and would fit in 64, yet
    // it is refused, while the 72-column "ZZZZZZZZZZZZ" above is accepted. So the 13-character
    // case is refused by its character count, not its width.
    const Refused refused[] = {{16, ""},  {16, ":"},  {16, "@ ;"}, {16, "     "}, {16, "ABCDEFGHIJKLM"},
                               {8, "AB"}, {32, "AB"}, {16, "abc"}, {16, "\x85"}};
    for (const Refused& r : refused) {
        std::vector<uint32_t> label;
        EXPECT_FALSE(BuildLabelImage(64, r.height, r.text, f.pixels.data(), f.glyphs, &label)) << r.text;
        // The texture wrapper must return null for every text the image builder refuses.
        EXPECT_EQ(CreateLabelTexture(64, r.height, r.text, f.pixels.data(), f.glyphs), nullptr) << r.text;
    }
    std::vector<uint32_t> label;
    // These 12 glyphs are 54 columns wide in a 128 label, which shows that 12 characters is within
    // the accepted count.
    EXPECT_TRUE(BuildLabelImage(128, 16, "ABCDEFGHIJKL", f.pixels.data(), f.glyphs, &label)) << "12 fit";
}

// The strip's inked columns of a plate text, as a string of '#' and '.' over its width.
std::string StripColumns(const std::vector<uint8_t>& strip, int32_t width) {
    // Only row 0 is read. The test glyphs are inked full height, so the top row stands for each
    // whole column.
    std::string s;
    for (int32_t x = 0; x < width; ++x)
        s += strip[static_cast<size_t>(x)] ? '#' : '.';
    return s;
}

// Plate glyph j is character 33 + j, so 'A' (65) is glyph 32 with a run of 3 + 32 % 5 = 5.
TEST(CarPlates, StripPlacesGlyphsAndBlanks) {
    PlateFixture f;
    std::vector<uint8_t> strip;
    int32_t width = 0;
    // "AB 12": A (glyph 32, run 5), B (33, run 6), a gap of 8, 1 (16, run 4), 2 (17, run 5).
    ASSERT_TRUE(BuildPlateStrip("AB 12", f.pixels.data(), f.glyphs, 0, &strip, &width));
    // The strip is 32 columns: widths 6 and 7, the 8-column space, then widths 5 and 6.
    EXPECT_EQ(width, 6 + 7 + 8 + 5 + 6);
    // The 33rd character lies past the strip's width and is unset. The two dots before it are the
    // trailing column of '2' and that unused column.
    EXPECT_EQ(StripColumns(strip, 33), "#####.######.........####.#####..");
    EXPECT_EQ(strip[0], 255) << "top row first";
    // Strip rows are 256 bytes apart. Row 31 is in the lower half of the font, where coverage is
    // 128.
    EXPECT_EQ(strip[31 * 256], 128);

    struct Same {
        const char* text;
        const char* as;
    };
    // Each text must build the same strip and width as its pair. That means lowercase, tab, byte
    // 0x90 and '~' draw as '?', and byte 0x85 draws as '['.
    const Same same[] = {{"ab", "??"}, {"\x85", "["}, {"A\tB", "A?B"}, {"\x90~", "??"}};
    for (const Same& s : same) {
        std::vector<uint8_t> a, b;
        int32_t wa = 0, wb = 0;
        ASSERT_TRUE(BuildPlateStrip(s.text, f.pixels.data(), f.glyphs, 0, &a, &wa)) << s.as;
        ASSERT_TRUE(BuildPlateStrip(s.as, f.pixels.data(), f.glyphs, 0, &b, &wb)) << s.as;
        EXPECT_EQ(wa, wb) << s.as;
        EXPECT_EQ(a, b) << s.as;
    }

    const std::string thirtyTwo(32, 'W');
    const int32_t refusedStyles[] = {-1, 12};
    // Styles -1 and 12 are refused, while styles 0, 5 and 8 are accepted in the next test.
    for (const int32_t style : refusedStyles)
        EXPECT_FALSE(BuildPlateStrip("AB", f.pixels.data(), f.glyphs, style, &strip, &width)) << style;
    EXPECT_FALSE(BuildPlateStrip("", f.pixels.data(), f.glyphs, 0, &strip, &width));
    // 32 characters are refused; the next tests accept 31.
    EXPECT_FALSE(BuildPlateStrip(thirtyTwo.c_str(), f.pixels.data(), f.glyphs, 0, &strip, &width));
    EXPECT_EQ(CreatePlateTextureImage(thirtyTwo.c_str(), f.pixels.data(), f.glyphs, 0), nullptr);
}

TEST(CarPlates, StripEndsAtTheFirstCharacterPastItsWidth) {
    // Glyph "X" 64 columns of full coverage: four fill the strip, the fifth and a blank after it end the
    // text.
    std::vector<uint8_t> font(static_cast<size_t>(kPlateFontWidth) * kPlateFontHeight, 0xFF);
    GlyphEntry glyphs[kPlateGlyphCount];
    // Every other glyph points at column 960, with the same width of 64.
    for (GlyphEntry& g : glyphs)
        g = {960, 64};
    // Glyph entries are indexed by character minus '!', matching the 33 + j mapping.
    glyphs['X' - '!'] = {0, 64};
    std::vector<uint8_t> strip;
    int32_t width = 0;
    const char* texts[] = {"XXXX", "XXXXX", "XXXX ", "XXX XX"};
    // "XXX XX" ends at 200, which is 3 × 64 plus the 8-column space. The next 'X' would reach 264,
    // so the text stops there, not partway into that glyph.
    const int32_t widths[] = {256, 256, 256, 200};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(BuildPlateStrip(texts[i], font.data(), glyphs, 0, &strip, &width)) << texts[i];
        EXPECT_EQ(width, widths[i]) << texts[i];
    }
    // A strip exactly 256 wide squeezed into the box reads no column beyond it.
    ASSERT_TRUE(BuildPlateStrip("XXXX", font.data(), glyphs, 0, &strip, &width));
    // Grey background, so any pixel the strip darkens stands out.
    std::vector<uint32_t> plate(static_cast<size_t>(kPlateWidth) * kPlateHeight, 0xFF808080u);
    ApplyPlateStrip(strip, width, 0, &plate);
    // The style 0 box starts at column 58, is 158 wide and starts at row 17. The 256-column strip
    // is squeezed into columns 58 to 215.
    EXPECT_EQ(plate[17 * 256 + 58], 0xFF000000u);
    EXPECT_EQ(plate[17 * 256 + 58 + 157], 0xFF000000u);
    EXPECT_EQ(plate[17 * 256 + 58 + 158], 0xFF808080u);
}

// For "AB 12" (32 wide), style 0 starts at 58 + (158 - 32) / 2 = 121 and style 5 at 41 + (175 -
// 32) / 2 = 112. The 248-wide 'W' texts are wider than either box and fill it from its left edge.
TEST(CarPlates, TextIsCentredOrSqueezedIntoTheStyleBox) {
    PlateFixture f;
    struct Case {
        std::string text;
        int32_t style;
        int32_t left, right, top; // darkened columns left..right - 1, rows top..top + 31
    };
    const int32_t ab12 = 32;
    const Case cases[] = {
        {"AB 12", 0, 58 + (158 - ab12) / 2, 58 + (158 - ab12) / 2 + ab12 - 1, 17},
        {"AB 12", 5, 41 + (175 - ab12) / 2, 41 + (175 - ab12) / 2 + ab12 - 1, 16},
        // 31 "W" (run 7) are 248 wide: squeezed into the 158 columns at 58.
        {std::string(31, 'W'), 0, 58, 58 + 158, 17},
        {std::string(31, 'W'), 8, 41, 41 + 175, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " style " + std::to_string(c.style));
        std::vector<uint8_t> strip;
        int32_t width = 0;
        ASSERT_TRUE(BuildPlateStrip(c.text.c_str(), f.pixels.data(), f.glyphs, c.style, &strip, &width));
        std::vector<uint32_t> plate(static_cast<size_t>(kPlateWidth) * kPlateHeight, 0xFF808080u);
        ApplyPlateStrip(strip, width, c.style, &plate);
        // These find the bounding box of every pixel that differs from the grey background.
        int32_t left = kPlateWidth, right = -1, top = kPlateHeight, bottom = -1;
        for (int32_t y = 0; y < kPlateHeight; ++y)
            for (int32_t x = 0; x < kPlateWidth; ++x)
                if (plate[static_cast<size_t>(y) * kPlateWidth + x] != 0xFF808080u) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, c.left);
        EXPECT_LE(right, c.right);
        // The strip's last column is the blank trailing column of the last glyph, so the darkened
        // edge can end short of c.right. A slack of 3 columns covers that and where the squeezed
        // last column lands.
        EXPECT_GE(right, c.right - 3);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.top + 31);
        // Coverage 255 turns the pixel black, 128 halves each colour channel; alpha stays.
        EXPECT_EQ(plate[static_cast<size_t>(c.top) * kPlateWidth + c.left], 0xFF000000u);
        // The bottom text row is at coverage 128, so 0x80 is halved to 0x40 in each colour
        // channel.
        EXPECT_EQ(plate[static_cast<size_t>(c.top + 31) * kPlateWidth + c.left], 0xFF404040u);
    }
}

TEST(CarLettering, MipLevelsAreBoxAveragesWithRounding) {
    // Per channel: (1 + 1 + 2 + 2 + 2) / 4 = 2, (1 + 1 + 1 + 2 + 2) / 4 = 1, (1 + 2 + 2 + 2 + 2) / 4 = 2.
    const uint32_t source[4 * 2] = {0x01010101u, 0x01010102u, 0xFF000000u, 0xFFFFFFFFu,
                                    0x02010202u, 0x02020202u, 0xFF000000u, 0xFFFFFFFFu};
    uint32_t level[2] = {};
    // A 4 × 2 source gives a 2 × 1 level, one output pixel per 2 × 2 block.
    BoxAverageLevel(source, 4, 2, level);
    EXPECT_EQ(level[0], 0x02010202u);
    EXPECT_EQ(level[1], 0xFF808080u); // (0 + 255 + 0 + 255 + 2) / 4 = 128
    // A single column or row averages with itself.
    const uint32_t column[2] = {0x00000001u, 0x00000002u};
    uint32_t one = 0;
    BoxAverageLevel(column, 1, 2, &one);
    EXPECT_EQ(one, 0x00000002u); // (1 + 1 + 2 + 2 + 2) / 4
}

// References held on a texture, without changing them.
ULONG Refs(IDirect3DTexture8* t) {
    // Release returns the count left after the decrement, which equals the count before AddRef.
    t->AddRef();
    return t->Release();
}

class CarLetteringDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every device test writes the same fonts, the grey 256 × 64 plate background and a
        // five-material body into the temporary folder.
        ASSERT_TRUE(OpenToolDevice());
        dir.write("stdstuff/bezfont.tga", BuildTga(LetteringFontImage(), 32));
        dir.write("stdstuff/platefont1.tga", BuildTga(PlateFontImage(), 8));
        dir.write("stdstuff/plate01.tga", BuildTga(RgbaImage(256, 64, 0xFF808080u), 32));
        dir.write("car/bez2.PTX", PlainPtx(0xFFFFFFFF));
        dir.write("car/bez1.PTX", PlainPtx(0xFFFFFFFF));
        dir.write("car/noplate.PTX", PlainPtx(0xFFF0F0F0));
        dir.write("car/paint.PTX", PlainPtx(0xFF2040A0));
        // Materials 0 and 1 get the labels, 64 and 128 wide. Materials 2 and 3 both get the plate,
        // so the "noplate" name matches in either case. Material 4 must stay as loaded.
        WriteModel(dir, "car/body", SquaresModel(5),
                   {TexturedMaterial(1, "bez2.tga"), TexturedMaterial(2, "bez1.tga"),
                    TexturedMaterial(3, "noplate.tga"), TexturedMaterial(4, "NOPLATE.TGA"),
                    TexturedMaterial(5, "paint.tga")});
    }
    void TearDown() override {
        ClearCars();
        CloseToolDevice();
    }
    // This runs after each test and between the cases of a loop, so no car or pool object carries
    // over.
    static void ClearCars() {
        for (CarRecord& car : Cars)
            car = CarRecord{};
        CarCount = 0;
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
    }
    // Loads the body into car i with its texts.
    void LoadCar(int32_t i, const char* lettering1, const char* lettering2, const char* plate,
                 int32_t style) {
        CarRecord& car = Cars[i];
        car.BodyObject = LoadObject("car\\body.mox", "car", false);
        ASSERT_GE(car.BodyObject, 0);
        // snprintf cuts each text to the field's size and always terminates it.
        std::snprintf(car.TypeData.Lettering1, sizeof car.TypeData.Lettering1, "%s", lettering1);
        std::snprintf(car.TypeData.Lettering2, sizeof car.TypeData.Lettering2, "%s", lettering2);
        std::snprintf(car.PlateText, sizeof car.PlateText, "%s", plate);
        car.PlateStyle = style;
        // CarCount is raised to cover index i, so the routines that walk all cars reach this one.
        CarCount = std::max(CarCount, i + 1);
    }
    static MoxMaterial& Material(int32_t car, size_t i) {
        return ObjectPool[Cars[car].BodyObject]->materials[i];
    }
    // 64 × 16, 128 × 16 and 256 × 64 all halve down to a 4-row level. That gives 3, 3 and 5
    // levels.
    static void ExpectTexture(const MoxMaterial& m, UINT width, UINT height, DWORD levels) {
        ASSERT_NE(m.texture, nullptr) << m.textureName;
        EXPECT_NE(m.textureMode, 0) << m.textureName;
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(m.texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, width) << m.textureName;
        EXPECT_EQ(desc.Height, height) << m.textureName;
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(m.texture->GetLevelCount(), levels) << m.textureName;
    }
    static void ExpectOff(const MoxMaterial& m) {
        EXPECT_EQ(m.texture, nullptr) << m.textureName;
        // A material switched off has no texture and texture mode 0.
        EXPECT_EQ(m.textureMode, 0) << m.textureName;
    }

    TempDir dir{true};
};

TEST_F(CarLetteringDeviceTest, MipTextureFillsEveryLevel) {
    std::vector<uint32_t> pixels(4 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 16);
    IDirect3DTexture8* texture = CreateMipTexture(pixels.data(), 4, 4, 3);
    ASSERT_NE(texture, nullptr);
    // Level 1's first block is (0 + 16 + 64 + 80 + 2) / 4 = 40. Its other blocks are 72, 168 and
    // 200, so level 2 is (40 + 72 + 168 + 200 + 2) / 4 = 120.
    const uint32_t expected[3] = {0xFF000000u, 0xFF000028u, 0xFF000078u}; // (0+16+64+80+2)/4, then the box
    for (UINT level = 0; level < 3; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        uint32_t first = 0;
        std::memcpy(&first, locked.pBits, 4);
        texture->UnlockRect(level);
        EXPECT_EQ(first, expected[level]) << level;
    }
    texture->Release();
}

TEST_F(CarLetteringDeviceTest, EveryCarGetsItsLabelsAndOneSharedPlate) {
    // Car 0 has two valid labels. Car 1 has a 13-character text and an empty one, which are
    // refused.
    LoadCar(0, "AB 1", "[", "AB 12", 0);
    LoadCar(1, "ABCDEFGHIJKLM", "", "XY 9", 0);
    IDirect3DTexture8* placeholder = Material(0, 2).texture;
    ASSERT_NE(placeholder, nullptr);
    // This extra reference keeps the placeholder alive, so the final Release reaching 0 proves
    // every material dropped its own reference.
    placeholder->AddRef(); // ours, to see every material let go of it
    IDirect3DTexture8* paint = Material(0, 4).texture;

    CreateCarLabelTexture();
    CreatePlateTexture();

    ExpectTexture(Material(0, 0), 64, 16, 3);
    ExpectTexture(Material(0, 1), 128, 16, 3);
    // A 13-character and an empty text give no label: those materials are switched off.
    ExpectOff(Material(1, 0));
    ExpectOff(Material(1, 1));
    for (int32_t car = 0; car < 2; ++car) {
        SCOPED_TRACE(car);
        ExpectTexture(Material(car, 2), 256, 64, 5);
        EXPECT_EQ(Material(car, 3).texture, Material(car, 2).texture);
        // The two plate materials share one texture and hold one reference each.
        EXPECT_EQ(Refs(Material(car, 2).texture), 2u);
        EXPECT_EQ(Material(car, 4).texture, paint);
    }
    // Each car gets a plate texture of its own.
    EXPECT_NE(Material(0, 2).texture, Material(1, 2).texture);
    EXPECT_EQ(placeholder->Release(), 0u);
}

TEST_F(CarLetteringDeviceTest, MissingOrShortFilesKeepPlaceholdersOrSwitchPlatesOff) {
    struct Case {
        const char* name;
        const char* file; // removed or cut short
        bool cut;         // cut by one byte instead of removed
        bool labelsKept;  // the lettering placeholders stay
        // Missing the lettering font keeps the label placeholders but still makes plates. Missing
        // the plate font keeps the plate placeholders. Missing the background switches the plate
        // materials off.
        bool plateKept;   // the plate placeholders stay (else: plate made, or off without background)
        bool plateOff;
    };
    const Case cases[] = {
        {"no lettering font", "stdstuff/bezfont.tga", false, true, false, false},
        {"short lettering font", "stdstuff/bezfont.tga", true, true, false, false},
        {"no plate font", "stdstuff/platefont1.tga", false, false, true, false},
        {"short plate font", "stdstuff/platefont1.tga", true, false, true, false},
        {"no plate background", "stdstuff/plate01.tga", false, false, false, true},
        {"short plate background", "stdstuff/plate01.tga", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file's bytes are saved so the loop can write them back for the next case.
        const std::string bytes = dir.read(c.file);
        std::filesystem::remove(dir.file(c.file));
        // Losing one byte counts the same as losing the whole file.
        if (c.cut) dir.write(c.file, bytes.substr(0, bytes.size() - 1));
        LoadCar(0, "AB", "CD", "AB 12", 0);
        IDirect3DTexture8* before[4];
        for (size_t i = 0; i < 4; ++i)
            before[i] = Material(0, i).texture;
        CreateCarLabelTexture();
        CreatePlateTexture();
        for (size_t i = 0; i < 2; ++i)
            if (c.labelsKept)
                EXPECT_EQ(Material(0, i).texture, before[i]);
            else
                ExpectTexture(Material(0, i), i == 0 ? 64 : 128, 16, 3);
        for (size_t i = 2; i < 4; ++i)
            if (c.plateKept)
                EXPECT_EQ(Material(0, i).texture, before[i]);
            else if (c.plateOff)
                ExpectOff(Material(0, i));
            else
                ExpectTexture(Material(0, i), 256, 64, 5);
        // The car is cleared each round, so every case loads a fresh body with fresh placeholders.
        ClearCars();
        dir.write(c.file, bytes);
    }
}

TEST_F(CarLetteringDeviceTest, OneCarSwitchesLetteringOffAndDrawsItsPlate) {
    LoadCar(0, "AB", "CD", "AB 12", 0);
    LoadCar(1, "AB", "CD", "AB 12", 0);
    CarRecord& viewed = Cars[1];
    IDirect3DTexture8* other = Material(0, 0).texture;
    // Given only the viewed car, the label call switches that car's lettering off even though "AB"
    // and "CD" would be accepted texts.
    CreateCarLabelTexture(viewed);
    CreatePlateTexture(viewed);
    ExpectOff(Material(1, 0));
    ExpectOff(Material(1, 1));
    ExpectTexture(Material(1, 2), 256, 64, 5);
    EXPECT_EQ(Material(1, 3).texture, Material(1, 2).texture);
    // The other car keeps its placeholders.
    EXPECT_EQ(Material(0, 0).texture, other);
    // Car 0 still holds its plate placeholder, which differs from car 1's new plate.
    EXPECT_NE(Material(0, 2).texture, Material(1, 2).texture);
}

} // namespace
