#include "player/DX8Font.h"
#include "player/CopyImageToTexture.h"
#include "player/D3DViewer.h"
#include "player/DX8ImageLoader.h"

#include <algorithm>

namespace {

// The glyph texture's format: 1-bit alpha for holes, else alpha for images with alpha, else the display's.
D3DFORMAT FontFormat(CD3DViewer& owner, uint32_t flags) {
    if ((flags & kLoadHoles) && owner.CheckTextureFormat(D3DFMT_A1R5G5B5)) return D3DFMT_A1R5G5B5;
    if (flags & kLoadAlpha) {
        for (D3DFORMAT format : {D3DFMT_A8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4})
            if (owner.CheckTextureFormat(format)) return format;
    }
    return owner.DisplayFormat();
}

// Right-most column of the cell with visible alpha, plus one; 1 for an empty cell.
uint32_t MeasureWidth(const CDX8ImageLoader& image, uint32_t firstRow, uint32_t rows) {
    uint32_t width = 1;
    for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
        const uint8_t* row = image.m_Pixels.data() + size_t(y) * image.m_Width * 4;
        for (uint32_t x = image.m_Width; x > width; --x)
            if (row[(x - 1) * 4 + 3] != 0) {
                width = x;
                break;
            }
    }
    return width;
}

} // namespace

const CDX8Letter* CDX8Font::Letter(unsigned char character) const {
    auto it = m_Letters.find(int8_t(character));
    return it == m_Letters.end() ? nullptr : it->second.get();
}

bool CDX8Font::Rebuild() {
    return LoadFont(m_Owner, m_FileName.c_str(), m_LoadFlags, m_ColourKey, this) != nullptr;
}

CDX8Font* CDX8Font::LoadFont(CD3DViewer* owner, const char* fileName, uint32_t flags, uint32_t colourKey,
                             CDX8Font* existing) {
    // Fonts are made only on a device side that is up; existing fonts are refilled while it is built.
    if (!owner || !owner->Device() || (!existing && !owner->IsInitialised())) return nullptr;
    CDX8BitmapLoader bitmap;
    CDX8TGALoader tga;
    CDX8ImageLoader* image = nullptr;
    if (bitmap.Load(fileName))
        image = &bitmap;
    else if (tga.Load(fileName))
        image = &tga;
    if (existing) existing->m_Letters.clear();
    if (!image) return nullptr;
    const uint32_t glyphs = image->m_Height % kFullGlyphs == 0 ? kFullGlyphs : kAsciiGlyphs;
    // The glyph scan reads 32-bit pixels and every glyph needs a row of its own.
    if (image->m_Format != CDX8ImageLoader::kFormatA8R8G8B8 || image->m_Height < glyphs) return nullptr;

    std::unique_ptr<CDX8Font> made;
    CDX8Font* font = existing;
    if (!font) {
        made = std::make_unique<CDX8Font>(owner);
        font = made.get();
        font->m_FileName = fileName ? fileName : "";
        font->m_LoadFlags = flags;
        font->m_ColourKey = colourKey;
    }
    font->m_CellWidth = image->m_Width;
    font->m_CellHeight = image->m_Height / glyphs;
    const uint32_t letterFlags = flags | (image->m_HasAlpha ? kLoadAlpha : 0);
    const D3DFORMAT format = FontFormat(*owner, letterFlags);
    IDirect3DDevice8* device = owner->Device();
    for (uint32_t i = 0; i < glyphs; ++i) {
        auto letter = std::make_unique<CDX8Letter>();
        const uint32_t firstRow = font->m_CellHeight * i;
        letter->m_Width = MeasureWidth(*image, firstRow, font->m_CellHeight);
        TextureTile& tile = letter->m_Tile;
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(device->CreateTexture(font->m_CellWidth, font->m_CellHeight, 1, 0, format,
                                            D3DPOOL_MANAGED, &tile.m_Texture)) &&
            tile.m_Texture && SUCCEEDED(tile.m_Texture->GetLevelDesc(0, &desc))) {
            tile.m_TextureWidth = desc.Width;
            tile.m_TextureHeight = desc.Height;
            tile.m_UsedWidth = font->m_CellWidth;
            tile.m_UsedHeight = font->m_CellHeight;
            tile.m_UScale = float(tile.m_UsedWidth) / float(desc.Width);
            tile.m_VScale = float(tile.m_UsedHeight) / float(desc.Height);
            tile.m_Format = desc.Format;
            CopyImageToTexture(*image, tile.m_Texture, desc.Width, desc.Height, colourKey, letterFlags, 0,
                               firstRow, font->m_CellWidth - 1, firstRow + font->m_CellHeight - 1);
        } else {
            tile.ReleaseTexture();
            tile.m_UsedWidth = font->m_CellWidth;
            tile.m_UsedHeight = font->m_CellHeight;
        }
        font->m_Letters[int8_t(32 + i)] = std::move(letter);
    }
    // A space holds no ink to measure: it takes one and a half 'i'. The no-break space of a full font too.
    if (auto i = font->m_Letters.find('i'); i != font->m_Letters.end())
        for (const char blank : {' ', '\xA0'})
            if (auto space = font->m_Letters.find(int8_t(blank)); space != font->m_Letters.end())
                space->second->m_Width = i->second->m_Width * 3 / 2;
    if (made) owner->AddFont(made.release());
    return font;
}
