// LZSS unpacking on its own: the first four bytes (little-endian) give the unpacked size, the rest is the
// packed stream.
#include "engine/Lzss.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t unpacked = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                        static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    const uint32_t packed = static_cast<uint32_t>(size - 4);
    // The archive reader refuses larger claims; the cap keeps each run small.
    unpacked = static_cast<uint32_t>(std::min<uint64_t>({unpacked, LzssMaxUnpackedSize(packed), 1u << 20}));
    std::vector<uint8_t> out(unpacked);
    UnpackLzss(data + 4, out.data(), packed, unpacked);
    return 0;
}
