#pragma once
// Front-end artwork drawn with the stroke font, shared by the media and menu groups.
#include "tools/formats/RgbaImage.h"

#include <cstdint>

// A front-end font image: 96 cells (characters 32..127) stacked from the top, each cellHeight rows (one
// more when that is a multiple of 7) and as wide as the widest glyph; glyphs left-aligned on a baseline,
// white with coverage as alpha.
RgbaImage BuildFrontEndFont(int32_t cellHeight);
// 256 x 64 logo: the game's name over stripes.
RgbaImage BuildLogo();
