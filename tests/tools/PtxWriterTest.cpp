/*
 * Unit tests for the PTX writer's functions. A PTX file begins with four little-endian words:
 * flags, width, height, and the level count in the low byte with the 24-bit average colour above
 * it. Then comes one chunk per mip level, an 8-byte chunk header whose first word is the data
 * size, followed by the data. The tests pin the format table, this layout, the pixel encodings,
 * the box-filtered mip chain and the raw builder.
 */
#include "tests/support/LittleEndian.h"
#include "tools/formats/PtxWriter.h"

#include <gtest/gtest.h>

namespace {

using test_support::Le32;

TEST(PtxWriter, FormatNamesAndFlags) {
    struct Case {
        PtxPixelFormat format;
        const char* name;
        uint32_t flags;
    };
    const Case cases[] = {{PtxPixelFormat::X1R5G5B5, "X1R5G5B5", 0x1000},
                          {PtxPixelFormat::X8R8G8B8, "X8R8G8B8", 0x1800},
                          {PtxPixelFormat::A8R8G8B8, "A8R8G8B8", 0x2000},
                          {PtxPixelFormat::DXT1, "DXT1", 0x1801},
                          {PtxPixelFormat::DXT5, "DXT5", 0x2001}};
    for (const Case& c : cases) {
        EXPECT_STREQ(PtxPixelFormatName(c.format), c.name);
        PtxPixelFormat parsed;
        ASSERT_TRUE(PtxPixelFormatFromName(c.name, &parsed));
        EXPECT_EQ(parsed, c.format);
        EXPECT_EQ(PtxFlagsFor(c.format), c.flags) << c.name;
    }
    PtxPixelFormat parsed;
    // Names are matched case sensitively, so lower-case dxt1 is not found.
    EXPECT_FALSE(PtxPixelFormatFromName("dxt1", &parsed));
}

TEST(PtxWriter, HeaderAndChunkSizesPerFormat) {
    RgbaImage img(8, 4, 0xFF102030u);
    struct Case {
        PtxPixelFormat format;
        std::vector<uint32_t> sizes; // 8x4, 4x2, 2x1, 1x1
    };
    // X1R5G5B5 takes 2 bytes a pixel (8x4 gives 64) and the 32-bit formats take 4. DXT1 takes 8
    // bytes and DXT5 16 per 4x4 block. Levels smaller than a block still take one whole block, so
    // 2x1 and 1x1 cost as much as 4x2.
    const Case cases[] = {{PtxPixelFormat::X1R5G5B5, {64, 16, 4, 2}},
                          {PtxPixelFormat::X8R8G8B8, {128, 32, 8, 4}},
                          {PtxPixelFormat::A8R8G8B8, {128, 32, 8, 4}},
                          {PtxPixelFormat::DXT1, {16, 8, 8, 8}},
                          {PtxPixelFormat::DXT5, {32, 16, 16, 16}}};
    for (const Case& c : cases) {
        const std::string ptx = BuildPtx(img, c.format);
        EXPECT_EQ(Le32(ptx, 0), PtxFlagsFor(c.format));
        EXPECT_EQ(Le32(ptx, 4), 8u);
        EXPECT_EQ(Le32(ptx, 8), 4u);
        // The uniform image averages to 0x102030 and has the full 4 levels.
        EXPECT_EQ(Le32(ptx, 12), 4u | (0x102030u << 8));
        size_t pos = 16;
        for (uint32_t size : c.sizes) {
            ASSERT_LE(pos + 8, ptx.size());
            EXPECT_EQ(Le32(ptx, pos), size) << PtxPixelFormatName(c.format);
            pos += 8 + size;
        }
        // The chunks end exactly at the end of the file.
        EXPECT_EQ(pos, ptx.size());
    }
    EXPECT_EQ(Le32(BuildPtx(img, PtxPixelFormat::A8R8G8B8, 2), 12) & 0xFF, 2u);
}

TEST(PtxWriter, PixelEncodings) {
    RgbaImage img(1, 1, 0x80FF8000u);
    const std::string argb = EncodePtxLevel(img, PtxPixelFormat::A8R8G8B8);
    // A 32-bit word holds alpha, red, green, blue from the top; X8R8G8B8 forces alpha to 0xFF.
    EXPECT_EQ(Le32(argb, 0), 0x80FF8000u);
    EXPECT_EQ(Le32(EncodePtxLevel(img, PtxPixelFormat::X8R8G8B8), 0), 0xFFFF8000u);
    const std::string x1 = EncodePtxLevel(img, PtxPixelFormat::X1R5G5B5);
    ASSERT_EQ(x1.size(), 2u);
    const uint32_t v = static_cast<uint8_t>(x1[0]) | (static_cast<uint8_t>(x1[1]) << 8);
    // Each channel keeps its top five bits: red 0xFF becomes 31, green 0x80 becomes 16 and blue 0.
    // With alpha 0x80 the top bit is set. The value is stored low byte first.
    EXPECT_EQ(v, 0x8000u | (31u << 10) | (16u << 5) | 0u);
}

TEST(PtxWriter, MipChainBoxFilterAndAverage) {
    RgbaImage img(2, 2);
    img.at(0, 0) = 0xFF000000u;
    img.at(1, 0) = 0xFF0000FFu;
    img.at(0, 1) = 0xFF00FF00u;
    img.at(1, 1) = 0x00FF0001u;
    const auto chain = BuildMipChain(img, 2);
    ASSERT_EQ(chain.size(), 2u);
    // Alpha is (255 * 3 + 0 + 2) / 4 = 191 = 0xBF, and blue is (0 + 255 + 0 + 1 + 2) / 4 = 64 =
    // 0x40.
    ASSERT_EQ(chain[1].pixels.size(), 1u);
    // Each channel: (sum + 2) / 4.
    EXPECT_EQ(chain[1].pixels[0], (0xBFu << 24) | (0x40u << 16) | (0x40u << 8) | 0x40u);
    // The average ignores alpha, and the transparent pixel counts like the others.
    EXPECT_EQ(AverageColour(img), (0x40u << 16) | (0x40u << 8) | 0x40u);
    EXPECT_EQ(FullMipLevelCount(8, 4), 4);
    EXPECT_EQ(FullMipLevelCount(1, 1), 1);
    // Both sides halve, rounding down, until 1x1: 5x3, 2x1, 1x1 gives 3.
    EXPECT_EQ(FullMipLevelCount(5, 3), 3);
}

TEST(PtxWriter, RawChunksKeepTheirGivenCounts) {
    // The size word is 99 though the data holds 4 bytes, so raw chunks can describe inconsistent
    // files. The data starts at 24, after the 16-byte header and the 8-byte chunk header.
    const std::string ptx = BuildPtxRaw(0x2000, 1, 1, 1, 0xABCDEF, {"abcd"}, {99});
    EXPECT_EQ(Le32(ptx, 12), 1u | (0xABCDEFu << 8));
    EXPECT_EQ(Le32(ptx, 16), 99u);
    EXPECT_EQ(ptx.substr(24), "abcd");
}

} // namespace
