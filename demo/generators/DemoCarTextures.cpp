// The demo car's textures: tread, side wall, five-spoke rim, the transparent lettering backgrounds and the
// blank number plate.
#include "demo/generators/DemoCar.h"

#include <cmath>

namespace {

RgbaImage Tread() {
    RgbaImage image(64, 64, 0xFF181818);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            // Chevron grooves across the tread.
            if ((y + std::abs(x - 32) / 2) % 8 < 2 && x > 4 && x < 60) image.at(x, y) = 0xFF303030;
    return image;
}

RgbaImage SideWall() {
    RgbaImage image(64, 64, 0xFF202020);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            if (y > 40 && y < 46 && (x / 4) % 2) image.at(x, y) = 0xFF505050; // raised lettering band
    return image;
}

RgbaImage Rim() {
    RgbaImage image(64, 64, 0xFF2A2A2A);
    const float pi = 3.14159265f;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f, r = std::sqrt(dx * dx + dy * dy);
            // Five spokes: the angle folded into one spoke's sector.
            const float a = std::fmod(std::atan2(dy, dx) + 2.0f * pi, 2.0f * pi / 5.0f) - pi / 5.0f;
            const bool spoke = std::fabs(a) * r < 3.5f;
            if (r > 28.0f || r < 6.0f || spoke) image.at(x, y) = r > 30.0f ? 0xFF8C8C96 : 0xFFC8C8D2;
        }
    return image;
}

} // namespace

std::vector<std::pair<std::string, RgbaImage>> DemoCarTextures() {
    return {{"Textures/profiel01.PTX", Tread()},
            {"Textures/reifen_seite1.PTX", SideWall()},
            {"Textures/felge.PTX", Rim()},
            {"Textures/bez1.PTX", RgbaImage(128, 16, 0x00FFFFFF)},
            {"Textures/bez2.PTX", RgbaImage(64, 16, 0x00FFFFFF)},
            {"Textures/noplate.PTX", RgbaImage(256, 64, 0xFFFFFFFF)}};
}
