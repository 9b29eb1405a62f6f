#pragma once
// How each surface format goes to OpenGL: internal format, pixel layout of the upload (the memory layout
// of the format as Direct3D lays it out, read without conversion) and the channel swizzle that stands in
// for missing channels (X formats read alpha as one, A8 reads colour as zero).
#include "platform/d3d8/D3D8Types.h"

#include <epoxy/gl.h>

struct GlFormat {
    bool known = false;
    bool compressed = false;
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

GlFormat GlFormatOf(D3DFORMAT format);
// Uploads one level of a 2D texture or a cube face (`target`) from memory at the format's tight pitch.
void GlUploadLevel(GLenum target, GLint level, D3DFORMAT format, UINT width, UINT height, const void* bits,
                   size_t bytes);
