#pragma once
// The texture cache's entries: an image cut into tiles of at most 256 x 256 pixels, one texture each.
#include "platform/d3d8/D3D8.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CD3DViewer;

struct TextureTile {
    TextureTile() = default;
    ~TextureTile() { ReleaseTexture(); }
    TextureTile(const TextureTile&) = delete;
    TextureTile& operator=(const TextureTile&) = delete;

    void ReleaseTexture() {
        if (m_Texture) m_Texture->Release();
        m_Texture = nullptr;
    }

    uint32_t m_TextureWidth = 0, m_TextureHeight = 0; // the created texture's real size
    uint32_t m_UsedWidth = 0, m_UsedHeight = 0;       // image pixels in this tile
    float m_UOffset = 0, m_VOffset = 0;
    float m_UScale = 1, m_VScale = 1; // used / real
    uint32_t m_Format = 0;
    IDirect3DTexture8* m_Texture = nullptr; // owned
};

// Load flags of the texture cache and the fonts.
constexpr uint32_t kLoadHoles = 2;       // pixels equal to the colour key become transparent
constexpr uint32_t kLoadAlpha = 4;       // full alpha (also set for images that have alpha)
constexpr uint32_t kLoadAlphaWanted = 8; // full alpha asked for

struct TextureRecord {
    void ReleaseTiles() { m_Tiles.clear(); }

    CD3DViewer* m_Owner = nullptr;
    uint32_t m_ImageWidth = 0, m_ImageHeight = 0;
    uint32_t m_TileWidth = 0, m_TileHeight = 0;
    uint32_t m_TilesAcross = 0, m_TilesDown = 0;
    uint32_t m_LoadFlags = 0;
    uint32_t m_ColourKey = 0; // RGB in the low 24 bits
    uint32_t m_RefCount = 1;
    std::string m_FileName;
    std::string m_ResourceName; // for loads with negative flags, which have no source here
    std::vector<std::unique_ptr<TextureTile>> m_Tiles; // row by row, left to right
};
