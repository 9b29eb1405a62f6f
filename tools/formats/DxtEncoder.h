#pragma once
// Block compression for the texture writers: DXT1 (opaque, 8 bytes per 4x4 block) and DXT5 (interpolated
// alpha, 16 bytes per block). Blocks are written row by row; pixels beyond the image's edge repeat the edge.
#include "tools/formats/RgbaImage.h"

#include <string>

std::string EncodeDxt1(const RgbaImage& image);
std::string EncodeDxt5(const RgbaImage& image);
// Unpacks blocks back into pixels (for inspection and tests); dxt5 selects the 16-byte block layout.
RgbaImage DecodeDxt(const std::string& blocks, int32_t width, int32_t height, bool dxt5);
