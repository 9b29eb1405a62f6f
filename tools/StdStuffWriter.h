#pragma once
// Writer of the standard textures of "stdstuff": the fonts, the overlay atlas, needles, arrows, the range
// fog table, skid and particle textures, the car shadow, the water bump and the environment panorama.
// Everything is drawn from a pixel font and shapes defined in the source, so the output is the same
// everywhere.
#include "engine/Overlay.h"
#include "tools/RgbaImage.h"

#include <array>
#include <string>

// The small font: 512 x 32, glyph i (character 32 + i) in the 8 x 14 cell at x 8i.
RgbaImage BuildSmallFontImage();
// The 256 x 256 atlas of the big font, digits, needles, arc band and map dot.
RgbaImage BuildBigFontAtlas();
// The glyph records MeasureBigFont finds in that atlas, one per character "!".."^".
std::array<BigFontGlyph, kBigFontGlyphCount> BigFontAtlasGlyphs();

// Writes every standard texture into folder (created when missing); false when a file cannot be written.
bool WriteStdStuff(const std::string& folder);
