#pragma once
// Font images for the front end's texture fonts: one cell per character from 32 on (96 or 224 glyphs, as
// Windows-1252), white with the coverage as alpha, rows from the top.
#include "tools/formats/RgbaImage.h"

#include <cstdint>
#include <string>

// Rasterises an outline face (a font file or a family name) at a pixel height. False with *error set
// when the face cannot be loaded or the image would be too large.
bool MakeFontImage(const std::string& face, int32_t pixels, uint32_t glyphs, RgbaImage* image,
                   std::string* error);
