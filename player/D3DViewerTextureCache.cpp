// The viewer's texture cache: one record per (file, flags, colour key), shared by reference count, each
// image cut into tiles of at most 256 x 256 pixels with one power-of-two texture each.
#include "player/CopyImageToTexture.h"
#include "player/D3DViewer.h"
#include "player/DX8ImageLoader.h"

#include <algorithm>

namespace {

// This is the side limit of one tile; larger images are split into several tiles.
constexpr uint32_t kMaxTile = 256;

// Returns the smallest power of two not below n: 88 gives 128, 256 stays 256, and 0 gives 1.
uint32_t PowerOfTwoAtLeast(uint32_t n) {
    uint32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

// Returns the record for this name, flags and colour key, sharing an existing one when there is
// one. Returns null when the file can't be loaded or before the device is up.
TextureRecord* CD3DViewer::GetTexture(const char* fileName, uint32_t flags, uint32_t colourKey) {
    if (!fileName || !m_Device || !m_Initialised) return nullptr;
    TextureKey key{fileName, flags, colourKey};
    auto found = m_Textures.find(key);
    if (found != m_Textures.end()) {
        // A cache hit counts one more user, so each GetTexture needs a matching ReleaseTexture.
        ++found->second->m_RefCount;
        return found->second.get();
    }
    auto record = std::make_unique<TextureRecord>();
    record->m_Owner = this;
    record->m_FileName = fileName;
    // If the load fails, the new record is destroyed with its unique_ptr and nothing enters the
    // cache.
    if (!LoadImageFile(record.get(), flags, colourKey)) return nullptr;
    TextureRecord* result = record.get();
    m_Textures.emplace(std::move(key), std::move(record));
    return result;
}

void CD3DViewer::ReleaseTexture(TextureRecord* record) {
    if (!record) return;
    auto it = std::find_if(m_Textures.begin(), m_Textures.end(),
                           [&](const auto& entry) { return entry.second.get() == record; });
    if (it == m_Textures.end()) return;
    // The last user's release erases the record, which destroys it; earlier releases only lower
    // the count.
    if (record->m_RefCount < 2)
        m_Textures.erase(it);
    else
        --record->m_RefCount;
}

bool CD3DViewer::LoadImageFile(TextureRecord* record, uint32_t flags, uint32_t colourKey) {
    if (!record) return false;
    record->m_LoadFlags = flags;
    // The flags and key are stored so ReloadAllTextures can repeat the load; the stored key keeps
    // only its low 24 bits.
    record->m_ColourKey = colourKey & 0x00FFFFFFu;
    // Negative flags name a resource load, which has no source here.
    if (int32_t(flags) < 0) return false;
    CDX8BitmapLoader bitmap;
    CDX8TGALoader tga;
    CDX8ImageLoader* loader = nullptr;
    // The bitmap loader is tried first and the TGA loader second; the first one that reads the
    // file supplies the pixels.
    if (bitmap.Load(record->m_FileName.c_str()))
        loader = &bitmap;
    else if (tga.Load(record->m_FileName.c_str()))
        loader = &tga;
    if (!loader) return false;
    const bool made = CreateTextureFromImage(record, *loader, flags, colourKey);
    // The loader's pixels are freed once the tiles hold them.
    loader->FreePixels();
    return made;
}

bool CD3DViewer::CreateTextureFromImage(TextureRecord* record, const CDX8ImageLoader& loader, uint32_t flags,
                                        uint32_t colourKey) {
    if (!record || !m_Device || loader.m_Width == 0 || loader.m_Height == 0) return false;
    // Tiles from an earlier build are dropped first, so a reload keeps no old textures.
    record->ReleaseTiles();
    record->m_ImageWidth = loader.m_Width;
    record->m_ImageHeight = loader.m_Height;
    record->m_TileWidth = std::min(loader.m_Width, kMaxTile);
    record->m_TileHeight = std::min(loader.m_Height, kMaxTile);
    // This is rounded-up division: a width of 600 gives 256-wide tiles and (599 / 256) + 1 = 3
    // tiles across.
    record->m_TilesAcross = (loader.m_Width - 1) / record->m_TileWidth + 1;
    record->m_TilesDown = (loader.m_Height - 1) / record->m_TileHeight + 1;

    for (uint32_t row = 0; row < record->m_TilesDown; ++row) {
        for (uint32_t column = 0; column < record->m_TilesAcross; ++column) {
            // Formats are chosen in order: the image's own format (16-bit X1R5G5B5 as R5G6B5), or
            // R5G6B5 when that is unsupported; then A1R5G5B5 for holes; then, for alpha, A8R8G8B8
            // or else A4R4G4B4. Each later match overrides an earlier one.
            uint32_t format = loader.m_Format == D3DFMT_X1R5G5B5 ? uint32_t(D3DFMT_R5G6B5) : loader.m_Format;
            if (!CheckTextureFormat(format)) format = D3DFMT_R5G6B5;
            const uint32_t tileFlags = flags | (loader.m_HasAlpha ? kLoadAlpha : 0);
            if ((tileFlags & kLoadHoles) && CheckTextureFormat(D3DFMT_A1R5G5B5)) format = D3DFMT_A1R5G5B5;
            if (tileFlags & (kLoadAlphaWanted | kLoadAlpha)) {
                if (CheckTextureFormat(D3DFMT_A8R8G8B8))
                    format = D3DFMT_A8R8G8B8;
                else if (CheckTextureFormat(D3DFMT_A4R4G4B4))
                    format = D3DFMT_A4R4G4B4;
            }
            const uint32_t x = column * record->m_TileWidth, y = row * record->m_TileHeight;
            // Edge tiles take the remainder: with a width of 600, the third tile is 600 - 512 = 88
            // wide.
            const uint32_t width = std::min(record->m_TileWidth, loader.m_Width - x);
            const uint32_t height = std::min(record->m_TileHeight, loader.m_Height - y);

            auto tile = std::make_unique<TextureTile>();
            D3DSURFACE_DESC desc{};
            // Texture sides are rounded up to powers of two (88 becomes 128), and the used part
            // sits at the texture's top-left.
            if (FAILED(m_Device->CreateTexture(PowerOfTwoAtLeast(width), PowerOfTwoAtLeast(height), 1, 0,
                                               D3DFORMAT(format), D3DPOOL_MANAGED, &tile->m_Texture)) ||
                !tile->m_Texture || FAILED(tile->m_Texture->GetLevelDesc(0, &desc))) {
                // Any failure drops every tile made so far, so a record holds either all of its
                // tiles or none.
                record->ReleaseTiles();
                return false;
            }
            tile->m_TextureWidth = desc.Width;
            tile->m_TextureHeight = desc.Height;
            tile->m_UsedWidth = width;
            tile->m_UsedHeight = height;
            // This is the used share of the texture, e.g. 88 / 128 = 0.6875, which DrawQuad uses
            // as the u range.
            tile->m_UScale = float(width) / float(desc.Width);
            tile->m_VScale = float(height) / float(desc.Height);
            tile->m_Format = desc.Format;
            // The right and bottom edges of the source rectangle are inclusive.
            if (FAILED(CopyImageToTexture(loader, tile->m_Texture, desc.Width, desc.Height, colourKey,
                                          tileFlags, x, y, x + width - 1, y + height - 1))) {
                record->ReleaseTiles();
                return false;
            }
            record->m_Tiles.push_back(std::move(tile));
        }
    }
    return true;
}

// Records and keys stay and only their textures go, so ReloadAllTextures can rebuild them.
void CD3DViewer::ReleaseAllTextures() {
    for (auto& [key, record] : m_Textures)
        record->ReleaseTiles();
}

bool CD3DViewer::ReloadAllTextures() {
    bool all = true;
    for (auto& [key, record] : m_Textures) {
        record->ReleaseTiles();
        // One failed reload doesn't stop the others; the result says whether every reload
        // succeeded.
        if (!LoadImageFile(record.get(), record->m_LoadFlags, record->m_ColourKey)) all = false;
    }
    return all;
}

// Tiles are released before the records are destroyed.
void CD3DViewer::DestroyTextureCache() {
    ReleaseAllTextures();
    m_Textures.clear();
}
