#pragma once
// Texture fonts: a font image holds one glyph cell per character, stacked from top to bottom; each glyph
// becomes a texture of its own with a width measured from its alpha.
#include "player/TextureRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CD3DViewer;

class CDX8Letter {
public:
    virtual ~CDX8Letter() = default;

    TextureTile m_Tile; // the glyph's texture; used size one cell
    uint32_t m_Width = 0;
    uint32_t m_LeftOffset = 0;
};

class CDX8Font {
public:
    // Glyph counts of a font image: 224 (characters 32..255) when its height is a multiple of 224, else 96
    // (32..127).
    static constexpr uint32_t kFullGlyphs = 224;
    static constexpr uint32_t kAsciiGlyphs = 96;

    explicit CDX8Font(CD3DViewer* owner) : m_Owner(owner) {}
    virtual ~CDX8Font() = default;

    // Builds a font from an image, or refills `existing`; a new font joins the owner's font list. Null
    // when the image cannot be read, is 16-bit or has fewer rows than glyphs, or when the owner's device
    // side is not up.
    static CDX8Font* LoadFont(CD3DViewer* owner, const char* fileName, uint32_t flags, uint32_t colourKey,
                              CDX8Font* existing);
    // LoadFont again with the font's own name, flags and colour key.
    bool Rebuild();

    const CDX8Letter* Letter(unsigned char character) const;

    CD3DViewer* m_Owner;
    std::map<int8_t, std::unique_ptr<CDX8Letter>> m_Letters;
    std::string m_FileName;
    uint32_t m_CellWidth = 0, m_CellHeight = 0;
    uint32_t m_LoadFlags = 0, m_ColourKey = 0;
};
