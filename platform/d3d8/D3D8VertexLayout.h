#pragma once
// Where the parts of a vertex lie, decoded from an FVF code or a vertex shader declaration. Offsets are in
// bytes from the vertex start, -1 when the part is absent.
#include "platform/d3d8/D3D8Types.h"
#include <vector>

struct D3D8VertexLayout {
    static constexpr int kMaxTexSets = 8;
    UINT stride = 0;
    int position = -1;        // three floats (x, y, z)
    bool transformed = false; // position is followed by rhw: screen-space vertex
    int normal = -1;          // three floats
    int diffuse = -1;         // D3DCOLOR
    int specular = -1;        // D3DCOLOR
    int texSets = 0;
    int texOffset[kMaxTexSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int texDimension[kMaxTexSets] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// False for codes this layer cannot lay out (unknown position kind or bits).
bool D3D8LayoutFromFVF(DWORD fvf, D3D8VertexLayout* layout);
// Reads a declaration up to its end token (at most `maxTokens` tokens). Stream 0 only.
bool D3D8LayoutFromDeclaration(const DWORD* declaration, std::size_t maxTokens, D3D8VertexLayout* layout);
