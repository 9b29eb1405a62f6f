/*
 * Checks the ptx tool's make and info commands end to end through RunTool. make converts a TGA
 * into a PTX file whose bytes must equal BuildPtx on the same pixels, so the writer is the
 * reference. Refusals are told apart by exit status: 1 for images or formats that cannot be made,
 * 2 for wrong arguments. info loads a PTX by a game-style name and prints its size, level count,
 * format and average colour.
 */
#include "tests/support/LittleEndian.h"
#include "tests/support/TempDir.h"
#include "tools/formats/PtxWriter.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

namespace {

using test_support::Le32;

// Red is x * 30, green y * 50 and blue 0x11, so each channel stays within a byte only while x is
// at most 8 and y at most 5; pixel (2, 1) with alpha 0x90 is 0x903C3211.
RgbaImage FilledPicture(int32_t w, int32_t h, uint8_t alpha) {
    RgbaImage img(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            img.at(x, y) = (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(x * 30) << 16) |
                           (static_cast<uint32_t>(y * 50) << 8) | 0x11u;
    return img;
}

TEST(PtxCommand, MakeWritesTheSameFileAsTheWriter) {
    TempDir dir(true);
    const RgbaImage img = FilledPicture(8, 4, 0x90);
    WriteTgaFile("rgb.tga", img, 24, false);
    WriteTgaFile("rgba.tga", img, 32, true);
    struct Case {
        const char* args;
        PtxPixelFormat format;
        int levels;
        bool alpha;
    };
    // Without --format a 24-bit source becomes X8R8G8B8 and a 32-bit one A8R8G8B8. Levels 0 stands
    // for no --levels option, and options are accepted in either order.
    const Case cases[] = {
        {"rgb.tga out.ptx", PtxPixelFormat::X8R8G8B8, 0, false},
        {"rgba.tga out.ptx", PtxPixelFormat::A8R8G8B8, 0, true},
        {"rgba.tga out.ptx --format DXT5 --levels 2", PtxPixelFormat::DXT5, 2, true},
        {"rgb.tga out.ptx --levels 1 --format X1R5G5B5", PtxPixelFormat::X1R5G5B5, 1, false},
        {"rgb.tga out.ptx --format DXT1", PtxPixelFormat::DXT1, 0, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(RunTool(std::string("ptx make ") + c.args), 0) << c.args;
        RgbaImage source = img;
        // A 24-bit file keeps no alpha, so the reference is built from fully opaque pixels.
        if (!c.alpha)
            for (uint32_t& p : source.pixels)
                p |= 0xFF000000u;
        EXPECT_EQ(dir.read("out.ptx"), BuildPtx(source, c.format, c.levels)) << c.args;
    }
    // out.ptx now holds the last case, DXT1 without --levels: flags 0x1801, and 4 levels in the
    // low byte of word 12, the full chain 8x4, 4x2, 2x1, 1x1.
    const std::string ptx = dir.read("out.ptx");
    EXPECT_EQ(Le32(ptx, 0), 0x1801u);
    EXPECT_EQ(Le32(ptx, 12) & 0xFF, 4u);
}

TEST(PtxCommand, MakeRefusals) {
    TempDir dir(true);
    WriteTgaFile("odd.tga", FilledPicture(6, 4, 0xFF), 24);
    WriteTgaFile("ok.tga", FilledPicture(4, 4, 0xFF), 32);
    // Byte 2 of a TGA header is the image type, here 10, run-length true colour, which make
    // refuses.
    dir.write("rle.tga", std::string("\0\0\x0A", 3) + std::string(40, '\0'));
    // Images and formats that cannot be made: 1; wrong arguments: 2.
    const char* refused[] = {"ptx make odd.tga o.ptx --format DXT1",
                             "ptx make odd.tga o.ptx --format DXT5",
                             "ptx make ok.tga o.ptx --format R5G6B5",
                             "ptx make ok.tga o.ptx --levels 4",
                             "ptx make missing.tga o.ptx",
                             "ptx make rle.tga o.ptx"};
    // The 4x4 image has a full chain of 3 levels (4x4, 2x2, 1x1), so --levels 4 is refused; R5G6B5
    // is not among the five known format names.
    for (const char* args : refused)
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 1) << args;
    // Levels 0 or not a number, an unknown option, a missing output path and a missing subcommand
    // are usage errors.
    const char* wrong[] = {"ptx make ok.tga o.ptx --levels 0", "ptx make ok.tga o.ptx --levels x",
                           "ptx make ok.tga o.ptx --bogus", "ptx make ok.tga", "ptx"};
    for (const char* args : wrong)
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
    EXPECT_EQ(RunTool("ptx make odd.tga o.ptx --levels 3"), 0); // uncompressed sizes are free
}

TEST(PtxCommand, InfoLoadsThroughTheGame) {
    TempDir dir(true);
    dir.write("Textures/road.PTX",
              BuildPtxRaw(0x2001, 8, 4, 2, 0x0A0B0C, {std::string(32, 'a'), std::string(16, 'b')}));
    std::string out;
    // The name is resolved as the game would: the backslash path with a .tga extension opens
    // Textures/road.PTX.
    EXPECT_EQ(RunTool("ptx info 'Textures\\road.tga'", &out), 0);
    EXPECT_EQ(out, "8x4 levels 2 format DXT5 average 0x0A0B0C\n");

    // The average is red (0+30+60+90)/4 = 45 = 0x2D, green (0+50+100+150)/4 = 75 = 0x4B and blue
    // 0x11, giving 0x2D4B11; the default 3 levels are the full chain of 4x4.
    dir.write("plain.PTX", BuildPtx(FilledPicture(4, 4, 0xFF), PtxPixelFormat::X1R5G5B5));
    EXPECT_EQ(RunTool("ptx info plain", &out), 0);
    EXPECT_EQ(out, "4x4 levels 3 format X1R5G5B5 average 0x2D4B11\n");

    // Flags 0x0800 match none of the five formats, so info refuses the file.
    dir.write("bad.PTX", BuildPtxRaw(0x0800, 4, 4, 1, 0, {std::string(64, 'a')}));
    EXPECT_EQ(RunTool("ptx info bad.tga 2>/dev/null", &out), 1);
    EXPECT_EQ(RunTool("ptx info nothing.tga 2>/dev/null", &out), 1);
    // A failing run leaves nothing on standard output, even though earlier runs had filled out.
    EXPECT_EQ(out, "");
}

} // namespace
