#include "platform/Windows1252.h"

namespace {

// Code points 0x80..0x9F (0 where the code page leaves a hole); every other byte is its own code point.
constexpr uint16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

uint32_t Windows1252CodePoint(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : c;
}

int CodePointToWindows1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] != 0 && kHigh1252[i] == cp) return 0x80 + i;
    return -1;
}
