#pragma once
// Unpacks DXT1 and DXT5 blocks back into pixels, so that tests can look at what the texture writers
// compressed.
#include "tools/formats/RgbaImage.h"

#include <cstdint>
#include <string>

namespace test_support {

// dxt5 selects the 16-byte block layout (interpolated alpha before the colour part); missing bytes read 0.
RgbaImage DecodeDxt(const std::string& blocks, int32_t width, int32_t height, bool dxt5);

} // namespace test_support
