/*
 * Maps each supported surface format to its size per pixel or per 4x4 block, then derives pitches,
 * row counts, level counts and level sizes from that. Each size function goes through
 * GetD3D8FormatInfo, so a format missing from its switch gives zero bytes.
 */
#include "platform/d3d8/D3D8FormatInfo.h"

D3D8FormatInfo GetD3D8FormatInfo(D3DFORMAT format) {
    D3D8FormatInfo info;
    info.known = true;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
        info.bytesPerPixel = 4;
        break;
    case D3DFMT_R8G8B8:
        info.bytesPerPixel = 3;
        break;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
        info.bytesPerPixel = 2;
        break;
    case D3DFMT_A8:
        info.bytesPerPixel = 1;
        break;
    case D3DFMT_DXT1:
        info.compressed = true;
        info.bytesPerBlock = 8;
        break;
    case D3DFMT_DXT5:
        info.compressed = true;
        info.bytesPerBlock = 16;
        break;
    default:
        info.known = false;
        break;
    }
    info.depth =
        format == D3DFMT_D32 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16;
    return info;
}

// Counts the halvings of the larger side. For 256 x 64 the sizes are 256, 128, ..., 1, which gives
// 9 levels. For 0 x 0 the result is 1.
UINT D3D8FullLevelCount(UINT width, UINT height) {
    UINT largest = width > height ? width : height;
    UINT levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

UINT D3D8RowPitch(D3DFORMAT format, UINT width) {
    D3D8FormatInfo info = GetD3D8FormatInfo(format);
    if (!info.known) return 0;
    // Compressed rows are rows of 4x4 blocks, rounded up. A DXT1 level 10 pixels wide has 3
    // blocks, so its pitch is 24 bytes.
    if (info.compressed) return ((width + 3) / 4) * info.bytesPerBlock;
    return width * info.bytesPerPixel;
}

UINT D3D8RowCount(D3DFORMAT format, UINT height) {
    return GetD3D8FormatInfo(format).compressed ? (height + 3) / 4 : height;
}

size_t D3D8SurfaceBytes(D3DFORMAT format, UINT width, UINT height) {
    return size_t(D3D8RowPitch(format, width)) * D3D8RowCount(format, height);
}
