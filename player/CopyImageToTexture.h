#pragma once
// Copies a rectangle of a loaded image into level 0 of a texture, converting to the texture's format.
#include "platform/d3d8/D3D8.h"

#include <cstdint>

class CDX8ImageLoader;

// The rectangle (firstX..lastX, firstY..lastY, inclusive) lands at the texture's top-left corner; a
// texture larger than the rectangle is zeroed first. Pixels whose RGB equals the colour key's low 24 bits
// lose their alpha with load flag 2 (A8R8G8B8, A8) and always in the 1-bit alpha formats.
HRESULT CopyImageToTexture(const CDX8ImageLoader& image, IDirect3DTexture8* texture, uint32_t textureWidth,
                           uint32_t textureHeight, uint32_t colourKey, uint32_t flags, uint32_t firstX,
                           uint32_t firstY, uint32_t lastX, uint32_t lastY);
