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

uint16_t Pack565(const Rgb& c) {
    const int r = (c.r * 31 + 127) / 255, g = (c.g * 63 + 127) / 255, b = (c.b * 31 + 127) / 255;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

Rgb Unpack565(uint16_t v) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

int Distance(const Rgb& a, const Rgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The 16 pixels of the block at (bx, by), edge pixels repeated past the image.
std::array<uint32_t, 16> FetchBlock(const RgbaImage& image, int32_t bx, int32_t by) {
    std::array<uint32_t, 16> block{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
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
    int best = -1, ia = 0, ib = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            if (const int d = Distance(px[i], px[j]); d > best) best = d, ia = i, ib = j;
    uint16_t c0 = Pack565(px[ia]), c1 = Pack565(px[ib]);
    if (c0 < c1) std::swap(c0, c1);
    uint32_t indices = 0;
    if (c0 != c1) {
        const Rgb e0 = Unpack565(c0), e1 = Unpack565(c1);
        const std::array<Rgb, 4> palette = {
            e0, e1, Rgb{(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3},
            Rgb{(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3}};
        for (int i = 0; i < 16; ++i) {
            int bestIndex = 0, bestDist = Distance(px[i], palette[0]);
            for (int k = 1; k < 4; ++k)
                if (const int d = Distance(px[i], palette[k]); d < bestDist) bestDist = d, bestIndex = k;
            indices |= static_cast<uint32_t>(bestIndex) << (2 * i);
        }
    }
    PutU16(out, c0);
    PutU16(out, c1);
    PutU32(out, indices);
}

std::array<int, 8> AlphaPalette(int a0, int a1) {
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

void EncodeAlphaBlock(const std::array<uint32_t, 16>& block, std::string& out) {
    int lo = 255, hi = 0;
    for (uint32_t p : block) {
        const int a = static_cast<int>(p >> 24);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    const std::array<int, 8> palette = AlphaPalette(hi, lo);
    uint64_t indices = 0;
    if (hi != lo)
        for (int i = 0; i < 16; ++i) {
            const int a = static_cast<int>(block[i] >> 24);
            int bestIndex = 0, bestDist = 256;
            for (int k = 0; k < 8; ++k)
                if (const int d = std::abs(a - palette[k]); d < bestDist) bestDist = d, bestIndex = k;
            indices |= static_cast<uint64_t>(bestIndex) << (3 * i);
        }
    out.push_back(static_cast<char>(hi));
    out.push_back(static_cast<char>(lo));
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<char>((indices >> (8 * i)) & 0xFF));
}

std::string Encode(const RgbaImage& image, bool dxt5) {
    std::string out;
    const int32_t bw = std::max(1, (image.width + 3) / 4), bh = std::max(1, (image.height + 3) / 4);
    for (int32_t by = 0; by < bh; ++by)
        for (int32_t bx = 0; bx < bw; ++bx) {
            const auto block = FetchBlock(image, bx, by);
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

RgbaImage DecodeDxt(const std::string& blocks, int32_t width, int32_t height, bool dxt5) {
    RgbaImage image(width, height);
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
                    AlphaPalette(static_cast<int>(byte(pos)), static_cast<int>(byte(pos + 1)));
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
            const Rgb e0 = Unpack565(c0), e1 = Unpack565(c1);
            std::array<Rgb, 4> palette = {e0, e1, Rgb{}, Rgb{}};
            std::array<int, 4> paletteAlpha = {255, 255, 255, 255};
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
                const Rgb& c = palette[k];
                image.at(x, y) = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                                 (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
            }
        }
    return image;
}
