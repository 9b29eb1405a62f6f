#pragma once
// Little-endian numbers in the bytes a test wrote: read back, or patched in place.
#include <cstddef>
#include <cstdint>
#include <string>

namespace test_support {

// The bytes of s as the unsigned bytes the readers take.
inline const uint8_t* BytesOf(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The u32 stored at byte offset at of s.
inline uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

// Stores v as the u32 at byte offset at of s.
inline void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}

} // namespace test_support
