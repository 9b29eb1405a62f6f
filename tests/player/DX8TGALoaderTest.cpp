/*
 * Tests the TGA loader: a 3 x 2 picture with a different colour and alpha in each pixel is written
 * at 32, 24, 16 and 8 bits, bottom-up and top-down, and the loader's size, format, alpha flag and
 * converted bytes are compared. Then single header bytes of a good file are overwritten, or the
 * file is cut short, and each load must return 0 with no pixels kept.
 */
#include "player/DX8ImageLoader.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 2 picture with a different colour and alpha in every pixel.
RgbaImage TestPicture() {
    RgbaImage image(3, 2);
    const uint32_t pixels[] = {0x80FF0000u, 0x4000FF00u, 0xFF0000FFu, 0x20102030u, 0xFFFFFFFFu, 0x00000000u};
    image.pixels.assign(std::begin(pixels), std::end(pixels));
    return image;
}

// Each pixel's low bytes go out first, lowest byte first, as the loader stores them.
std::vector<uint8_t> PixelBytes(std::initializer_list<uint32_t> pixels, int bytesPerPixel) {
    std::vector<uint8_t> out;
    for (uint32_t p : pixels)
        for (int i = 0; i < bytesPerPixel; ++i)
            out.push_back(uint8_t(p >> (8 * i)));
    return out;
}

// Formats are D3DFORMAT values, 21 A8R8G8B8 and 24 X1R5G5B5. For 16 bits, 0x20102030 keeps the top
// five bits of each channel, 2, 4 and 6, giving 0x0886, and 0x80FF0000 gains the top bit from its
// alpha of 128, giving 0xFC00. 24-bit pixels get alpha 0xFF.
TEST(DX8TGALoaderTest, ConvertsEachDepthInBothRowOrders) {
    TempDir dir(true);
    const RgbaImage picture = TestPicture();
    struct Case {
        int bits;
        uint32_t format, hasAlpha;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {32, 21, 1,
         PixelBytes({0x80FF0000u, 0x4000FF00u, 0xFF0000FFu, 0x20102030u, 0xFFFFFFFFu, 0x00000000u}, 4)},
        {24, 21, 0,
         PixelBytes({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF102030u, 0xFFFFFFFFu, 0xFF000000u}, 4)},
        // X1R5G5B5, the top bit from alpha of at least 128.
        {16, 24, 0, PixelBytes({0xFC00u, 0x03E0u, 0x801Fu, 0x0886u, 0xFFFFu, 0x0000u}, 2)},
        // Grey of the blue byte: white with the grey as alpha.
        {8, 21, 1,
         PixelBytes({0x00FFFFFFu, 0x00FFFFFFu, 0xFFFFFFFFu, 0x30FFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu}, 4)},
    };
    for (const Case& c : cases) {
        // Both row orders must give the same bytes, top row first.
        for (bool topDown : {false, true}) {
            ASSERT_TRUE(WriteTgaFile("image.tga", picture, c.bits, topDown));
            CDX8TGALoader loader;
            ASSERT_EQ(loader.Load("image.tga"), 1u) << c.bits << " " << topDown;
            EXPECT_EQ(loader.m_Width, 3u);
            EXPECT_EQ(loader.m_Height, 2u);
            EXPECT_EQ(loader.m_Format, c.format) << c.bits;
            EXPECT_EQ(loader.m_HasAlpha, c.hasAlpha) << c.bits;
            EXPECT_EQ(loader.m_Pixels, c.pixels) << c.bits << " " << topDown;
        }
    }
}

// Header offsets: 0 image ID length, 1 colour map type, 2 image type, 12 and 14 width and height,
// low byte first, 16 bits per pixel; 0x4E20 is 20000.
TEST(DX8TGALoaderTest, RefusesWhatItCannotRead) {
    TempDir dir(true);
    const std::string good = BuildTga(TestPicture(), 32, true);
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string file = good;
        size_t i = at;
        for (uint8_t b : bytes)
            file[i++] = char(b);
        return file;
    };
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"run-length type 10", with(2, {10})},
        {"colour-mapped type 1", with(2, {1})},
        {"image ID", with(0, {1})},
        {"colour map", with(1, {1})},
        {"depth 15", with(16, {15})},
        {"width 0", with(12, {0, 0})},
        {"height 0", with(14, {0, 0})},
        {"20000 pixels wide", with(12, {0x20, 0x4E})},
        {"20000 pixels high", with(14, {0x20, 0x4E})},
        {"pixel block cut short", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 18)},
        {"header cut short", good.substr(0, 17)},
    };
    for (const Case& c : cases) {
        dir.write("bad.tga", c.file);
        CDX8TGALoader loader;
        EXPECT_EQ(loader.Load("bad.tga"), 0u) << c.what;
        EXPECT_TRUE(loader.m_Pixels.empty()) << c.what;
    }
    CDX8TGALoader loader;
    EXPECT_EQ(loader.Load("missing.tga"), 0u);
    // The bitmap loader refuses a TGA file the TGA loader reads.
    CDX8BitmapLoader bitmap;
    dir.write("good.tga", good);
    EXPECT_EQ(bitmap.Load("good.tga"), 0u);
}

} // namespace
