#include "engine/Lzss.h"

#include <cstring>

bool UnpackLzss(const uint8_t* source, uint8_t* destination, uint32_t packedSize, uint32_t unpackedSize) {
    if (unpackedSize == 0) return true;
    if (!source || !destination) return false;
    uint8_t ring[kLzssRingSize];
    std::memset(ring, ' ', kLzssRingStart);
    std::memset(ring + kLzssRingStart, 0, kLzssRingSize - kLzssRingStart);
    uint32_t writeIndex = kLzssRingStart;
    uint32_t in = 0;
    uint32_t out = 0;
    uint32_t flags = 0;
    while (out < unpackedSize) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in >= packedSize) return false;
            flags = source[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= packedSize) return false;
            uint8_t byte = source[in++];
            destination[out++] = byte;
            ring[writeIndex] = byte;
            writeIndex = (writeIndex + 1) % kLzssRingSize;
        } else {
            if (packedSize - in < 2) return false;
            uint32_t b0 = source[in++];
            uint32_t b1 = source[in++];
            uint32_t position = b0 | ((b1 & 0xF0u) << 4);
            uint32_t length = (b1 & 0x0Fu) + kLzssMinMatch;
            for (uint32_t k = 0; k < length && out < unpackedSize; ++k) {
                uint8_t byte = ring[(position + k) % kLzssRingSize];
                destination[out++] = byte;
                ring[writeIndex] = byte;
                writeIndex = (writeIndex + 1) % kLzssRingSize;
            }
        }
    }
    return true;
}
