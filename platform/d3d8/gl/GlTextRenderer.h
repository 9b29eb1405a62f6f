#pragma once
// Debug text of the D3DX font drawn with FreeType: the face fontconfig matches for "Arial" (Liberation Sans
// or DejaVu Sans stand in), rasterised per text into a coverage texture and drawn as one blended quad.
#include "platform/d3d8/D3D8FrameSink.h"

#include <epoxy/gl.h>

class GlTextRenderer {
public:
    GlTextRenderer();
    ~GlTextRenderer();
    GlTextRenderer(const GlTextRenderer&) = delete;
    GlTextRenderer& operator=(const GlTextRenderer&) = delete;

    bool HasFace() const { return face_ != nullptr; }
    // Draws the text at its rectangle's top-left corner into the bound framebuffer of this size; lines
    // are 16 pixels apart, and the text stays inside the rectangle unless the format has DT_NOCLIP.
    void Draw(const D3D8TextRecord& text, int targetWidth, int targetHeight);

private:
    void* library_ = nullptr; // FT_Library
    void* face_ = nullptr;    // FT_Face
    GLuint program_ = 0, texture_ = 0, vao_ = 0, vbo_ = 0;
    GLint colourLoc_ = -1, sizeLoc_ = -1;
};

// The file of the font fontconfig picks for a family name, or empty.
std::string MatchFontFile(const char* family);
