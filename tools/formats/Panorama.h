#pragma once
// The environment panorama: a 256 x 256 picture of the surroundings that the engine samples by direction.
// The first stored row looks straight down and the last straight up; column 0 faces +z and column 64 +x.
#include "tools/formats/RgbaImage.h"

#include <cstdint>
#include <string>

// The picture, rows from the top (so the top row looks straight up). seed varies ground and clouds.
RgbaImage BuildPanoramaImage(uint64_t seed);
// The file: 24-bit TGA, bottom row first (descriptor 0).
std::string BuildPanoramaTga(uint64_t seed);
