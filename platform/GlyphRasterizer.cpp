/*
 * Wraps one FreeType library and one face set to a pixel height, and turns single characters into
 * coverage bitmaps with their placement and advance. Open first clears any earlier state. It then
 * finds the font file (the text as given for a path, else MatchFontFile for a family name) and
 * creates the library, the face and the size in that order. If any step fails, Close runs, so the
 * object ends up empty. Render needs a successful Open, and it copies FreeType's padded rows into
 * a tightly packed vector.
 */
#include "platform/GlyphRasterizer.h"
#include "platform/d3d8/gl/GlTextRenderer.h"

#include <filesystem>
#include <ft2build.h>
#include FT_FREETYPE_H

GlyphRasterizer::~GlyphRasterizer() {
    Close();
}

void GlyphRasterizer::Close() {
    // The face is released before the library that created it.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    face_ = nullptr;
    library_ = nullptr;
    ascent_ = descent_ = 0;
}

bool GlyphRasterizer::Open(const std::string& face, int32_t pixelHeight) {
    Close();
    // Heights outside 1..4096 are refused before any FreeType work.
    if (face.empty() || pixelHeight < 1 || pixelHeight > 4096) return false;
    // A name with a folder separator or naming an existing file is a path; anything else is a family.
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing; a failed check counts as "not a
    // file".
    const bool path = face.find('/') != std::string::npos || std::filesystem::is_regular_file(face, error);
    const std::string file = path ? face : MatchFontFile(face.c_str());
    if (file.empty()) return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    // Stored at once so that Close releases the library when a later step fails.
    library_ = library;
    FT_Face opened = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &opened) != 0) {
        Close();
        return false;
    }
    face_ = opened;
    if (FT_Set_Pixel_Sizes(opened, 0, FT_UInt(pixelHeight)) != 0) {
        Close();
        return false;
    }
    // Metrics are 26.6 fixed point; the descender is negative.
    ascent_ = int32_t((opened->size->metrics.ascender + 63) >> 6);
    // Both metrics are rounded up. A descender of -300 in 26.6 becomes 300, and (300 + 63) >> 6 =
    // 5, so a descent of 4.69 pixels counts as 5.
    descent_ = int32_t((-opened->size->metrics.descender + 63) >> 6);
    return true;
}

bool GlyphRasterizer::Render(uint32_t codePoint, GlyphBitmap* glyph) const {
    if (!face_ || !glyph) return false;
    FT_Face face = static_cast<FT_Face>(face_);
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 means the face has no glyph for the character; FT_LOAD_RENDER loads and rasterizes
    // in one call.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only 8-bit gray bitmaps are copied; an empty bitmap, such as a space's, passes whatever its
    // mode.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return false;
    glyph->width = int32_t(bitmap.width);
    glyph->height = int32_t(bitmap.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    // Rounds the 26.6 advance to the nearest pixel: 570 + 32 = 602, and 602 >> 6 = 9.
    glyph->advance = int32_t((slot->advance.x + 32) >> 6);
    glyph->coverage.assign(size_t(bitmap.width) * bitmap.rows, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows are addressed by pitch, which can exceed width through padding, and only width
        // bytes of each row are copied.
        const unsigned char* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        std::copy(src, src + bitmap.width, glyph->coverage.begin() + ptrdiff_t(row) * bitmap.width);
    }
    return true;
}
