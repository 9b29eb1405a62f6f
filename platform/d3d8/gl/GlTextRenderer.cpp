/*
 * Turns a text record into pixels on screen. The constructor loads a FreeType face from the file
 * fontconfig matches, then builds a small GL program, texture, vertex array and buffer. Draw
 * splits the text into lines and measures them by glyph advances, rasterises every glyph into one
 * single-channel coverage buffer, uploads that as the texture and draws it as one alpha-blended
 * quad. The face and library are kept as void pointers and cast back to FreeType types where used,
 * and Draw does nothing while no face is loaded.
 */
#include "platform/d3d8/gl/GlTextRenderer.h"
#include "platform/CodePage1252.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/gl/GlProgram.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <string>
#include <vector>

namespace {

// Lines sit a fixed cell height apart, taken from the D3DX font, not from the face's own line
// spacing.
constexpr int kLineHeight = D3DX_FONT_CELL_HEIGHT;
constexpr int kPixelSize = 13;

// Each vertex packs its pixel position in xy and its texture coordinate in zw; pixel (0,0) maps to
// clip (-1,-1) with no y flip, the same origin glScissor gets from the rectangle below.
const char* kTextVertex = "#version 330 core\n"
                          "layout(location = 0) in vec4 aPosTex;\n"
                          "uniform vec2 uSize;\n"
                          "out vec2 vTex;\n"
                          "void main() {\n"
                          "    vTex = aPosTex.zw;\n"
                          "    gl_Position = vec4(aPosTex.xy / uSize * 2.0 - 1.0, 0.0, 1.0);\n"
                          "}\n";
// The colour comes whole from the uniform; only alpha is scaled by the glyph coverage held in the
// texture's red channel.
const char* kTextFragment =
    "#version 330 core\n"
    "in vec2 vTex;\n"
    "uniform sampler2D uGlyphs;\n"
    "uniform vec4 uColour;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(uColour.rgb, uColour.a * texture(uGlyphs, vTex).r); }\n";

} // namespace

// Returns empty when fontconfig fails to start, the name fails to parse, nothing matches, or the
// match has no file; the two substitute calls fill in defaults so the match can be scored.
std::string MatchFontFile(const char* family) {
    std::string file;
    if (!FcInit()) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // The path points into the match's storage, so it is copied into the string before the match
    // is destroyed.
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // The face is opened by path; fontconfig's configuration is not needed after the match.
    FcFini();
    return file;
}

// The library is stored before the face is tried, so the destructor frees it even when no face
// loads; the GL objects are created either way, and HasFace reports whether Draw can do anything.
GlTextRenderer::GlTextRenderer() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
        library_ = library;
        std::string file = MatchFontFile("Arial");
        FT_Face face = nullptr;
        if (!file.empty() && FT_New_Face(library, file.c_str(), 0, &face) == 0) {
            // A width of 0 makes the width follow the 13-pixel height.
            FT_Set_Pixel_Sizes(face, 0, kPixelSize);
            face_ = face;
        }
    }
    program_ = LinkGlProgram(kTextVertex, kTextFragment);
    colourLoc_ = glGetUniformLocation(program_, "uColour");
    sizeLoc_ = glGetUniformLocation(program_, "uSize");
    glGenTextures(1, &texture_);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
}

GlTextRenderer::~GlTextRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &texture_);
    glDeleteProgram(program_);
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void GlTextRenderer::Draw(const D3D8TextRecord& text, int targetWidth, int targetHeight) {
    if (!face_ || text.text.empty() || targetWidth <= 0 || targetHeight <= 0) return;
    FT_Face face = static_cast<FT_Face>(face_);
    // FreeType metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels from the
    // top of the face down to the baseline.
    const int ascender = int(face->size->metrics.ascender >> 6);
    // Lay the lines out and measure them.
    std::vector<std::string> lines(1);
    for (char c : text.text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    // Each line gets 2 pixels of margin and width starts at 1, so the texture is never zero wide;
    // advances of 40 give 42. Glyphs that fail to load add nothing.
    int width = 1;
    for (const std::string& line : lines) {
        int x = 0;
        for (unsigned char c : line)
            if (FT_Load_Char(face, CodePointOf1252(c), FT_LOAD_DEFAULT) == 0)
                x += int(face->glyph->advance.x >> 6);
        width = std::max(width, x + 2);
    }
    // Two lines give a texture twice the cell height tall.
    const int height = int(lines.size()) * kLineHeight;
    std::vector<uint8_t> coverage(size_t(width) * height, 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        int penX = 0;
        const int baseline = int(li) * kLineHeight + ascender + (kLineHeight - kPixelSize) / 2;
        for (unsigned char c : lines[li]) {
            // A glyph that fails to render is skipped without advancing the pen.
            if (FT_Load_Char(face, CodePointOf1252(c), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row) {
                // bitmap_top is the glyph's top row above the baseline; rows and columns that fall
                // outside the buffer are clipped.
                const int y = baseline - g->bitmap_top + int(row);
                if (y < 0 || y >= height) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = penX + g->bitmap_left + int(col);
                    if (x < 0 || x >= width) continue;
                    // The absolute pitch is used as the row stride, and max merges overlapping
                    // glyphs so coverage stays within 0 to 255.
                    uint8_t v = bm.buffer[size_t(row) * size_t(std::abs(bm.pitch)) + col];
                    uint8_t& dst = coverage[size_t(y) * width + x];
                    dst = std::max(dst, v);
                }
            }
            penX += int(g->advance.x >> 6);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Unbinding any sampler object from unit 0 lets the texture's own nearest filtering apply.
    glBindSampler(0, 0);
    // Coverage rows are exactly width bytes, so with the default alignment of 4 a width of 42
    // would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The texture is reallocated at each text's own size on every call.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // With only level 0 allowed, the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const float x0 = float(text.rect.left), y0 = float(text.rect.top);
    const float x1 = x0 + float(width), y1 = y0 + float(height);
    // Four x, y, u, v vertices as a strip; v of 0 at y0 puts coverage row 0, the first line, at
    // the rectangle's top.
    const float quad[] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1};
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program_);
    glUniform2f(sizeLoc_, float(targetWidth), float(targetHeight));
    const D3DCOLOR c = text.color;
    // D3DCOLOR packs ARGB, so 0xFF00FF00 becomes (0, 1, 0, 1).
    glUniform4f(colourLoc_, float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Clipping needs a non-empty rectangle as well as no DT_NOCLIP; otherwise the quad can spill
    // past the rectangle.
    const bool clip = (text.format & DT_NOCLIP) == 0 && text.rect.right > text.rect.left &&
                      text.rect.bottom > text.rect.top;
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(text.rect.left, text.rect.top, text.rect.right - text.rect.left,
                  text.rect.bottom - text.rect.top);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Only the scissor is turned back off; the depth, cull, polygon mode, blend and bindings set
    // above stay as Draw left them.
    glDisable(GL_SCISSOR_TEST);
}
