#pragma once
// PTX, the engine's texture file: a 16-byte header (flags, width, height, level count with the average
// colour) and one chunk per mip level copied straight into a managed texture.
#include "platform/d3d8/D3D8.h"

#include <cstdint>

// Direct3D format of a PTX header: compressed 16/24 bits DXT1, 32 bits DXT5; uncompressed 16 X1R5G5B5,
// 24 X8R8G8B8, 32 A8R8G8B8; anything else D3DFMT_UNKNOWN.
D3DFORMAT PtxFormat(uint32_t bits, bool compressed);

// Loads "folder\name" (or name alone without a folder) with its extension replaced by PTX. ignored is not
// used; averageColour, when given, receives the header's 0xRRGGBB average colour. Null on failure.
IDirect3DTexture8* LoadTexture(const char* name, const char* folder, int32_t ignored = 0,
                               uint32_t* averageColour = nullptr);
IDirect3DTexture8* ReadPtxTexture(const char* path, uint32_t* averageColour);

// 2 for n < 3, else the smallest power of two not below n; 0 when n exceeds 0x80000000 (no such power).
uint32_t NextPowerOfTwo(uint32_t n);

template <class T> void SafeRelease(T* p) {
    if (p) p->Release();
}
