#pragma once
// A stroke font of our own for the generated artwork: every character 32..255 of Windows-1252 is a few
// polylines on a grid (x 0..8, y 0 at the capital top, 4 at the small-letter top, 12 on the baseline, 16 at
// the bottom of descenders). Glyphs are drawn as round-ended strokes, anti-aliased by supersampling, into a
// coverage image, so the bytes are the same on every machine.
#include "tools/formats/RgbaImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One byte of coverage per pixel, rows from the top.
struct CoverageImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;

    CoverageImage() = default;
    CoverageImage(int32_t w, int32_t h)
        : width(w), height(h), values(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
    uint8_t at(int32_t x, int32_t y) const { return values[static_cast<size_t>(y) * width + x]; }
    uint8_t& at(int32_t x, int32_t y) { return values[static_cast<size_t>(y) * width + x]; }
};

// Size of one grid step in pixels and the stroke width.
struct StrokeScale {
    float unitX = 1.0f;
    float unitY = 1.0f;
    float stroke = 2.0f;
};

// Grid steps of the capital height and of the lowest descender, below the capital top.
constexpr int kStrokeCapHeight = 12;
constexpr int kStrokeDescent = 16;

// True when the character has strokes (the blanks, 127 and the bytes the code page leaves undefined have
// none).
bool StrokeGlyphHasInk(int c);
// Width of the glyph's ink in pixels (0 without ink).
int32_t StrokeGlyphWidth(int c, const StrokeScale& scale);
// Draws the glyph with its ink starting at column x and its grid's capital top at row top; coverage adds
// up (saturating) with what is there.
void DrawStrokeGlyph(CoverageImage& image, int c, float x, float top, const StrokeScale& scale);
// Draws a text with `gap` pixels between glyphs and `blank` pixels for a blank; returns the width drawn.
int32_t DrawStrokeText(CoverageImage& image, const std::string& text, float x, float top,
                       const StrokeScale& scale, int32_t gap, int32_t blank);
int32_t StrokeTextWidth(const std::string& text, const StrokeScale& scale, int32_t gap, int32_t blank);

// Paints coverage over an image in a colour: each pixel blends towards the colour by the coverage, alpha
// included (a transparent pixel takes the colour with the coverage as alpha).
void PaintCoverage(RgbaImage& image, const CoverageImage& coverage, int32_t x, int32_t y, uint32_t rgb);

// A straight stroke of the given width with round ends, supersampled like the glyphs.
void DrawStrokeSegment(CoverageImage& image, float ax, float ay, float bx, float by, float width);
// Coverage of a shape given by its inside test at sample points (pixel coordinates, y down).
CoverageImage ShapeCoverage(int32_t width, int32_t height, const std::function<bool(float, float)>& inside);
