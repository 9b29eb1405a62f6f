/*
 * Compresses an RgbaImage into DXT1 or DXT5 block data. Pixels are read as 0xAARRGGBB. Encode
 * walks the 4x4 blocks row by row, and FetchBlock gathers each block's pixels with edge clamping.
 * For DXT5, EncodeAlphaBlock writes its 8 bytes before EncodeColourBlock writes the 8 colour
 * bytes. DxtAlphaPalette is shared between the alpha encoder and any caller decoding alpha.
 */
#include "tools/formats/DxtEncoder.h"
#include "tools/formats/LittleEndianOut.h"

#include <algorithm>
#include <array>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb ToRgb(uint32_t p) {
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// Rounds each 8-bit channel to 5 or 6 bits. For example, r = 200 gives (6200 + 127) / 255 = 24.
uint16_t Pack565(const Rgb& c) {
    const int r = (c.r * 31 + 127) / 255, g = (c.g * 63 + 127) / 255, b = (c.b * 31 + 127) / 255;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Widens each channel by copying its top bits into the low bits, so 31 becomes 255 and 0 stays 0.
// For example, r = 24 gives 192 | 6 = 198.
Rgb Unpack565(uint16_t v) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Squared RGB distance, with no weighting between channels.
int Distance(const Rgb& a, const Rgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The 16 pixels of the block at (bx, by), edge pixels repeated past the image.
std::array<uint32_t, 16> FetchBlock(const RgbaImage& image, int32_t bx, int32_t by) {
    std::array<uint32_t, 16> block{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Clamping repeats the last column or row. For example, with width 6, block bx = 1 and
            // x = 3 reads column 5 instead of 7.
            const int32_t px = std::min(bx * 4 + x, image.width - 1);
            const int32_t py = std::min(by * 4 + y, image.height - 1);
            block[y * 4 + x] = image.at(px, py);
        }
    return block;
}

// Colour part of a block: the two pixels farthest apart as end points, every pixel mapped to the nearest of
// the four colours of the palette (always the four-colour layout).
void EncodeColourBlock(const std::array<uint32_t, 16>& block, std::string& out) {
    std::array<Rgb, 16> px;
    for (int i = 0; i < 16; ++i)
        px[i] = ToRgb(block[i]);
    // Compares all 120 pixel pairs. On equal distances the first pair found is kept.
    int best = -1, ia = 0, ib = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            if (const int d = Distance(px[i], px[j]); d > best) best = d, ia = i, ib = j;
    uint16_t c0 = Pack565(px[ia]), c1 = Pack565(px[ib]);
    // Ordering the end points as c0 >= c1 keeps decoders in the four-colour mode whenever they
    // differ.
    if (c0 < c1) std::swap(c0, c1);
    uint32_t indices = 0;
    // When both end points pack to the same 565 value, the indices stay 0, so every pixel decodes
    // to c0.
    if (c0 != c1) {
        const Rgb e0 = Unpack565(c0), e1 = Unpack565(c1);
        // The in-between colours are taken at 1/3 and 2/3 between the expanded end points, using
        // integer division.
        const std::array<Rgb, 4> palette = {
            e0, e1, Rgb{(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3},
            Rgb{(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3}};
        for (int i = 0; i < 16; ++i) {
            int bestIndex = 0, bestDist = Distance(px[i], palette[0]);
            for (int k = 1; k < 4; ++k)
                if (const int d = Distance(px[i], palette[k]); d < bestDist) bestDist = d, bestIndex = k;
            // Two bits per pixel in row-major order, with pixel 0 in the lowest bits.
            indices |= static_cast<uint32_t>(bestIndex) << (2 * i);
        }
    }
    PutU16(out, c0);
    PutU16(out, c1);
    PutU32(out, indices);
}

void EncodeAlphaBlock(const std::array<uint32_t, 16>& block, std::string& out) {
    int lo = 255, hi = 0;
    for (uint32_t p : block) {
        const int a = static_cast<int>(p >> 24);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    // Since hi >= lo, hi > lo picks the six-interpolated palette. When hi == lo, all indices stay
    // 0 and every pixel decodes to hi.
    const std::array<int, 8> palette = DxtAlphaPalette(hi, lo);
    uint64_t indices = 0;
    if (hi != lo)
        for (int i = 0; i < 16; ++i) {
            const int a = static_cast<int>(block[i] >> 24);
            // Because 256 exceeds any alpha difference, entry 0 always starts as the current best.
            int bestIndex = 0, bestDist = 256;
            for (int k = 0; k < 8; ++k)
                if (const int d = std::abs(a - palette[k]); d < bestDist) bestDist = d, bestIndex = k;
            // Three bits per pixel, 48 bits in all, written below as six bytes, low byte first.
            indices |= static_cast<uint64_t>(bestIndex) << (3 * i);
        }
    out.push_back(static_cast<char>(hi));
    out.push_back(static_cast<char>(lo));
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<char>((indices >> (8 * i)) & 0xFF));
}

std::string Encode(const RgbaImage& image, bool dxt5) {
    std::string out;
    // The block count is rounded up, so a width of 5 gives 2 block columns.
    const int32_t bw = std::max(1, (image.width + 3) / 4), bh = std::max(1, (image.height + 3) / 4);
    for (int32_t by = 0; by < bh; ++by)
        for (int32_t bx = 0; bx < bw; ++bx) {
            const auto block = FetchBlock(image, bx, by);
            // In DXT5 each block's alpha half comes before its colour half, giving 16 bytes per
            // block.
            if (dxt5) EncodeAlphaBlock(block, out);
            EncodeColourBlock(block, out);
        }
    return out;
}

} // namespace

std::string EncodeDxt1(const RgbaImage& image) {
    return Encode(image, false);
}
std::string EncodeDxt5(const RgbaImage& image) {
    return Encode(image, true);
}

// Example: a0 = 255 and a1 = 0 give p[2] = 1530 / 7 = 218. With a0 = a1 = 100, the else branch
// fills p[2..5] with 100 and sets p[6] = 0 and p[7] = 255.
std::array<int, 8> DxtAlphaPalette(int a0, int a1) {
    std::array<int, 8> p{a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i)
            p[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i)
            p[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        p[6] = 0;
        p[7] = 255;
    }
    return p;
}
