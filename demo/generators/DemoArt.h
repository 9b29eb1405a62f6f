#pragma once
// Front-end artwork drawn with the stroke font, shared by the media and menu groups.
#include "tools/formats/RgbaImage.h"

#include <cstdint>

// A front-end font image: 224 cells (characters 32..255 of Windows-1252) stacked from the top, each
// cellHeight rows and as wide as the widest glyph with its bearing; glyphs on a baseline, white with
// coverage as alpha. The menus advance by each glyph's right-most ink and make the blank half
// as wide again as "i": so every glyph starts after a bearing of about a ninth of the cell height, which
// keeps the letters apart and gives the blank a width a reader sees as a word gap.
RgbaImage BuildFrontEndFont(int32_t cellHeight);
// 256 x 64 logo: the game's name over stripes.
RgbaImage BuildLogo();
