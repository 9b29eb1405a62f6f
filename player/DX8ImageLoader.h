#pragma once
// The front end's image loaders: a file becomes a pixel buffer (rows from the top) for the texture cache
// and the texture fonts.
#include <cstdint>
#include <vector>

class CDX8ImageLoader {
public:
    virtual ~CDX8ImageLoader() = default;
    // 1 when the file was read into the buffer, else 0.
    virtual uint32_t Load(const char* fileName) = 0;

    void FreePixels() { m_Pixels = {}; }
    uint32_t BytesPerPixel() const { return m_Format == kFormatX1R5G5B5 ? 2 : 4; }

    static constexpr uint32_t kFormatA8R8G8B8 = 21; // 4 bytes a pixel: blue, green, red, alpha
    static constexpr uint32_t kFormatX1R5G5B5 = 24; // 2 bytes a pixel

    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    std::vector<uint8_t> m_Pixels;
    uint32_t m_Format = 0;
    uint32_t m_HasAlpha = 0; // the alpha channel carries information
};

// Reads nothing: the bitmap format has no reader here.
class CDX8BitmapLoader final : public CDX8ImageLoader {
public:
    uint32_t Load(const char*) override { return 0; }
};

// Uncompressed TGA images: true colour (type 2) of 16, 24 or 32 bits and grey (type 3) of 8 bits, in
// either row order. 8-bit grey becomes white with the grey as alpha.
class CDX8TGALoader final : public CDX8ImageLoader {
public:
    uint32_t Load(const char* fileName) override;

    // Images above this many pixels a side are refused.
    static constexpr uint32_t kMaxSide = 16384;
};
