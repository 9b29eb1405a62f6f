/*
 * Converts a rectangle of a loaded image into the texel format of a texture's level 0. Source
 * pixels are either 2-byte X1R5G5B5 or 4-byte B, G, R, A. TexelBytes decides which texture formats
 * are accepted and how far each texel advances. Convert turns one ARGB value into the target
 * format, applying colour-key transparency and a checkerboard dither that lifts every other pixel
 * by half a quantisation step before truncation.
 */
#include "player/CopyImageToTexture.h"
#include "player/DX8ImageLoader.h"

#include <algorithm>
#include <cstring>

namespace {

// Returns 0 for any unlisted format, and the caller rejects that as a wrong texture format.
uint32_t TexelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    case D3DFMT_A8:
        return 1;
    default:
        return 0;
    }
}

uint32_t Widen5(uint32_t v) {
    // Repeats the top bits in the low bits so that the full range maps onto 0..255: 31 becomes 248
    // | 7 = 255, and 16 becomes 128 | 4 = 132.
    return (v << 3) | (v >> 2);
}

// An X1R5G5B5 pixel as opaque 32-bit ARGB.
uint32_t Widen16(uint16_t v) {
    // The top bit of the source is ignored, and alpha is forced to 0xFF.
    return 0xFF000000u | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
}

uint32_t AddClamped(uint32_t channel, uint32_t add) {
    // This is a saturating add: 254 + 4 gives 255, which still truncates to the 5-bit maximum of
    // 31.
    return std::min<uint32_t>(channel + add, 255);
}

struct Argb {
    uint32_t a, r, g, b;
    explicit Argb(uint32_t p) : a(p >> 24), r((p >> 16) & 0xFF), g((p >> 8) & 0xFF), b(p & 0xFF) {}
};

// One 32-bit source pixel in the texture format; odd marks the pixels the ordered dither lifts.
uint32_t Convert(uint32_t pixel, D3DFORMAT format, bool keyed, bool odd) {
    Argb c(pixel);
    switch (format) {
    case D3DFMT_A8R8G8B8:
        // A keyed pixel keeps its RGB but gets alpha 0.
        return keyed ? pixel & 0x00FFFFFFu : pixel;
    case D3DFMT_R5G6B5:
        // Plain truncation with no dither, because the dither lift is only applied in the 5-5-5
        // and 4-4-4-4 cases below.
        return (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        // The 5-bit step is 8, so a lift of 4 is half a step. For red 100, an even pixel gives 100
        // >> 3 = 12 (96), while an odd pixel gives 104 >> 3 = 13 (104).
        const uint32_t lift = odd ? 4 : 0;
        // The 1-bit alpha is cleared only for a keyed pixel in A1R5G5B5; X1R5G5B5 always carries
        // the bit set.
        const uint32_t alpha = format == D3DFMT_X1R5G5B5 || !keyed ? 0x8000u : 0;
        return alpha | (AddClamped(c.r, lift) >> 3) << 10 | (AddClamped(c.g, lift) >> 3) << 5 |
               AddClamped(c.b, lift) >> 3;
    }
    case D3DFMT_A4R4G4B4: {
        // The 4-bit step is 16, so the lift of 8 is half a step, and it is also applied to alpha.
        const uint32_t lift = odd ? 8 : 0;
        return (AddClamped(c.a, lift) >> 4) << 12 | (AddClamped(c.r, lift) >> 4) << 8 |
               (AddClamped(c.g, lift) >> 4) << 4 | AddClamped(c.b, lift) >> 4;
    }
    case D3DFMT_A8:
        // A keyed pixel becomes fully transparent; otherwise only the source alpha byte survives.
        return keyed ? 0 : c.a;
    default: // X8R8G8B8
        return pixel;
    }
}

} // namespace

HRESULT CopyImageToTexture(const CDX8ImageLoader& image, IDirect3DTexture8* texture, uint32_t textureWidth,
                           uint32_t textureHeight, uint32_t colourKey, uint32_t flags, uint32_t firstX,
                           uint32_t firstY, uint32_t lastX, uint32_t lastY) {
    // The rectangle is inclusive and must lie inside the image, so lastX equal to m_Width is
    // already out of range.
    if (!texture || lastX < firstX || lastY < firstY || lastX >= image.m_Width || lastY >= image.m_Height)
        return D3DERR_INVALIDCALL;
    const uint32_t bpp = image.BytesPerPixel();
    // This rejects a pixel buffer too short for the declared size before any row is read.
    if (image.m_Pixels.size() < size_t(image.m_Width) * image.m_Height * bpp) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return D3DERR_INVALIDCALL;
    const uint32_t width = lastX - firstX + 1, height = lastY - firstY + 1;
    if (width > desc.Width || height > desc.Height) return D3DERR_INVALIDCALL;
    const uint32_t texelBytes = TexelBytes(desc.Format);
    if (texelBytes == 0) return D3DERR_WRONGTEXTUREFORMAT;
    D3DLOCKED_RECT locked{};
    HRESULT hr = texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* bits = static_cast<BYTE*>(locked.pBits);
    // The whole level (Pitch x Height) is cleared, so texels outside the copied rectangle read as
    // zero.
    if (width < textureWidth || height < textureHeight)
        std::memset(bits, 0, size_t(locked.Pitch) * desc.Height);

    const bool holes = (flags & 2) != 0;
    const uint32_t key = colourKey & 0x00FFFFFFu;
    for (uint32_t y = 0; y < height; ++y) {
        // The source row starts at (firstY + y, firstX); the destination always starts at the
        // texture's top-left corner.
        const uint8_t* src = image.m_Pixels.data() + (size_t(firstY + y) * image.m_Width + firstX) * bpp;
        BYTE* dst = bits + size_t(y) * locked.Pitch;
        for (uint32_t x = 0; x < width; ++x, src += bpp, dst += texelBytes) {
            uint32_t value;
            if (bpp == 2) {
                const uint16_t v = uint16_t(src[0] | src[1] << 8);
                if (desc.Format == D3DFMT_R5G6B5) {
                    // Red and blue stay; green gets a sixth bit, set.
                    value = (v & 0x7C00u) << 1 | ((v >> 5) & 31) << 6 | 0x20u | (v & 31);
                    std::memcpy(dst, &value, 2);
                    continue;
                }
                value = Widen16(v);
            } else {
                // The four bytes are read as B, G, R, A and assembled into one ARGB value.
                value = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16 |
                        uint32_t(src[3]) << 24;
            }
            const bool matches = (value & 0x00FFFFFFu) == key;
            // A1R5G5B5 honours the key whether or not load flag 2 is set; every other format needs
            // the flag.
            const bool keyed = desc.Format == D3DFMT_A1R5G5B5 ? matches : holes && matches;
            // The checkerboard uses absolute image coordinates, so pieces copied from one image
            // keep a continuous dither pattern.
            const bool odd = ((firstX + x) ^ (firstY + y)) & 1;
            const uint32_t out = Convert(value, desc.Format, keyed, odd);
            std::memcpy(dst, &out, texelBytes); // little-endian: the low bytes
        }
    }
    // The unlock result is the function's result.
    return texture->UnlockRect(0);
}
