#pragma once
// Reads pixels of the 24-bit BMP files the screenshot path writes.
#include <cstdint>
#include <cstring>
#include <string>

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
