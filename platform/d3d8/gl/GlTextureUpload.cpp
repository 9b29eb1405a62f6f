/*
 * Maps each surface format to the GL parameters that upload its bytes as stored, then uploads one
 * level with them. Formats with no case are marked unknown and GlUploadLevel skips them.
 * Compressed formats are passed with their byte size; all others go through glTexImage2D, which
 * sizes the data from width, height and type.
 */
#include "platform/d3d8/gl/GlTextureUpload.h"

GlFormat GlFormatOf(D3DFORMAT format) {
    GlFormat f;
    f.known = true;
    switch (format) {
    case D3DFMT_A8R8G8B8:
        f.internalFormat = GL_RGBA8, f.format = GL_BGRA, f.type = GL_UNSIGNED_BYTE;
        break;
    case D3DFMT_X8R8G8B8:
        // The bytes match A8R8G8B8; the swizzle reads alpha as one, so the unused byte has no
        // effect.
        f.internalFormat = GL_RGBA8, f.format = GL_BGRA, f.type = GL_UNSIGNED_BYTE, f.swizzle[3] = GL_ONE;
        break;
    case D3DFMT_R8G8B8:
        f.internalFormat = GL_RGB8, f.format = GL_BGR, f.type = GL_UNSIGNED_BYTE, f.swizzle[3] = GL_ONE;
        break;
    case D3DFMT_R5G6B5:
        f.internalFormat = GL_RGB565, f.format = GL_RGB, f.type = GL_UNSIGNED_SHORT_5_6_5,
        f.swizzle[3] = GL_ONE;
        break;
    case D3DFMT_X1R5G5B5:
        // Stored with one alpha bit that the swizzle overrides to one.
        f.internalFormat = GL_RGB5_A1, f.format = GL_BGRA, f.type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        f.swizzle[3] = GL_ONE;
        break;
    case D3DFMT_A1R5G5B5:
        f.internalFormat = GL_RGB5_A1, f.format = GL_BGRA, f.type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        break;
    case D3DFMT_A4R4G4B4:
        f.internalFormat = GL_RGBA4, f.format = GL_BGRA, f.type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
        break;
    case D3DFMT_A8:
        f.internalFormat = GL_R8, f.format = GL_RED, f.type = GL_UNSIGNED_BYTE;
        // The single byte lands in red, and the swizzle moves it to alpha with colour reading
        // zero.
        f.swizzle[0] = f.swizzle[1] = f.swizzle[2] = GL_ZERO;
        f.swizzle[3] = GL_RED;
        break;
    case D3DFMT_DXT1:
        // format and type stay 0; the compressed path does not use them.
        f.compressed = true, f.internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        break;
    case D3DFMT_DXT5:
        f.compressed = true, f.internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        break;
    default:
        f.known = false;
        break;
    }
    return f;
}

void GlUploadLevel(GLenum target, GLint level, D3DFORMAT format, UINT width, UINT height, const void* bits,
                   size_t bytes) {
    GlFormat f = GlFormatOf(format);
    if (!f.known) return;
    // Rows are tightly packed, so an R8G8B8 level 5 pixels wide has 15-byte rows that must not be
    // read as padded to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (f.compressed)
        glCompressedTexImage2D(target, level, f.internalFormat, GLsizei(width), GLsizei(height), 0,
                               GLsizei(bytes), bits);
    else
        glTexImage2D(target, level, GLint(f.internalFormat), GLsizei(width), GLsizei(height), 0, f.format,
                     f.type, bits);
}
