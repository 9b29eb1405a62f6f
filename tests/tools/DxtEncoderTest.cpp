/*
 * Checks the DXT1 and DXT5 encoders by output size and by round trip. Each test encodes an
 * RgbaImage, decodes it back with the test-support decoder, and compares the pixels either exactly
 * or within a per-channel tolerance measured by MaxChannelError. Output sizes follow 8 bytes per 4
 * x 4 block for DXT1 and 16 for DXT5, with partial blocks rounded up to whole ones.
 */
#include "tools/formats/DxtEncoder.h"
#include "tests/support/DecodeDxt.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Returns the largest absolute difference of any single 8-bit channel over all pixels of a. Shifts
// 0, 8 and 16 cover the low three bytes, and shift 24 (the top byte) is included only when
// withAlpha is set. Expects b to have at least as many pixels as a.
int MaxChannelError(const RgbaImage& a, const RgbaImage& b, bool withAlpha) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
            const int d = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                   static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
    return worst;
}

TEST(DxtEncoder, BlockSizesAndEdgePadding) {
    // An 8 x 4 image is two blocks across and one down, so DXT1 gives 2 x 8 bytes and DXT5 gives 2
    // x 16.
    EXPECT_EQ(EncodeDxt1(RgbaImage(8, 4)).size(), 2u * 8u);
    EXPECT_EQ(EncodeDxt5(RgbaImage(8, 4)).size(), 2u * 16u);
    // Levels below 4 x 4 still take one whole block.
    EXPECT_EQ(EncodeDxt1(RgbaImage(2, 1)).size(), 8u);
    EXPECT_EQ(EncodeDxt5(RgbaImage(1, 1)).size(), 16u);
}

TEST(DxtEncoder, SolidColoursSurviveExactly) {
    // Colours whose 5/6/5-bit forms expand back to themselves.
    RgbaImage img(4, 4, 0xFF08C3FFu);
    EXPECT_EQ(test_support::DecodeDxt(EncodeDxt1(img), 4, 4, false).pixels, img.pixels);
    RgbaImage half(4, 4, 0x8008C3FFu);
    EXPECT_EQ(test_support::DecodeDxt(EncodeDxt5(half), 4, 4, true).pixels, half.pixels);
}

TEST(DxtEncoder, GradientsAlongALineStayClose) {
    RgbaImage img(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            img.at(x, y) = (static_cast<uint32_t>(x * 36) << 24) |
                           (static_cast<uint32_t>((x + y) * 16) << 16) |
                           (static_cast<uint32_t>((x + y) * 12) << 8) | 0x40u;
    // A tolerance of 24 per colour channel allows for the 5/6/5 endpoint quantisation and the
    // interpolated palette. The top byte is left out here and checked for DXT5 below with a
    // tighter bound of 10.
    EXPECT_LE(MaxChannelError(test_support::DecodeDxt(EncodeDxt1(img), 8, 8, false), img, false), 24);
    const RgbaImage back = test_support::DecodeDxt(EncodeDxt5(img), 8, 8, true);
    EXPECT_LE(MaxChannelError(back, img, false), 24);
    for (size_t i = 0; i < img.pixels.size(); ++i)
        EXPECT_LE(std::abs(static_cast<int>(back.pixels[i] >> 24) - static_cast<int>(img.pixels[i] >> 24)),
                  10);
}

TEST(DxtEncoder, TwoColourBlockUsesItsEndPoints) {
    RgbaImage img(4, 4, 0xFF000000u);
    for (int32_t x = 2; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y)
            img.at(x, y) = 0xFFFFFFFFu;
    EXPECT_EQ(test_support::DecodeDxt(EncodeDxt1(img), 4, 4, false).pixels, img.pixels);
}

} // namespace
