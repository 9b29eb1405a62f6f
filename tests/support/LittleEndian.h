#pragma once
// Reads little-endian numbers back out of bytes a test wrote.
#include <cstddef>
#include <cstdint>
#include <string>

namespace test_support {

// The u32 stored at byte offset at of s.
inline uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

} // namespace test_support
