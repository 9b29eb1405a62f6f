#include "tools/formats/Panorama.h"

#include "tools/formats/ProceduralNoise.h"
#include "tools/formats/TgaFile.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Pack(double r, double g, double b) {
    const auto channel = [](double v) {
        return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

RgbaImage BuildPanoramaImage(uint64_t seed) {
    constexpr double kPi = 3.14159265358979;
    const auto ground = MakeOctaves(8, 4, seed);
    const auto clouds = MakeOctaves(4, 4, seed + 1);
    RgbaImage image(256, 256);
    for (int32_t row = 0; row < 256; ++row) {
        // Stored row `row` (0 down, 255 up) is the picture's row 255 - row.
        const double v = (row + 0.5) / 256.0;
        const double elevation = (v - 0.5) * kPi; // -pi/2 down .. pi/2 up
        const double height = std::sin(elevation);
        for (int32_t column = 0; column < 256; ++column) {
            const double u = (column + 0.5) / 256.0;
            double r, g, b;
            if (height < 0) {
                // Ground: green-brown fields with noise, lighter towards the horizon haze.
                const double n = FractalNoise(ground, u, v * 2);
                r = 70 + 40 * n;
                g = 88 + 44 * n;
                b = 52 + 20 * n;
                const double haze = std::exp(height * 12); // 1 at the horizon
                r = Mix(r, 188, haze);
                g = Mix(g, 196, haze);
                b = Mix(b, 204, haze);
            } else {
                // Sky: a gradient from pale haze to deep blue, with soft clouds low in the sky.
                const double t = std::pow(height, 0.6);
                r = Mix(190, 70, t);
                g = Mix(204, 120, t);
                b = Mix(220, 200, t);
                const double n = FractalNoise(clouds, u, v * 2);
                const double cover = std::clamp((n - 0.55) * 4, 0.0, 1.0) * (1 - t * 0.7);
                r = Mix(r, 240, cover);
                g = Mix(g, 242, cover);
                b = Mix(b, 246, cover);
            }
            image.at(column, 255 - row) = Pack(r, g, b);
        }
    }
    return image;
}

std::string BuildPanoramaTga(uint64_t seed) {
    return BuildTga(BuildPanoramaImage(seed), 24, false);
}
