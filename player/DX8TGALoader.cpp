/*
 * Reads an uncompressed TGA file into the loader's pixel buffer, with rows stored from the top. It
 * checks the 18-byte header, reads the whole pixel block after it in one go, and has ConvertRow
 * turn each file row into a buffer row. 8-bit and 24-bit images grow to 4 bytes a pixel, while
 * 16-bit and 32-bit images keep their layout. Any failure returns 0.
 */
#include "player/DX8ImageLoader.h"
#include "player/SimpleFile.h"

#include <cstring>

namespace {

// One row of file pixels into the buffer's row.
void ConvertRow(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t depth) {
    switch (depth) {
    case 8:
        for (uint32_t x = 0; x < width; ++x, dst += 4) {
            // Each grey pixel becomes white, with the grey value as its alpha.
            dst[0] = dst[1] = dst[2] = 0xFF;
            dst[3] = src[x];
        }
        break;
    case 24:
        for (uint32_t x = 0; x < width; ++x, src += 3, dst += 4) {
            std::memcpy(dst, src, 3);
            // 24-bit pixels get full alpha.
            dst[3] = 0xFF;
        }
        break;
    default: // 16 and 32 bits are copied as they are
        std::memcpy(dst, src, size_t(width) * (depth / 8));
        break;
    }
}

} // namespace

uint32_t CDX8TGALoader::Load(const char* fileName) {
    // Earlier pixels are dropped first, so a failed load leaves the pixel buffer empty.
    FreePixels();
    CSimpleFile file;
    if (!fileName || !file.Open(fileName, 1)) return 0;
    uint8_t header[18];
    if (file.Read(header, sizeof header) != sizeof header) return 0;
    const uint32_t idLength = header[0], colourMapType = header[1], imageType = header[2];
    const uint32_t width = header[12] | uint32_t(header[13]) << 8;
    const uint32_t height = header[14] | uint32_t(header[15]) << 8;
    const uint32_t depth = header[16];
    // Bit 5 of the descriptor byte marks rows stored from the top.
    const bool topDown = (header[17] & 0x20) != 0;
    // An ID field or a colour map would sit between the header and the pixels, so files with
    // either are refused and the pixels always start at byte 18.
    if (idLength != 0 || colourMapType != 0 || (imageType != 2 && imageType != 3)) return 0;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return 0;
    // An empty image has no tiles, and the sizes below stay far inside 32 bits.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return 0;

    const uint64_t rowBytes = uint64_t(width) * (depth / 8);
    const uint64_t blockBytes = rowBytes * height;
    // The pixel block must be there in full before anything is allocated for it.
    const uint32_t end = file.Seek(0, FILE_END);
    // Example: a 100 x 50 image at 24 bits needs 300 x 50 = 15000 bytes after the header.
    if (end == 0xFFFFFFFFu || end < sizeof header || end - sizeof header < blockBytes) return 0;
    if (file.Seek(sizeof header, FILE_BEGIN) != sizeof header) return 0;
    std::vector<uint8_t> block(blockBytes);
    if (file.Read(block.data(), uint32_t(blockBytes)) != blockBytes) return 0;
    file.Close();

    const uint32_t outBpp = depth == 16 ? 2 : 4;
    m_Pixels.assign(size_t(width) * height * outBpp, 0);
    for (uint32_t row = 0; row < height; ++row) {
        // A bottom-up file stores its last row first: in a 50-row image, file row 0 becomes buffer
        // row 49.
        const uint32_t y = topDown ? row : height - 1 - row;
        ConvertRow(block.data() + row * rowBytes, m_Pixels.data() + size_t(y) * width * outBpp, width, depth);
    }
    m_Width = width;
    m_Height = height;
    m_Format = depth == 16 ? kFormatX1R5G5B5 : kFormatA8R8G8B8;
    // Only 8-bit grey and 32-bit images carry alpha.
    m_HasAlpha = depth == 8 || depth == 32 ? 1 : 0;
    return 1;
}
