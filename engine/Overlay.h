#pragma once
// 2D overlay drawing: texts, digits, needles, gauges and sprites in screen pixels.
#include <cstdint>

// A glyph of the big font in texels of the 256 x 256 atlas.
struct BigFontGlyph {
    int16_t x, y, width, height;
};
// Characters 33 ("!") to 94 ("^").
constexpr int kBigFontGlyphCount = 62;
extern BigFontGlyph BigFontGlyphs[kBigFontGlyphCount];

// Measures the big font's glyphs from "stdstuff\font1_big_.tga"; called once when the device is set up.
void MeasureBigFont();
