/*
 * Converts between an RgbaImage and uncompressed TGA bytes. BuildTga writes the 18-byte header and
 * then every pixel through PutPixel, row by row in the chosen order, and WriteTgaFile saves those
 * bytes. ReadTgaFile loads a whole file for ParseTga, which accepts only 24- or 32-bit true
 * colour, so 8- and 16-bit output does not read back.
 */
#include "tools/formats/TgaFile.h"

#include <fstream>
#include <sstream>

namespace {

// One pixel in the file's layout for bits per pixel.
void PutPixel(std::string& out, uint32_t p, int bits) {
    // p holds alpha, red, green and blue from its top byte down, as ParseTga builds it; the 8-bit
    // case keeps only blue.
    switch (bits) {
    case 8:
        out.push_back(static_cast<char>(p & 0xFF));
        break;
    case 16: {
        // Each channel keeps its top five bits: p = 0xFF80FF00 gives 0x8000 | 16<<10 | 31<<5 | 0 =
        // 0xC3E0, stored low byte first.
        const uint32_t v = (p >> 24 >= 0x80 ? 0x8000u : 0) | ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 |
                           ((p >> 3) & 31);
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
        break;
    }
    default:
        out.push_back(static_cast<char>(p & 0xFF));
        out.push_back(static_cast<char>((p >> 8) & 0xFF));
        out.push_back(static_cast<char>((p >> 16) & 0xFF));
        if (bits == 32) out.push_back(static_cast<char>(p >> 24));
        break;
    }
}

} // namespace

std::string BuildTga(const RgbaImage& image, int bits, bool topDown) {
    // Any depth other than 8, 16 or 32 is written as 24.
    if (bits != 8 && bits != 16 && bits != 32) bits = 24;
    const int bytesPerPixel = bits / 8;
    std::string out(18, '\0');
    out[2] = bits == 8 ? 3 : 2; // uncompressed grey or true colour
    out[12] = static_cast<char>(image.width & 0xFF);
    out[13] = static_cast<char>((image.width >> 8) & 0xFF);
    out[14] = static_cast<char>(image.height & 0xFF);
    out[15] = static_cast<char>((image.height >> 8) & 0xFF);
    out[16] = static_cast<char>(bytesPerPixel * 8);
    // Bit 5 marks top-down rows; the low four bits count alpha bits, 8 only at 32 bits per pixel.
    out[17] = static_cast<char>((topDown ? 0x20 : 0) | (bytesPerPixel == 4 ? 8 : 0));
    out.reserve(out.size() + static_cast<size_t>(image.width) * image.height * bytesPerPixel);
    for (int32_t row = 0; row < image.height; ++row) {
        // Bottom-up files start from the last row: with height 3, row 0 writes y = 2.
        const int32_t y = topDown ? row : image.height - 1 - row;
        for (int32_t x = 0; x < image.width; ++x) {
            PutPixel(out, image.at(x, y), bits);
        }
    }
    return out;
}

bool WriteTgaFile(const std::string& path, const RgbaImage& image, int bits, bool topDown) {
    const std::string bytes = BuildTga(image, bits, topDown);
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool ParseTga(const std::string& bytes, RgbaImage* image, int* bits) {
    if (bytes.size() < 18) return false;
    auto u8 = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const uint32_t idLength = u8(0);
    const uint32_t colourMapType = u8(1);
    // Only type 2 is accepted; a colour map of type 1 is skipped, not used.
    if (u8(2) != 2 || colourMapType > 1) return false;
    const uint32_t mapLength = u8(5) | (u8(6) << 8);
    const uint32_t mapBits = u8(7);
    const int32_t width = static_cast<int32_t>(u8(12) | (u8(13) << 8));
    const int32_t height = static_cast<int32_t>(u8(14) | (u8(15) << 8));
    const uint32_t depth = u8(16);
    const bool topDown = (u8(17) & 0x20) != 0;
    if (depth != 24 && depth != 32) return false;
    if (width == 0 || height == 0) return false;
    // Pixels follow the image ID and any colour map: an ID of 0 and a map of 256 24-bit entries
    // put them at 18 + 768.
    size_t pos = 18 + idLength + (colourMapType ? static_cast<size_t>(mapLength) * ((mapBits + 7) / 8) : 0);
    const size_t bytesPerPixel = depth / 8;
    const size_t need = static_cast<size_t>(width) * height * bytesPerPixel;
    // Testing pos first keeps the subtraction from wrapping when the header claims more than the
    // file holds.
    if (pos > bytes.size() || bytes.size() - pos < need) return false;
    RgbaImage img(width, height);
    for (int32_t row = 0; row < height; ++row) {
        const int32_t y = topDown ? row : height - 1 - row;
        for (int32_t x = 0; x < width; ++x, pos += bytesPerPixel) {
            // 24-bit pixels read as fully opaque.
            const uint32_t a = bytesPerPixel == 4 ? u8(pos + 3) : 0xFF;
            img.at(x, y) = (a << 24) | (u8(pos + 2) << 16) | (u8(pos + 1) << 8) | u8(pos);
        }
    }
    *image = std::move(img);
    if (bits) *bits = static_cast<int>(depth);
    return true;
}

bool ReadTgaFile(const std::string& path, RgbaImage* image, int* bits) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    return ParseTga(s.str(), image, bits);
}
