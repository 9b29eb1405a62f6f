#pragma once
// One face of an outline font at one pixel size, rendering single characters into 8-bit coverage bitmaps
// (FreeType, with fontconfig to find a face by family name).
#include <cstdint>
#include <string>
#include <vector>

struct GlyphBitmap {
    int32_t width = 0, height = 0; // of the coverage bitmap
    int32_t left = 0;              // from the pen position to the bitmap's left column
    int32_t top = 0;               // from the baseline up to the bitmap's top row
    int32_t advance = 0;           // pen movement in whole pixels
    std::vector<uint8_t> coverage; // rows from the top, width bytes each
};

class GlyphRasterizer {
public:
    GlyphRasterizer() = default;
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Opens a face: a font file path (a name with '/' or naming an existing file) or a fontconfig family
    // name (fontconfig's nearest match).
    // False when nothing usable is found or the size cannot be set.
    bool Open(const std::string& face, int32_t pixelHeight);
    // The face's ascent above and descent below the baseline at the pixel size (whole pixels, rounded up).
    int32_t Ascent() const { return ascent_; }
    int32_t Descent() const { return descent_; }
    // Renders one Unicode character; false when the face has no glyph for it.
    bool Render(uint32_t codePoint, GlyphBitmap* glyph) const;

private:
    void Close();

    void* library_ = nullptr; // FT_Library
    void* face_ = nullptr;    // FT_Face
    int32_t ascent_ = 0, descent_ = 0;
};
