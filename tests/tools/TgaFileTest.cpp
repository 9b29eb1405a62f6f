/*
 * Tests BuildTga and ParseTga on a 3x2 image. BuildTga writes an 18-byte header followed by raw
 * pixels, and ParseTga reads them back into an RgbaImage and reports the depth. The tests
 * round-trip both depths in both row orders, check the stored byte order of a bottom-up file, and
 * check that a wrong image type, an unsupported depth or short data is refused while an image id
 * field is skipped.
 */
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

namespace {

// Each pixel packs alpha in the top byte, red from x, green from y and blue fixed at 7. Without
// alpha the top byte is 0xFF, so a 24-bit round trip loses nothing. Example: x=2, y=1 with alpha
// gives 0x32645A07.
RgbaImage SampleImage(bool alpha) {
    RgbaImage img(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            img.at(x, y) = (alpha ? static_cast<uint32_t>(40 * x + 10) << 24 : 0xFF000000u) |
                           (static_cast<uint32_t>(x * 50) << 16) | (static_cast<uint32_t>(y * 90) << 8) | 7u;
    return img;
}

TEST(TgaFile, RoundTripsBothDepthsAndRowOrders) {
    for (int bits : {24, 32})
        for (bool topDown : {false, true}) {
            const RgbaImage img = SampleImage(bits == 32);
            const std::string bytes = BuildTga(img, bits, topDown);
            // The 18 header bytes plus 6 pixels: 18+18=36 bytes at 24 bits, 18+24=42 at 32 bits.
            ASSERT_EQ(bytes.size(), 18u + 6u * (bits / 8));
            EXPECT_EQ(bytes[2], 2);
            EXPECT_EQ(static_cast<uint8_t>(bytes[16]), bits);
            // Bit 0x20 of descriptor byte 17 marks top-down row order.
            EXPECT_EQ((bytes[17] & 0x20) != 0, topDown);
            RgbaImage back;
            int gotBits = 0;
            ASSERT_TRUE(ParseTga(bytes, &back, &gotBits));
            EXPECT_EQ(gotBits, bits);
            EXPECT_EQ(back.width, 3);
            EXPECT_EQ(back.height, 2);
            EXPECT_EQ(back.pixels, img.pixels) << bits << " " << topDown;
        }
}

TEST(TgaFile, BottomUpStoresTheLastRowFirst) {
    const std::string bytes = BuildTga(SampleImage(false), 24, false);
    // First stored pixel is (0, 1): blue 7, green 90, red 0.
    EXPECT_EQ(static_cast<uint8_t>(bytes[18]), 7);
    EXPECT_EQ(static_cast<uint8_t>(bytes[19]), 90);
    EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 0);
}

TEST(TgaFile, RefusesOtherKindsAndShortData) {
    std::string ok = BuildTga(SampleImage(false), 24);
    RgbaImage img;
    std::string rle = ok;
    rle[2] = 10;
    EXPECT_FALSE(ParseTga(rle, &img, nullptr));
    std::string sixteen = ok;
    sixteen[16] = 16;
    EXPECT_FALSE(ParseTga(sixteen, &img, nullptr));
    // One byte short of the pixel data fails, as does data shorter than the header.
    EXPECT_FALSE(ParseTga(ok.substr(0, ok.size() - 1), &img, nullptr));
    EXPECT_FALSE(ParseTga(ok.substr(0, 10), &img, nullptr));
    // An image id field is skipped.
    std::string withId = ok;
    // Byte 0 holds the id length (3), and three bytes are inserted after the header, so the parser
    // must step over them before the pixels.
    withId[0] = 3;
    withId.insert(18, "abc");
    ASSERT_TRUE(ParseTga(withId, &img, nullptr));
    EXPECT_EQ(img.pixels, SampleImage(false).pixels);
}

} // namespace
