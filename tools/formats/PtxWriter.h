#pragma once
// Writer of PTX textures: a 16-byte header (flags with the bit count, width, height, level count and
// average colour) and one chunk per mip level (u32 byte count, u32 unused, the level's bytes as the texture
// format lays them out: tight rows of 2- or 4-byte pixels, or DXT blocks).
#include "tools/formats/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

enum class PtxPixelFormat { X1R5G5B5, X8R8G8B8, A8R8G8B8, DXT1, DXT5 };

// "X1R5G5B5", "X8R8G8B8", "A8R8G8B8", "DXT1", "DXT5".
const char* PtxPixelFormatName(PtxPixelFormat format);
bool PtxPixelFormatFromName(const std::string& name, PtxPixelFormat* format);
bool PtxIsCompressed(PtxPixelFormat format);
// The header's flags word for a format: bit 0 compressed, bits 8..31 the bit count the reader maps back
// to the same format (16, 24 or 32; DXT1 24, DXT5 32).
uint32_t PtxFlagsFor(PtxPixelFormat format);

// Number of levels of the full mip chain down to 1 x 1.
int FullMipLevelCount(int32_t width, int32_t height);
// Level 0 and `levels - 1` smaller levels, each halved (at least 1) with a 2x2 box filter.
std::vector<RgbaImage> BuildMipChain(const RgbaImage& image, int levels);
// Rounded mean of the red, green and blue of every pixel, as 0xRRGGBB.
uint32_t AverageColour(const RgbaImage& image);
// One level's bytes in the given format.
std::string EncodePtxLevel(const RgbaImage& level, PtxPixelFormat format);

// A PTX file from its parts; each chunk's byte count is its data size unless counts gives another.
std::string BuildPtxRaw(uint32_t flags, uint32_t width, uint32_t height, uint32_t levelCount,
                        uint32_t average, const std::vector<std::string>& levels,
                        const std::vector<uint32_t>& counts = {});
// A complete PTX of the image: levels 0 means the full chain.
std::string BuildPtx(const RgbaImage& image, PtxPixelFormat format, int levels = 0);
bool WritePtxFile(const std::string& path, const RgbaImage& image, PtxPixelFormat format, int levels = 0);
