#pragma once
// Reading pixels of the 24-bit BMP pictures the render commands write, and comparing them with colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace test_support {

// The picture's pixel (x, y from the top) as 0xRRGGBB; the BMP is 24-bit, rows bottom-up.
inline uint32_t BmpPixel(const std::string& bmp, int x, int y) {
    uint32_t offset, width, height;
    std::memcpy(&offset, bmp.data() + 10, 4);
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    const size_t row = (width * 3 + 3) / 4 * 4;
    const size_t i = offset + (height - 1 - size_t(y)) * row + size_t(x) * 3;
    return uint32_t(uint8_t(bmp[i + 2])) << 16 | uint32_t(uint8_t(bmp[i + 1])) << 8 | uint8_t(bmp[i]);
}

// Each channel within the tolerance of the expected colour (0..1, clamped at 1).
inline ::testing::AssertionResult Near(uint32_t actual, const float expected[3], int tolerance = 3) {
    for (int c = 0; c < 3; ++c) {
        const int a = int((actual >> (16 - 8 * c)) & 0xFF),
                  e = int(std::lround(std::min(expected[c], 1.0f) * 255));
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << actual << ", channel " << c << " expected " << std::dec << e;
    }
    return ::testing::AssertionSuccess();
}

} // namespace test_support
