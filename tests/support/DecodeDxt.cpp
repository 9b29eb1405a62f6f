/*
 * Walks the image block by block, and each 4x4 block gives its texels from two RGB 565 end colours
 * and a 2-bit index per texel. A DXT5 block first gives each texel's alpha through a 3-bit index
 * into the palette that DxtAlphaPalette builds from the block's first two bytes. Texels past a
 * width or height that is not a multiple of 4 are decoded but not written.
 */
#include "tests/support/DecodeDxt.h"
#include "tools/formats/DxtEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace test_support {
namespace {

struct DxtColour {
    int r, g, b;
};

// Copies each channel's top bits into its empty low bits so the channel spans 0..255: red 31 gives
// 248 | 7 = 255, and green 63 gives 252 | 3 = 255.
DxtColour ExpandDxt565(uint16_t v) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

} // namespace

RgbaImage DecodeDxt(const std::string& blocks, int32_t width, int32_t height, bool dxt5) {
    RgbaImage image(width, height);
    // Block counts round up, so a width of 5 needs 2 blocks; a size of 0 still gives one block,
    // and all of its texels are skipped.
    const int32_t bw = std::max(1, (width + 3) / 4), bh = std::max(1, (height + 3) / 4);
    const size_t blockSize = dxt5 ? 16 : 8;
    auto byte = [&](size_t i) {
        return i < blocks.size() ? static_cast<uint32_t>(static_cast<uint8_t>(blocks[i])) : 0u;
    };
    for (int32_t by = 0; by < bh; ++by)
        for (int32_t bx = 0; bx < bw; ++bx) {
            size_t pos = (static_cast<size_t>(by) * bw + bx) * blockSize;
            std::array<int, 16> alpha;
            alpha.fill(255);
            if (dxt5) {
                const auto palette =
                    DxtAlphaPalette(static_cast<int>(byte(pos)), static_cast<int>(byte(pos + 1)));
                uint64_t bits = 0;
                for (int i = 0; i < 6; ++i)
                    bits |= static_cast<uint64_t>(byte(pos + 2 + i)) << (8 * i);
                for (int i = 0; i < 16; ++i)
                    alpha[i] = palette[(bits >> (3 * i)) & 7];
                pos += 8;
            }
            const uint16_t c0 = static_cast<uint16_t>(byte(pos) | (byte(pos + 1) << 8));
            const uint16_t c1 = static_cast<uint16_t>(byte(pos + 2) | (byte(pos + 3) << 8));
            const uint32_t idx =
                byte(pos + 4) | (byte(pos + 5) << 8) | (byte(pos + 6) << 16) | (byte(pos + 7) << 24);
            const DxtColour e0 = ExpandDxt565(c0), e1 = ExpandDxt565(c1);
            std::array<DxtColour, 4> palette = {e0, e1, DxtColour{}, DxtColour{}};
            std::array<int, 4> paletteAlpha = {255, 255, 255, 255};
            // DXT5 always uses four colours, while DXT1 does so only when c0 > c1. The thirds
            // truncate, so ends of 255 and 0 give 170 and 85. In the other case index 2 is the
            // midpoint, and index 3 stays black with alpha 0.
            if (c0 > c1 || dxt5) {
                palette[2] = {(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3};
                palette[3] = {(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3};
            } else {
                palette[2] = {(e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2};
                paletteAlpha[3] = 0;
            }
            for (int i = 0; i < 16; ++i) {
                const int32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x >= width || y >= height) continue;
                const uint32_t k = (idx >> (2 * i)) & 3;
                const int a = dxt5 ? alpha[i] : paletteAlpha[k];
                const DxtColour& c = palette[k];
                image.at(x, y) = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                                 (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
            }
        }
    return image;
}

} // namespace test_support
