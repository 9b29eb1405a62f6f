// The demo scenario's pictures: the ground's textures, the objects' textures and the sun's glow, drawn from
// noise and shapes.
#include "demo/generators/DemoTrackBuild.h"

#include "tools/formats/ProceduralNoise.h"
#include "tools/formats/StrokeFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Mean-shifted value noise: each channel of the picture averages the colour's.
RgbaImage NoisePicture(int32_t w, int32_t h, uint32_t colour, float amount, uint64_t seed) {
    const std::vector<PeriodicNoise> octaves = MakeOctaves(8, 4, seed);
    std::vector<double> values(size_t(w * h));
    double mean = 0.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double v = FractalNoise(octaves, double(x) / w, double(y) / h);
            values[size_t(y * w + x)] = v;
            mean += v / double(w * h);
        }
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double d = (values[size_t(y * w + x)] - mean) * amount;
            uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const double base = double((colour >> (16 - 8 * c)) & 0xFF);
                pixel |= uint32_t(std::clamp(std::lround(base + d), 0L, 255L)) << (16 - 8 * c);
            }
            image.at(x, y) = pixel;
        }
    return image;
}

// A white board of the given size with three rows of edge colour at the top and the bottom and a name in
// red strokes centred across it, its top at y.
RgbaImage NameBoard(int32_t w, int32_t h, uint32_t edge, const char* name, const StrokeScale& scale,
                    float y) {
    RgbaImage board(w, h, 0xFFF4F4F4u);
    for (int32_t x = 0; x < w; ++x)
        for (int32_t row : {0, 1, 2, h - 3, h - 2, h - 1})
            board.at(x, row) = edge;
    CoverageImage ink(w, h);
    const float width = float(StrokeTextWidth(name, scale, 2, 4));
    DrawStrokeText(ink, name, std::round(float(w) / 2 - width / 2), y, scale, 2, 4);
    PaintCoverage(board, ink, 0, 0, 0xC02020);
    return board;
}

} // namespace

std::vector<std::pair<std::string, RgbaImage>> DemoSceneryTextures() {
    std::vector<std::pair<std::string, RgbaImage>> out;
    out.emplace_back("asphalt", NoisePicture(128, 128, 0x5A5A5A, 60.0f, 11));
    RgbaImage kerb(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            kerb.at(x, y) = y < 32 ? 0xFFC81E1Eu : 0xFFF0F0F0u;
    out.emplace_back("kerb", kerb);
    out.emplace_back("grass", NoisePicture(128, 128, 0x4E6B30, 70.0f, 12));
    RgbaImage wall = NoisePicture(128, 64, 0xA0A0A0, 30.0f, 13);
    for (int32_t x = 0; x < 128; ++x)
        for (int32_t y : {0, 1, 62, 63})
            wall.at(x, y) = 0xFF505050u;
    out.emplace_back("wall", wall);
    RgbaImage start(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            start.at(x, y) = ((x / 8 + y / 8) % 2) ? 0xFF101010u : 0xFFF0F0F0u;
    out.emplace_back("startline", start);
    out.emplace_back("terrain", NoisePicture(128, 128, 0x5A6E38, 90.0f, 14));
    out.emplace_back("rock", NoisePicture(128, 128, 0x7A7468, 90.0f, 15));
    out.emplace_back("sand", NoisePicture(128, 128, 0xBCA67C, 40.0f, 16));
    out.emplace_back("water", NoisePicture(64, 64, 0x2A5070, 20.0f, 17));
    // One bay of the pit building's front, two storeys: dark panes that reflect the sky (their alpha),
    // light frames that do not.
    RgbaImage glass(128, 128);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const int32_t yy = y % 64;
            const bool pane = x >= 8 && x < 120 && yy >= 10 && yy < 56 && x % 40 != 4;
            glass.at(x, y) = pane ? 0xFF2A3848u : 0x10B4B0A8u;
        }
    out.emplace_back("glass", glass);
    out.emplace_back("concrete", NoisePicture(128, 128, 0xA8A49C, 25.0f, 18));
    return out;
}

std::vector<std::pair<std::string, RgbaImage>> DemoObjectTextures() {
    // The tree: a trunk and a round crown, transparent around them.
    RgbaImage tree(64, 128, 0x00000000u);
    const std::vector<PeriodicNoise> octaves = MakeOctaves(8, 2, 21);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const float dx = (float(x) - 31.5f) / 30.0f, dy = (float(y) - 44.0f) / 44.0f;
            const double n = FractalNoise(octaves, x / 64.0, y / 128.0);
            if (dx * dx + dy * dy < 1.0f)
                tree.at(x, y) =
                    0xFF000000u | (uint32_t(30 + 40 * n) << 16) | (uint32_t(70 + 70 * n) << 8) | 0x20u;
            else if (y >= 80 && std::abs(x - 32) < 4)
                tree.at(x, y) = 0xFF5A3C1Eu;
        }
    std::vector<std::pair<std::string, RgbaImage>> out = {{"tree1.tga", tree}};
    out.emplace_back("fir1.tga", NoisePicture(64, 64, 0x2E4A22, 60.0f, 22));
    // Planks with dark joints and a brace across.
    RgbaImage crate = NoisePicture(64, 64, 0x9A7040, 30.0f, 23);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            if (y % 16 == 0 || x < 3 || x > 60 || y > 60 || std::abs(x - y) < 3) crate.at(x, y) = 0xFF5A3A1Au;
    out.emplace_back("crate.tga", crate);
    // Red with two white bands, around the barrel.
    RgbaImage barrel(32, 64, 0xFFC02018u);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if ((y >= 14 && y < 20) || (y >= 44 && y < 50)) barrel.at(x, y) = 0xFFF0F0F0u;
    out.emplace_back("barrel.tga", barrel);
    // Two blades across a faint disc; the race turns this picture.
    RgbaImage rotor(64, 64, 0x00000000u);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f, r = std::hypot(dx, dy);
            if (r >= 31.0f) continue;
            const bool blade = std::fabs(dy) < 2.0f || std::fabs(dx) < 1.0f;
            rotor.at(x, y) = blade ? 0xFF282828u : 0x30404040u;
        }
    out.emplace_back("rotor.tga", rotor);
    // The turning sign: the game's name in red on white; the bridge's banner: the same between blue edges.
    out.emplace_back("sign.tga", NameBoard(128, 64, 0xFFC02020u, "DRAVO", {1.6f, 3.2f, 3.0f}, 12.0f));
    out.emplace_back("banner.tga", NameBoard(256, 32, 0xFF2050A0u, "DRAVOSPRINT", {1.3f, 1.6f, 2.2f}, 6.0f));
    return out;
}

RgbaImage DemoSunGlow() {
    RgbaImage glow(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.0f;
            const float v = std::clamp(1.0f - d, 0.0f, 1.0f);
            const uint32_t k = uint32_t(255.0f * v * v);
            glow.at(x, y) = 0xFF000000u | (k << 16) | (k << 8) | uint32_t(float(k) * 0.8f);
        }
    return glow;
}
