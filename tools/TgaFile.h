#pragma once
// Uncompressed true-colour TGA (image type 2) in 24 or 32 bits per pixel, both row orders.
#include "tools/RgbaImage.h"

#include <string>

// The file's bytes: 18-byte header, then the pixels as blue, green, red (and alpha). bits is 24 or 32;
// topDown stores the top row first (descriptor bit 5), else the bottom row first.
std::string BuildTga(const RgbaImage& image, int bits, bool topDown = false);
bool WriteTgaFile(const std::string& path, const RgbaImage& image, int bits, bool topDown = false);

// Reads an uncompressed type-2 TGA of 24 or 32 bits in either row order. *bits receives the bit depth.
// False for any other kind of file or when the pixel data is short.
bool ParseTga(const std::string& bytes, RgbaImage* image, int* bits);
bool ReadTgaFile(const std::string& path, RgbaImage* image, int* bits);
