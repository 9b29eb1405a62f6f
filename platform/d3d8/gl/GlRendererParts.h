#pragma once
// What the OpenGL renderer's files share: the cache entries of device resources, colours, and the
// world-view and normal matrices of a draw.
#include "platform/d3d8/D3D8FrameSink.h"
#include "platform/d3d8/D3DX8.h"

#include <cstdint>
#include <unordered_map>

// The cache entry of a resource; made anew (its GL object deleted) when the resource at that address is
// not the one the entry was made for.
template <class Entry, class Delete>
Entry& GlCacheEntry(std::unordered_map<const void*, Entry>& cache, const void* key, uint64_t serial,
                    Delete deleteObjects) {
    Entry& entry = cache[key];
    if (entry.id && entry.serial != serial) {
        deleteObjects(1, &entry.id);
        entry = Entry{};
    }
    return entry;
}

// A Direct3D colour as red, green, blue and alpha, 0 to 1.
inline void GlColour(D3DCOLOR c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// The world-view matrix of a state, and its normal matrix (GlUniforms.cpp).
void GlWorldMatrices(const D3D8StateSnapshot& st, D3DXMATRIX* worldView, float normal[9]);
