#pragma once
// The LZSS packing of archive entries: a 4096-byte ring whose first 4078 bytes start as spaces and whose
// write index starts at 4078. Each flag byte (least significant bit first) announces eight items: a 1 is
// one literal byte, a 0 a two-byte reference (12-bit ring position, length 3..18).
#include <cstdint>

constexpr uint32_t kLzssRingSize = 4096;
constexpr uint32_t kLzssRingStart = 4078;
constexpr uint32_t kLzssMinMatch = 3;
constexpr uint32_t kLzssMaxMatch = 18;

// Unpacks exactly unpackedSize bytes into destination. Every source read stays within packedSize; false
// when the packed bytes end before the output is complete. A reference that would run past the unpacked
// size is cut there.
bool UnpackLzss(const uint8_t* source, uint8_t* destination, uint32_t packedSize, uint32_t unpackedSize);

// The most bytes a packed stream of packedSize bytes can unpack to (every item a full-length reference,
// with room to spare): larger claims in an archive directory are refused.
constexpr uint64_t LzssMaxUnpackedSize(uint32_t packedSize) {
    return 9ull * packedSize + 18;
}
