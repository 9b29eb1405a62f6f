/*
 * Draws front-end artwork with the stroke font into RGBA images: a font sheet of 224 glyph cells
 * and a striped logo with a shadowed title. Each glyph or text is first drawn as coverage and then
 * painted onto the image in a single colour, with the coverage as strength.
 */
#include "demo/generators/DemoArt.h"

#include "tools/formats/StrokeFont.h"

#include <algorithm>
#include <cmath>

RgbaImage BuildFrontEndFont(int32_t cellHeight) {
    // The grid's 16 steps from the capital top to the descender bottom fill the cell but for a row above.
    const float unitY = static_cast<float>(cellHeight - 3) / kStrokeDescent;
    const StrokeScale scale{unitY * 0.8f, unitY, 2.0f};
    // For a cell height of 23 the bearing is 27/9 = 3 pixels; heights below 5 still get 1.
    const int32_t bearing = std::max(1, (cellHeight + 4) / 9);
    int32_t cellWidth = 1;
    // The cell width fits the widest glyph of characters 32 to 255 plus the bearing.
    for (int c = 32; c < 256; ++c)
        cellWidth = std::max(cellWidth, bearing + StrokeGlyphWidth(c, scale));
    RgbaImage image(cellWidth, cellHeight * 224, 0x00FFFFFFu);
    for (int c = 32; c < 256; ++c) {
        CoverageImage ink(cellWidth, cellHeight);
        DrawStrokeGlyph(ink, c, static_cast<float>(bearing), 1, scale);
        // Character c lands at row (c − 32)·cellHeight; 'A' (65) starts at 33·cellHeight.
        PaintCoverage(image, ink, 0, (c - 32) * cellHeight, 0xFFFFFF);
    }
    return image;
}

RgbaImage BuildLogo() {
    RgbaImage image(256, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            // Diagonal bands 12 units wide in x + 2y alternate between the two base colours.
            const bool stripe = ((x + 2 * y) / 12) % 2 != 0;
            const uint32_t blue = static_cast<uint32_t>(120 + y * 2);
            // The low byte grows from 120 at the top row to 246 at row 63, and the other bands use
            // 30 less.
            image.at(x, y) = stripe ? 0xFF103060u | blue : 0xFF0A2048u | (blue - 30);
        }
    const StrokeScale scale{2.2f, 2.8f, 2.0f};
    const std::string name = "DRAVOSPRINT";
    const int32_t width = StrokeTextWidth(name, scale, 4, 8);
    CoverageImage shadow(256, 64), ink(256, 64);
    // Centred horizontally; the top works out to (64 − 33.6 − 2)/2 = 14.2.
    const float left = static_cast<float>((256 - width) / 2), top = (64.0f - 12 * 2.8f - 2) / 2;
    DrawStrokeText(shadow, name, left + 2, top + 2, scale, 4, 8);
    DrawStrokeText(ink, name, left, top, scale, 4, 8);
    // The shadow, offset by 2 pixels, is painted first so the gold ink covers it.
    PaintCoverage(image, shadow, 0, 0, 0x000000);
    PaintCoverage(image, ink, 0, 0, 0xFFD040);
    return image;
}
