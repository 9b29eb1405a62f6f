/*
 * Exercises the font make and font info commands through RunTool inside a temporary folder. Fonts
 * are rendered to a 32-bit TGA whose glyph cells are stacked vertically, one per code starting at
 * 32. Each result is then read back both as an image and as the info command's text output.
 * ReadInfo parses that text into a FontInfo, and the tests compare it against the image's own
 * width, height and pixels.
 */
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// The parsed form of the font info output; fields stay 0 or empty when the header line does not
// match.
struct FontInfo {
    int glyphs = 0, cellWidth = 0, cellHeight = 0;
    std::vector<int> codes;
};

FontInfo ReadInfo(const std::string& out) {
    FontInfo info;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    // Only the first line carries the glyphs/cell header, and sscanf leaves any unmatched field at
    // its default. Each later line contributes its leading integer through atoi, which gives 0 for
    // a line with none.
    std::sscanf(line.c_str(), "glyphs %d cell %dx%d", &info.glyphs, &info.cellWidth, &info.cellHeight);
    while (std::getline(lines, line))
        info.codes.push_back(std::atoi(line.c_str()));
    return info;
}

// Makes a font image and reads it back with font info; the cell height of the image.
int MakeAndCheck(int pixels, int count) {
    const std::string args = std::to_string(pixels) + " font.tga --glyphs " + std::to_string(count);
    EXPECT_EQ(RunTool("font make \"Liberation Sans\" " + args), 0) << args;
    RgbaImage image;
    int bits = 0;
    EXPECT_TRUE(ReadTgaFile("font.tga", &image, &bits)) << args;
    EXPECT_EQ(bits, 32);
    // Cells are stacked one per glyph, so the height must divide evenly: for example, 224 glyphs
    // with 18-pixel cells give a 4032-pixel-tall image.
    EXPECT_EQ(image.height % count, 0) << args;
    const int cellHeight = image.height / count;
    EXPECT_GE(cellHeight, pixels) << args;
    std::string out;
    EXPECT_EQ(RunTool("font info font.tga", &out), 0) << args;
    const FontInfo info = ReadInfo(out);
    EXPECT_EQ(info.glyphs, count) << args;
    EXPECT_EQ(info.cellWidth, image.width) << args;
    EXPECT_EQ(info.cellHeight, cellHeight) << args;
    EXPECT_EQ(info.codes.size(), size_t(count)) << args;
    if (!info.codes.empty()) {
        EXPECT_EQ(info.codes.front(), 32);
        // Codes run consecutively from 32, so the last is 31 + count: 127 for 96 glyphs and 255
        // for 224.
        EXPECT_EQ(info.codes.back(), 31 + count);
    }
    return cellHeight;
}

TEST(FontCommand, MadeFontsReadBackWithTheirGlyphsAndCells) {
    TempDir dir(true);
    bool grew = false;
    for (int pixels : {9, 12, 16, 20}) {
        const int full = MakeAndCheck(pixels, 224);
        const int ascii = MakeAndCheck(pixels, 96);
        // 96 cells of a height that is a multiple of 7 would read as 224 glyphs: such cells grow by 1.
        EXPECT_EQ(ascii, full + (full % 7 == 0 ? 1 : 0)) << pixels;
        grew = grew || ascii != full;
    }
    EXPECT_TRUE(grew) << "no size had a cell height that is a multiple of 7";
    // Byte 17 of a TGA header is the image descriptor; 0x28 combines 8 alpha bits with the
    // top-left origin flag.
    EXPECT_EQ(dir.read("font.tga")[17], '\x28');
}

TEST(FontCommand, GlyphsAreWhiteCoverageOnTheirCells) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("font make \"Liberation Sans\" 16 font.tga --glyphs 224"), 0);
    RgbaImage image;
    ASSERT_TRUE(ReadTgaFile("font.tga", &image, nullptr));
    const int cell = image.height / 224;
    auto coverage = [&](unsigned char c) {
        int sum = 0;
        // Glyph c occupies rows from (c - 32) * cell up to but excluding (c - 31) * cell. Its
        // colour bytes must be white, and the sum of its alpha bytes is its coverage.
        for (int y = (c - 32) * cell; y < (c - 31) * cell; ++y)
            for (int x = 0; x < image.width; ++x) {
                EXPECT_EQ(image.at(x, y) & 0xFFFFFFu, 0xFFFFFFu);
                sum += int(image.at(x, y) >> 24);
            }
        return sum;
    };
    EXPECT_EQ(coverage(' '), 0);
    EXPECT_GT(coverage('W'), coverage('i'));
    EXPECT_GT(coverage(0x80), 0); // the euro sign
    EXPECT_EQ(coverage(0x81), 0); // no character in the code page
    EXPECT_GT(coverage(0xE9), 0); // e acute
    std::string out;
    ASSERT_EQ(RunTool("font info font.tga", &out), 0);
    // 87 is the code of 'W', whose line in the info output carries a width after the code.
    EXPECT_NE(out.find("\n87 width "), std::string::npos);
}

TEST(FontCommand, ExitCodes) {
    TempDir dir(true);
    WriteTgaFile("sixteen.tga", RgbaImage(8, 960), 16);
    dir.write("garbage.ttf", "not a font");
    struct Case {
        const char* args;
        int status;
    } cases[] = {{"font make ./missing-face.ttf 12 f.tga", 1},
                 {"font make garbage.ttf 12 f.tga", 1},
                 {"font make \"Liberation Sans\" 12 no-such-folder/f.tga", 1},
                 {"font make \"Liberation Sans\" 400 f.tga --glyphs 224", 1},
                 {"font make \"Liberation Sans\" 0 f.tga", 2},
                 {"font make \"Liberation Sans\" twelve f.tga", 2},
                 {"font make \"Liberation Sans\" 12 f.tga --glyphs 100", 2},
                 {"font make \"Liberation Sans\" 12", 2},
                 {"font info sixteen.tga", 1},
                 {"font info missing.tga", 1},
                 {"font info", 2},
                 {"font", 2},
                 {"font draw x", 2}};
    // Status 1 marks inputs that cannot be read, written or rendered, including a size of 400 and
    // a 16-bit TGA. Status 2 marks malformed arguments, such as a zero or non-numeric size, a
    // glyph count of 100 or a missing file name.
    for (const Case& c : cases)
        EXPECT_EQ(RunTool(c.args), c.status) << c.args;
}

} // namespace
