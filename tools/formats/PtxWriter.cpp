/*
 * Turns an RgbaImage into PTX texture bytes. BuildPtx settles the level count, BuildMipChain
 * halves the image level by level, EncodePtxLevel converts each level to the pixel format, and
 * BuildPtxRaw writes the header and then one chunk per level. WritePtxFile saves the result to
 * disk, and the name helpers convert formats to and from text.
 */
#include "tools/formats/PtxWriter.h"

#include "tools/formats/DxtEncoder.h"
#include "tools/formats/LittleEndianOut.h"

#include <algorithm>
#include <fstream>

namespace {

uint32_t Channel(uint32_t p, int shift) {
    return (p >> shift) & 0xFF;
}

} // namespace

const char* PtxPixelFormatName(PtxPixelFormat format) {
    switch (format) {
    case PtxPixelFormat::X1R5G5B5:
        return "X1R5G5B5";
    case PtxPixelFormat::X8R8G8B8:
        return "X8R8G8B8";
    case PtxPixelFormat::A8R8G8B8:
        return "A8R8G8B8";
    case PtxPixelFormat::DXT1:
        return "DXT1";
    case PtxPixelFormat::DXT5:
        return "DXT5";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

bool PtxPixelFormatFromName(const std::string& name, PtxPixelFormat* format) {
    for (PtxPixelFormat f : {PtxPixelFormat::X1R5G5B5, PtxPixelFormat::X8R8G8B8, PtxPixelFormat::A8R8G8B8,
                             PtxPixelFormat::DXT1, PtxPixelFormat::DXT5})
        if (name == PtxPixelFormatName(f)) {
            *format = f;
            return true;
        }
    // When no name matches, *format is left unchanged; names compare exactly, case included.
    return false;
}

bool PtxIsCompressed(PtxPixelFormat format) {
    return format == PtxPixelFormat::DXT1 || format == PtxPixelFormat::DXT5;
}

uint32_t PtxFlagsFor(PtxPixelFormat format) {
    switch (format) {
    case PtxPixelFormat::X1R5G5B5:
        return 16u << 8;
    case PtxPixelFormat::X8R8G8B8:
        return 24u << 8;
    case PtxPixelFormat::A8R8G8B8:
        return 32u << 8;
    case PtxPixelFormat::DXT1:
        return (24u << 8) | 1u;
    case PtxPixelFormat::DXT5:
        return (32u << 8) | 1u;
    }
    return 0;
}

int FullMipLevelCount(int32_t width, int32_t height) {
    int levels = 1;
    // Counts the halvings of the larger side: 256 x 64 gives 256, 128, ... 1, so nine levels; 1 x
    // 1 gives one level.
    for (int32_t size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

std::vector<RgbaImage> BuildMipChain(const RgbaImage& image, int levels) {
    std::vector<RgbaImage> chain{image};
    for (int i = 1; i < levels; ++i) {
        const RgbaImage& prev = chain.back();
        RgbaImage next(std::max(1, prev.width / 2), std::max(1, prev.height / 2));
        for (int32_t y = 0; y < next.height; ++y)
            for (int32_t x = 0; x < next.width; ++x) {
                // Clamping to the last column and row repeats the edge pixel when a side is 1. An
                // odd side drops its last pixel: width 5 becomes 2, built from columns 0..3.
                const int32_t x0 = std::min(2 * x, prev.width - 1), x1 = std::min(2 * x + 1, prev.width - 1);
                const int32_t y0 = std::min(2 * y, prev.height - 1),
                              y1 = std::min(2 * y + 1, prev.height - 1);
                const uint32_t q[4] = {prev.at(x0, y0), prev.at(x1, y0), prev.at(x0, y1), prev.at(x1, y1)};
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    // Starting at 2 rounds the mean of four to the nearest value: channel values
                    // 1, 2, 2, 2 give (7 + 2) / 4 = 2. All four bytes are averaged, alpha
                    // included.
                    uint32_t sum = 2;
                    for (uint32_t p : q)
                        sum += Channel(p, shift);
                    out |= (sum / 4) << shift;
                }
                next.at(x, y) = out;
            }
        chain.push_back(std::move(next));
    }
    return chain;
}

uint32_t AverageColour(const RgbaImage& image) {
    const uint64_t n = image.pixels.size();
    if (n == 0) return 0;
    uint64_t sum[3] = {0, 0, 0};
    for (uint32_t p : image.pixels) {
        sum[0] += Channel(p, 16);
        sum[1] += Channel(p, 8);
        sum[2] += Channel(p, 0);
    }
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out = (out << 8) | static_cast<uint32_t>((sum[c] + n / 2) / n);
    return out;
}

std::string EncodePtxLevel(const RgbaImage& level, PtxPixelFormat format) {
    std::string out;
    switch (format) {
    case PtxPixelFormat::DXT1:
        return EncodeDxt1(level);
    case PtxPixelFormat::DXT5:
        return EncodeDxt5(level);
    case PtxPixelFormat::X1R5G5B5:
        for (uint32_t p : level.pixels) {
            // Rounds 0..255 to 0..31: 255 gives 31 and 128 gives 16.
            auto five = [&](int shift) { return (Channel(p, shift) * 31 + 127) / 255; };
            // The top bit is always set, followed by red, green and blue in 5-bit fields; the low
            // byte is written first.
            const uint32_t v = 0x8000u | (five(16) << 10) | (five(8) << 5) | five(0);
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>(v >> 8));
        }
        return out;
    case PtxPixelFormat::X8R8G8B8:
    case PtxPixelFormat::A8R8G8B8:
        // X8R8G8B8 forces alpha to 0xFF, while A8R8G8B8 keeps it.
        for (uint32_t p : level.pixels)
            PutU32(out, format == PtxPixelFormat::X8R8G8B8 ? (p | 0xFF000000u) : p);
        return out;
    }
    return out;
}

std::string BuildPtxRaw(uint32_t flags, uint32_t width, uint32_t height, uint32_t levelCount,
                        uint32_t average, const std::vector<std::string>& levels,
                        const std::vector<uint32_t>& counts) {
    std::string out;
    PutU32(out, flags);
    PutU32(out, width);
    PutU32(out, height);
    // Only the low 8 bits of the level count and the low 24 bits of the colour fit in this word.
    PutU32(out, (levelCount & 0xFF) | ((average & 0xFFFFFF) << 8));
    for (size_t i = 0; i < levels.size(); ++i) {
        // A counts entry replaces the real byte count, so a file whose count disagrees with its
        // data can be built.
        PutU32(out, i < counts.size() ? counts[i] : static_cast<uint32_t>(levels[i].size()));
        PutU32(out, 0);
        out += levels[i];
    }
    return out;
}

std::string BuildPtx(const RgbaImage& image, PtxPixelFormat format, int levels) {
    // Negative values are treated like 0.
    if (levels <= 0) levels = FullMipLevelCount(image.width, image.height);
    std::vector<std::string> data;
    for (const RgbaImage& level : BuildMipChain(image, levels))
        data.push_back(EncodePtxLevel(level, format));
    // Width, height and average colour all come from level 0.
    return BuildPtxRaw(PtxFlagsFor(format), static_cast<uint32_t>(image.width),
                       static_cast<uint32_t>(image.height), static_cast<uint32_t>(levels),
                       AverageColour(image), data);
}

bool WritePtxFile(const std::string& path, const RgbaImage& image, PtxPixelFormat format, int levels) {
    const std::string bytes = BuildPtx(image, format, levels);
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that fails to open leaves the stream failed, so the write does nothing and false is
    // returned.
    return static_cast<bool>(f);
}
