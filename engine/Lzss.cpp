#include "engine/Lzss.h"

#include <cstring>

// The ring always holds the last 4096 bytes written: before any output, its initial contents; after
// that, the output itself. So a reference reads the output `distance` bytes back (the distance from the
// reference's ring position to the write index, 4096 when they meet), and only references reaching
// back before the start of the output read the initial spaces and zeros. No ring is kept.
namespace {

constexpr uint32_t kRingMask = kLzssRingSize - 1;
static_assert((kLzssRingSize & kRingMask) == 0, "the ring size is a power of two");

// How far back from output index `out` a reference to ring position `position` reads.
inline uint32_t Distance(uint32_t out, uint32_t position) {
    const uint32_t distance = (kLzssRingStart + out - position) & kRingMask;
    return distance ? distance : kLzssRingSize;
}

// The byte of the ring at output index `out` - `distance`: written output, or the ring's initial bytes.
inline uint8_t Behind(const uint8_t* destination, uint32_t out, uint32_t distance) {
    if (out >= distance) return destination[out - distance];
    return distance - out <= kLzssRingStart ? uint8_t(' ') : uint8_t(0);
}

} // namespace

bool UnpackLzss(const uint8_t* source, uint8_t* destination, uint32_t packedSize, uint32_t unpackedSize) {
    if (unpackedSize == 0) return true;
    if (!source || !destination) return false;
    uint32_t in = 0;
    uint32_t out = 0;
    while (out < unpackedSize) {
        if (in >= packedSize) return false;
        uint32_t flags = source[in++];
        // A group of eight items needs at most 16 packed bytes and writes at most 8 x 18 bytes; with that
        // much room on both sides and the whole ring in the output, no item needs a check.
        if (packedSize - in >= 16 && unpackedSize - out >= 8 * kLzssMaxMatch && out >= kLzssRingSize) {
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1) {
                    destination[out++] = source[in++];
                    continue;
                }
                const uint32_t b0 = source[in], b1 = source[in + 1];
                in += 2;
                const uint32_t length = (b1 & 0x0Fu) + kLzssMinMatch;
                const uint32_t distance = Distance(out, b0 | ((b1 & 0xF0u) << 4));
                uint8_t* to = destination + out;
                const uint8_t* from = to - distance;
                if (distance >= kLzssMaxMatch) {
                    // Apart by a full reference: one fixed-size copy; bytes past `length` are written over
                    // by the items that follow, and the room check above keeps them inside the output.
                    std::memcpy(to, from, kLzssMaxMatch);
                } else {
                    for (uint32_t k = 0; k < length; ++k) // overlapping: repeats what it writes
                        to[k] = from[k];
                }
                out += length;
            }
            continue;
        }
        for (int item = 0; item < 8 && out < unpackedSize; ++item, flags >>= 1) {
            if (flags & 1) {
                if (in >= packedSize) return false;
                destination[out++] = source[in++];
                continue;
            }
            if (packedSize - in < 2) return false;
            const uint32_t b0 = source[in], b1 = source[in + 1];
            in += 2;
            const uint32_t length = (b1 & 0x0Fu) + kLzssMinMatch;
            const uint32_t distance = Distance(out, b0 | ((b1 & 0xF0u) << 4));
            for (uint32_t k = 0; k < length && out < unpackedSize; ++k, ++out)
                destination[out] = Behind(destination, out, distance);
        }
    }
    return true;
}
