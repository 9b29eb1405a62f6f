/*
 * Tests CopyImageToTexture, which writes a loaded image into a texture in the texture's own
 * format. Image fills one static 2x1 TGA loader with 32-bit or 16-bit pixels. Each case copies
 * that image into a 4x2 texture pre-filled with 0xAB, compares the bytes of the first row, and
 * checks that the second row starts with zero. The last test passes rectangles and a null texture
 * that must be refused with D3DERR_INVALIDCALL.
 */
#include "player/CopyImageToTexture.h"
#include "player/DX8ImageLoader.h"
#include "tests/player/ViewerFixture.h"

#include <cstring>

namespace {

// A loaded 2 x 1 image of 32-bit or X1R5G5B5 pixels.
CDX8ImageLoader* Image(std::initializer_list<uint32_t> pixels, bool sixteen) {
    // One static loader is reused, so each call overwrites the previous image while the returned
    // pointer stays valid.
    static CDX8TGALoader image;
    image.m_Width = 2;
    image.m_Height = 1;
    image.m_Format = sixteen ? CDX8ImageLoader::kFormatX1R5G5B5 : CDX8ImageLoader::kFormatA8R8G8B8;
    image.m_Pixels.clear();
    for (uint32_t p : pixels)
        for (uint32_t i = 0; i < (sixteen ? 2u : 4u); ++i)
            image.m_Pixels.push_back(uint8_t(p >> (8 * i)));
    return &image;
}

using CopyImageToTextureTest = ViewerFixture;

TEST_F(CopyImageToTextureTest, ConversionsOfTheOtherFormats) {
    // In the two A8 cases, flags 3 zero the alpha of the pixel whose colour bits match the key
    // 0x102030, while flag 1 leaves it as is.
    struct Case {
        const char* what;
        D3DFORMAT format;
        bool sixteen;
        std::initializer_list<uint32_t> pixels;
        uint32_t flags;
        std::vector<uint8_t> texels; // row 0 of a 4 x 2 texture
    } cases[] = {
        {"A8: the alpha byte", D3DFMT_A8, false, {0x80102030u, 0x40FFFFFFu}, 1, {0x80, 0x40, 0, 0}},
        {"A8: the key's pixel with holes",
         D3DFMT_A8,
         false,
         {0x80102030u, 0x40FFFFFFu},
         3,
         {0x00, 0x40, 0, 0}},
        {"X8R8G8B8: copied",
         D3DFMT_X8R8G8B8,
         false,
         {0x80102030u, 0x40FFFFFFu},
         3,
         {0x30, 0x20, 0x10, 0x80, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}},
        // X1R5G5B5: as A1R5G5B5 (dither on the odd pixel) with the top bit always set.
        {"X1R5G5B5",
         D3DFMT_X1R5G5B5,
         false,
         {0xFF102030u, 0xFF0C0C0Cu},
         3,
         {0x86, 0x88, 0x42, 0x88, 0, 0, 0, 0}},
        // 16-bit pixels widen to opaque 32 bits first.
        {"A8R8G8B8 from 16 bits",
         D3DFMT_A8R8G8B8,
         true,
         {0x7C00u, 0x001Fu},
         1,
         {0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"A4R4G4B4 from 16 bits",
         D3DFMT_A4R4G4B4,
         true,
         {0x7C00u, 0x0010u},
         1,
         {0x00, 0xFF, 0x08, 0xF0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(g_Device->CreateTexture(4, 2, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK) << c.what;
        // Leftovers are cleared where the image does not reach.
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        // 0xAB fills both rows, so any byte the copy does not write shows up.
        std::memset(locked.pBits, 0xAB, size_t(locked.Pitch) * 2);
        texture->UnlockRect(0);
        ASSERT_EQ(
            CopyImageToTexture(*Image(c.pixels, c.sixteen), texture, 4, 2, 0xFF102030u, c.flags, 0, 0, 1, 0),
            D3D_OK)
            << c.what;
        texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        const auto* bits = static_cast<const uint8_t*>(locked.pBits);
        EXPECT_EQ(std::vector<uint8_t>(bits, bits + c.texels.size()), c.texels) << c.what;
        // The image is one row high, so a zero at the start of row 1 shows the copy cleared the
        // rest.
        EXPECT_EQ(bits[locked.Pitch], 0) << c.what;
        texture->UnlockRect(0);
        texture->Release();
    }
}

TEST_F(CopyImageToTextureTest, RefusesRectanglesOutsideTheImageOrTexture) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    const CDX8ImageLoader& image = *Image({0, 0}, false);
    EXPECT_EQ(CopyImageToTexture(image, texture, 1, 1, 0, 1, 0, 0, 1, 0), D3DERR_INVALIDCALL); // wider
    EXPECT_EQ(CopyImageToTexture(image, texture, 1, 1, 0, 1, 2, 0, 2, 0),
              D3DERR_INVALIDCALL); // off the image
    EXPECT_EQ(CopyImageToTexture(image, texture, 1, 1, 0, 1, 1, 0, 0, 0), D3DERR_INVALIDCALL); // backwards
    // A null texture is refused.
    EXPECT_EQ(CopyImageToTexture(image, nullptr, 1, 1, 0, 1, 0, 0, 0, 0), D3DERR_INVALIDCALL);
    // A one-pixel rectangle inside both image and texture succeeds, so the refusals above come
    // from the rectangles alone.
    EXPECT_EQ(CopyImageToTexture(image, texture, 1, 1, 0, 1, 1, 0, 1, 0), D3D_OK);
    texture->Release();
}

} // namespace
