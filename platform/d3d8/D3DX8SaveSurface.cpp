// Saving a surface as an uncompressed 24-bit Windows bitmap.
#include "platform/FileSystem.h"
#include "platform/d3d8/D3D8FormatInfo.h"
#include "platform/d3d8/D3DX8.h"
#include <cstring>
#include <vector>

namespace {

// Writes little-endian, as the bitmap header needs: Put32 of 0x12345678 appends 78 56 34 12.
void Put16(std::vector<BYTE>& out, uint32_t v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}
void Put32(std::vector<BYTE>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Scales an n-bit channel to 0..255 with rounding. A 5-bit 31 gives (31·255 + 15) / 31 = 255, and
// 16 gives 4095 / 31 = 132.
BYTE Expand(uint32_t value, int bits) {
    return BYTE((value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

// One pixel of a surface row as blue, green, red; false for formats that cannot be written.
bool ToBgr(D3DFORMAT format, const BYTE* p, BYTE bgr[3]) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
        // These formats keep blue, green and red in their first three bytes in memory, the order
        // the bitmap stores. The fourth byte is dropped.
        std::memcpy(bgr, p, 3);
        return true;
    case D3DFMT_R5G6B5: {
        uint32_t v = p[0] | (p[1] << 8);
        bgr[0] = Expand(v & 31, 5), bgr[1] = Expand((v >> 5) & 63, 6), bgr[2] = Expand((v >> 11) & 31, 5);
        return true;
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint32_t v = p[0] | (p[1] << 8);
        bgr[0] = Expand(v & 31, 5), bgr[1] = Expand((v >> 5) & 31, 5), bgr[2] = Expand((v >> 10) & 31, 5);
        return true;
    }
    case D3DFMT_A4R4G4B4: {
        uint32_t v = p[0] | (p[1] << 8);
        bgr[0] = Expand(v & 15, 4), bgr[1] = Expand((v >> 4) & 15, 4), bgr[2] = Expand((v >> 8) & 15, 4);
        return true;
    }
    // Alpha alone is written as grey.
    case D3DFMT_A8:
        bgr[0] = bgr[1] = bgr[2] = p[0];
        return true;
    default:
        return false;
    }
}

} // namespace

HRESULT D3DXSaveSurfaceToFile(const char* destFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                              const void* palette, const RECT* srcRect) {
    if (!destFile || !surface || format != D3DXIFF_BMP || palette) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
    D3D8FormatInfo info = GetD3D8FormatInfo(desc.Format);
    BYTE probe[3];
    BYTE zero[4] = {0, 0, 0, 0};
    // Converting a zeroed pixel tests whether ToBgr knows the format, so unsupported formats fail
    // before the surface is locked.
    if (!info.known || info.compressed || info.depth || !ToBgr(desc.Format, zero, probe))
        return D3DERR_INVALIDCALL;
    RECT r{0, 0, LONG(desc.Width), LONG(desc.Height)};
    if (srcRect) {
        // The rectangle must be non-empty and inside the surface. On a 640-wide surface, right 640
        // passes and 641 fails.
        if (srcRect->left < 0 || srcRect->top < 0 || srcRect->left >= srcRect->right ||
            srcRect->top >= srcRect->bottom || UINT(srcRect->right) > desc.Width ||
            UINT(srcRect->bottom) > desc.Height)
            return D3DERR_INVALIDCALL;
        r = *srcRect;
    }
    uint32_t width = uint32_t(r.right - r.left), height = uint32_t(r.bottom - r.top);
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes, rounded up to 16.
    uint32_t rowBytes = (width * 3 + 3) & ~3u;
    uint32_t imageBytes = rowBytes * height;

    D3DLOCKED_RECT locked;
    // Locking r makes pBits point at the rectangle's top-left pixel, with rows Pitch bytes apart.
    HRESULT hr = surface->LockRect(&locked, &r, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    std::vector<BYTE> file;
    file.reserve(54 + size_t(imageBytes));
    // A 14-byte file header and a 40-byte info header make up the 54 bytes before the pixels.
    file.push_back('B');
    file.push_back('M');
    Put32(file, 54 + imageBytes);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, width);
    Put32(file, height); // positive: rows bottom-up
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, imageBytes);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    const BYTE* bits = static_cast<const BYTE*>(locked.pBits);
    // Writes the bottom row first, as a positive height requires. row-- > 0 counts from height - 1
    // down to 0 without wrapping the unsigned counter.
    for (uint32_t row = height; row-- > 0;) {
        const BYTE* src = bits + size_t(row) * size_t(locked.Pitch);
        for (uint32_t x = 0; x < width; ++x) {
            BYTE bgr[3];
            ToBgr(desc.Format, src + size_t(x) * info.bytesPerPixel, bgr);
            file.insert(file.end(), bgr, bgr + 3);
        }
        // Pads with zeros up to rowBytes.
        file.insert(file.end(), rowBytes - width * 3, 0);
    }
    // The surface is unlocked before the file is written, whatever the write's result.
    surface->UnlockRect();

    // Through a temporary file: a picture that cannot be written whole leaves no part of it behind.
    return WriteAllBytes(destFile, file.data(), file.size()) ? D3D_OK : E_FAIL;
}
