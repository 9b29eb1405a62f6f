#pragma once
// Uncompressed TGA: true colour (image type 2) in 16, 24 or 32 bits per pixel and grey (type 3) in 8 bits,
// both row orders.
#include "tools/formats/RgbaImage.h"

#include <string>

// The file's bytes: 18-byte header, then the pixels. bits 24 and 32 store blue, green, red (and alpha);
// 16 stores X1R5G5B5 words (the top bit set where alpha is at least 128); 8 makes a grey image of each
// pixel's blue byte. topDown stores the top row first (descriptor bit 5), else the bottom row first.
std::string BuildTga(const RgbaImage& image, int bits, bool topDown = false);
bool WriteTgaFile(const std::string& path, const RgbaImage& image, int bits, bool topDown = false);

// Reads an uncompressed type-2 TGA of 24 or 32 bits in either row order. *bits receives the bit depth.
// False for any other kind of file or when the pixel data is short.
bool ParseTga(const std::string& bytes, RgbaImage* image, int* bits);
bool ReadTgaFile(const std::string& path, RgbaImage* image, int* bits);
