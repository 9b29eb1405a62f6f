#pragma once
// Memory layout of the surface formats: bytes per pixel or per 4x4 block, tight pitches and level sizes.
#include "platform/d3d8/D3D8Types.h"

struct D3D8FormatInfo {
    bool known = false;
    bool compressed = false; // 4x4 blocks
    bool depth = false;
    UINT bytesPerPixel = 0; // uncompressed formats
    UINT bytesPerBlock = 0; // compressed formats
};

D3D8FormatInfo GetD3D8FormatInfo(D3DFORMAT format);

// Size of mip level `level` of a dimension (never below 1).
constexpr UINT D3D8LevelDimension(UINT size, UINT level) {
    return level >= 32 ? 1u : ((size >> level) == 0 ? 1u : (size >> level));
}
// Number of levels of a full chain down to 1 x 1.
UINT D3D8FullLevelCount(UINT width, UINT height);
// Bytes of one row of pixels (or of 4x4 blocks) at the tight pitch; 0 for unknown formats.
UINT D3D8RowPitch(D3DFORMAT format, UINT width);
// Rows of pixels (or of blocks) of a level of this height.
UINT D3D8RowCount(D3DFORMAT format, UINT height);
// Bytes of a whole level.
std::size_t D3D8SurfaceBytes(D3DFORMAT format, UINT width, UINT height);
