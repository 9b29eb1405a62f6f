/*
 * Renders a font into a one-column strip image with one cell per glyph, stacked top to bottom. A
 * first pass renders each character from 32 upward and records the widest advance. The cell height
 * and image size are then checked against the TGA loader's side limit. A second pass copies each
 * glyph's coverage into the alpha of white pixels, clipped to its cell.
 */
#include "tools/formats/FontImage.h"

#include "platform/CodePage1252.h"
#include "platform/GlyphRasterizer.h"
#include "player/DX8Font.h"
#include "player/DX8ImageLoader.h"

#include <algorithm>

bool MakeFontImage(const std::string& faceName, int32_t pixels, uint32_t glyphs, RgbaImage* out,
                   std::string* error) {
    GlyphRasterizer face;
    if (!face.Open(faceName, pixels)) {
        *error = "cannot load face " + faceName;
        return false;
    }
    // Characters 32.. as Windows-1252; the code page's holes stay empty.
    std::vector<GlyphBitmap> bitmaps(glyphs);
    // Glyphs that are skipped or fail to render stay unset here. Their cells keep the fill colour,
    // which is fully transparent white.
    std::vector<bool> present(glyphs, false);
    // Starting at 1 keeps the image at least one pixel wide even if no glyph renders.
    int32_t cellWidth = 1;
    for (uint32_t i = 0; i < glyphs; ++i) {
        const uint32_t codePoint = CodePointOf1252(static_cast<unsigned char>(32 + i));
        const bool hole = codePoint >= 0x80 && codePoint < 0xA0; // the code page leaves it undefined
        if (hole || !face.Render(codePoint, &bitmaps[i])) continue;
        present[i] = true;
        cellWidth = std::max(cellWidth, bitmaps[i].advance);
    }
    // The cell height is ascent plus descent, clamped to at least 1.
    int32_t cellHeight = std::max(1, face.Ascent() + face.Descent());
    // 96 cells of a height that is a multiple of 7 would make an image height that reads as 224 glyphs.
    if (glyphs == CDX8Font::kAsciiGlyphs && cellHeight % 7 == 0) ++cellHeight;
    // The 64-bit product keeps the glyph count times the cell height from overflowing before the
    // comparison.
    if (int64_t(cellHeight) * glyphs > int64_t(CDX8TGALoader::kMaxSide) ||
        cellWidth > int32_t(CDX8TGALoader::kMaxSide)) {
        *error = std::to_string(pixels) + " pixels make too large an image";
        return false;
    }

    RgbaImage& image = *out;
    image = RgbaImage(cellWidth, cellHeight * int32_t(glyphs), 0x00FFFFFFu);
    for (uint32_t i = 0; i < glyphs; ++i) {
        if (!present[i]) continue;
        const GlyphBitmap& g = bitmaps[i];
        // Glyph row gy lands at baseline - top + gy. For example, with cellHeight 20 and ascent
        // 16, cell 2 has its baseline at row 56, and a glyph with top 12 starts at row 44.
        const int32_t baseline = int32_t(i) * cellHeight + face.Ascent();
        for (int32_t gy = 0; gy < g.height; ++gy) {
            const int32_t y = baseline - g.top + gy;
            // Rows outside the cell's own band, 40..59 in that example, are dropped so tall glyphs
            // do not bleed into their neighbours.
            if (y < int32_t(i) * cellHeight || y >= int32_t(i + 1) * cellHeight) continue;
            for (int32_t gx = 0; gx < g.width; ++gx) {
                const int32_t x = g.left + gx;
                // The glyph's left offset may be negative or run past the cell width, so columns
                // are clipped.
                if (x < 0 || x >= cellWidth) continue;
                const uint32_t coverage = g.coverage[size_t(gy) * g.width + gx];
                // The coverage goes into the alpha byte, and RGB is always white.
                image.at(x, y) = coverage << 24 | 0x00FFFFFFu;
            }
        }
    }
    return true;
}
