#pragma once
// Block compression for the texture writers: DXT1 (opaque, 8 bytes per 4x4 block) and DXT5 (interpolated
// alpha, 16 bytes per block). Blocks are written row by row; pixels beyond the image's edge repeat the edge.
#include "tools/formats/RgbaImage.h"

#include <array>
#include <string>

std::string EncodeDxt1(const RgbaImage& image);
std::string EncodeDxt5(const RgbaImage& image);
// The eight alphas a DXT5 block's two end points give: six between them when a0 > a1, else four between
// them, then 0 and 255.
std::array<int, 8> DxtAlphaPalette(int a0, int a1);
