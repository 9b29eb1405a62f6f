#pragma once
// The vertices the front end's viewers draw their lines, boxes and textured quads with, and their vertex
// formats.
#include "platform/d3d8/D3D8Types.h"

struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};
inline constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE; // 0x42

struct TexturedVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
inline constexpr DWORD kTexturedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 0x142
