/*
 * Draws and reads back the test frame. The top kTestBlock rows hold the frame number as black and
 * white blocks, and the rows below hold eight vertical colour bars. ReadTestFrameNumber judges
 * each block by the mean brightness of its middle 8 x 8 pixels, not by its edges.
 */
#include "platform/media/TestPattern.h"

#include <algorithm>

namespace {

constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                               0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// The weights add up to 256, so white gives 255 and black 0.
uint32_t Luma(uint32_t p) {
    return (((p >> 16) & 0xFF) * 77 + ((p >> 8) & 0xFF) * 150 + (p & 0xFF) * 29) >> 8;
}

} // namespace

int32_t TestFrameBits(int32_t width) {
    // One bit per whole block: a width of 100 holds 6 bits, a width of 300 is clamped to 16.
    return std::clamp(width / kTestBlock, 0, 16);
}

void DrawTestFrame(uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels, uint32_t k) {
    const int32_t bits = TestFrameBits(width);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels + int64_t(y) * pitchPixels;
        for (int32_t x = 0; x < width; ++x) {
            if (y < kTestBlock) {
                const int32_t bit = x / kTestBlock;
                // The leftmost block is the most significant bit: with 4 bits, k = 5 draws black,
                // white, black, white.
                const bool on = bit < bits && ((k >> (bits - 1 - bit)) & 1);
                row[x] = on ? 0xFFFFFF : 0x000000;
            } else {
                // Each bar is width / 8 pixels wide, 80 for a width of 640; the 64-bit product
                // keeps x * 8 from overflowing.
                row[x] = kBars[int64_t(x) * 8 / width];
            }
        }
    }
}

uint32_t ReadTestFrameNumber(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels) {
    const int32_t bits = TestFrameBits(width);
    uint32_t k = 0;
    // A frame lower than one block carries no number and reads as 0.
    for (int32_t bit = 0; bit < bits && height >= kTestBlock; ++bit) {
        uint32_t sum = 0;
        for (int32_t y = 4; y < 12; ++y)
            for (int32_t x = bit * kTestBlock + 4; x < bit * kTestBlock + 12; ++x)
                sum += Luma(pixels[int64_t(y) * pitchPixels + x]);
        // 64 pixels are summed, so the block counts as 1 when their mean brightness is above 128.
        k = k << 1 | (sum / 64 > 128 ? 1u : 0u);
    }
    return k;
}
