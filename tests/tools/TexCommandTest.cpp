/*
 * Checks the tool's tex info command on TGA files written by the test. The command splits an image
 * into tiles, picks a texture format for each tile from the image, the flags and an allowed format
 * list, and can dump a tile's converted texels as hex rows. Helpers build 2 x 2 images and pull
 * the format number out of the report. The tests cover tile sizes, format choice, converted texel
 * bytes and exit statuses.
 */
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

namespace {

// The pixels are given row by row: (0,0), (1,0), (0,1), (1,1).
RgbaImage TwoByTwo(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11) {
    RgbaImage image(2, 2);
    image.pixels = {p00, p10, p01, p11};
    return image;
}

// The format of the only tile of a 4 x 1 image.
int TileFormat(const std::string& args) {
    std::string out;
    if (RunTool("tex info " + args, &out) != 0) return -1;
    const size_t at = out.find(" format ");
    // Returns -1 when the tool fails and -2 when the report has no format field. Otherwise atoi
    // reads the number after " format " and stops at the next space, so "format 21 uscale" gives
    // 21.
    return at == std::string::npos ? -2 : std::atoi(out.c_str() + at + 8);
}

TEST(TexCommand, TilesOfA300x100Image) {
    TempDir dir(true);
    WriteTgaFile("wide.tga", RgbaImage(300, 100), 24);
    std::string out;
    ASSERT_EQ(RunTool("tex info wide.tga", &out), 0);
    // A width of 300 splits into tiles 256 and 44 wide, each padded to a power of two: 44 to 64
    // and 100 to 128. That gives uscale 44/64 = 0.6875 and vscale 100/128 = 0.78125.
    EXPECT_EQ(out, "image 300x100 tiles 2x1\n"
                   "tile 0,0 used 256x100 texture 256x128 format 21 uscale 1 vscale 0.78125\n"
                   "tile 1,0 used 44x100 texture 64x128 format 21 uscale 0.6875 vscale 0.78125\n");
    WriteTgaFile("big.tga", RgbaImage(257, 513), 24);
    ASSERT_EQ(RunTool("tex info big.tga --formats 23", &out), 0);
    // The tails of 257 and 513 leave tiles 1 texel wide or high. Since 1 and 256 are already
    // powers of two, these need no padding and every scale stays 1.
    EXPECT_EQ(out, "image 257x513 tiles 2x3\n"
                   "tile 0,0 used 256x256 texture 256x256 format 23 uscale 1 vscale 1\n"
                   "tile 1,0 used 1x256 texture 1x256 format 23 uscale 1 vscale 1\n"
                   "tile 0,1 used 256x256 texture 256x256 format 23 uscale 1 vscale 1\n"
                   "tile 1,1 used 1x256 texture 1x256 format 23 uscale 1 vscale 1\n"
                   "tile 0,2 used 256x1 texture 256x1 format 23 uscale 1 vscale 1\n"
                   "tile 1,2 used 1x1 texture 1x1 format 23 uscale 1 vscale 1\n");
}

TEST(TexCommand, FormatChoiceByFlagsAndDevice) {
    TempDir dir(true);
    WriteTgaFile("rgb.tga", RgbaImage(4, 1), 24);
    WriteTgaFile("rgba.tga", RgbaImage(4, 1), 32);
    WriteTgaFile("x1.tga", RgbaImage(4, 1), 16);
    struct Case {
        const char* args;
        int format; // -1: no texture
    } cases[] = {
        {"rgb.tga", 21},
        {"rgb.tga --formats 23", 23},
        {"rgb.tga --formats 25,26", -1}, // neither the image's format nor R5G6B5
        {"rgb.tga --flags 3", 25},
        {"rgb.tga --flags 3 --formats 21,23", 21},
        {"rgb.tga --flags 9 --formats 23,26", 26},
        {"rgb.tga --flags 9 --formats 23", 23},
        {"rgba.tga --flags 3", 21}, // the image's alpha outranks holes
        {"rgba.tga --flags 3 --formats 23,25,26", 26},
        {"rgba.tga --flags 3 --formats 23,25", 25},
        {"x1.tga", 23},
        {"x1.tga --flags 3", 25},
        {"x1.tga --formats 21", -1},
    };
    // TileFormat returns -1 on a failed run, so the no-texture cases need tex info to exit
    // non-zero when no allowed format fits.
    for (const Case& c : cases)
        EXPECT_EQ(TileFormat(c.args), c.format) << c.args;
}

TEST(TexCommand, ConvertedTexels) {
    TempDir dir(true);
    // Pixel (1,0) and (0,1) are the odd ones of the ordered dither.
    WriteTgaFile("dither.tga", TwoByTwo(0xFF102030u, 0xFF0C0C0Cu, 0xFFFEFEFEu, 0xFF0C0C0Cu), 24, true);
    WriteTgaFile("alpha.tga", TwoByTwo(0x7F7F7F7Fu, 0x7F7F7F7Fu, 0xFAFAFAFAu, 0x12345678u), 32, true);
    WriteTgaFile("primaries.tga", TwoByTwo(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF102030u), 24, false);
    WriteTgaFile("primaries16.tga", TwoByTwo(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00102030u), 16, true);
    WriteTgaFile("keyed.tga", TwoByTwo(0x80102030u, 0x80102031u, 0x00000000u, 0xFF102030u), 32, true);
    struct Case {
        const char* args;
        const char* texels;
    } cases[] = {
        // A1R5G5B5: +4 on odd pixels, clamped; the key's pixel loses its alpha bit.
        {"dither.tga --flags 3 --key 0x102030", "86084288\nFFFF2184\n"},
        // A4R4G4B4: +8 on odd pixels including alpha, clamped.
        {"alpha.tga --formats 23,26", "77778888\nFFFF5713\n"},
        // R5G6B5 from 32 bits (the bottom-up file is read upright).
        {"primaries.tga --formats 23", "00F8E007\n1F000611\n"},
        // R5G6B5 from X1R5G5B5: green's sixth bit set.
        {"primaries16.tga", "20F8E007\n3F002611\n"},
        // A8R8G8B8 with holes: only the exact key loses its alpha; without flag 2 nothing does.
        {"keyed.tga --flags 3 --key 0x102030", "3020100031201080\n0000000030201000\n"},
        {"keyed.tga --key 0x102030", "3020108031201080\n00000000302010FF\n"},
    };
    // Texels are dumped as little-endian hex. For example, R5G6B5 red is 0xF800 and shows as
    // "00F8", and green is 0x07E0 and shows as "E007".
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(RunTool(std::string("tex info --dump 0,0 ") + c.args, &out), 0) << c.args;
        // The dump begins on the line after the "tile 0,0" line, with one hex line per image row.
        const size_t texels = out.find('\n', out.find("tile 0,0")) + 1;
        EXPECT_EQ(out.substr(texels), c.texels) << c.args;
    }
}

TEST(TexCommand, ExitCodes) {
    TempDir dir(true);
    WriteTgaFile("a.tga", RgbaImage(4, 4), 24);
    // An 18-byte TGA header with image type 10, the run-length true-colour type, is refused with
    // status 1.
    dir.write("rle.tga", std::string("\0\0\x0A", 3) + std::string(15, '\0'));
    struct Case {
        const char* args;
        int status;
    } cases[] = {{"tex info a.tga", 0},
                 {"tex info missing.tga", 1},
                 {"tex info rle.tga", 1},
                 {"tex info", 2},
                 {"tex", 2},
                 {"tex info a.tga b.tga", 2},
                 {"tex info a.tga --flags x", 2},
                 {"tex info a.tga --key 102030", 2},
                 {"tex info a.tga --key 0x1020304", 2},
                 {"tex info a.tga --formats 21,,23", 2},
                 {"tex info a.tga --dump 0", 2},
                 {"tex info a.tga --dump 1,0", 2},
                 {"tex info a.tga --bogus", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(RunTool(c.args), c.status) << c.args;
}

} // namespace
