/*
 * Derives repeatable GUIDs by hashing bytes, builds per-device instance GUIDs from a product GUID
 * plus a serial or an ordinal, and converts GUIDs to and from braced hex text. HashGuid is the one
 * source of hashed ids. DeviceInstanceGuid builds a key and hands it to HashGuid, so the same
 * product with the same serial or ordinal always gives the same GUID from run to run.
 */
#include "platform/input/InputGuid.h"

#include <cstdio>
#include <cstring>

namespace {

// Two 64-bit FNV-1a runs from different starting values, each finished with a 64-bit mixer.
uint64_t Mix(uint64_t x) {
    // Shifts and multiplies until every output bit depends on every input bit.
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

uint64_t Fnv(const uint8_t* p, size_t size, uint64_t h) {
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    // The length is folded in before mixing.
    return Mix(h ^ size);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

const GUID GUID_SysKeyboard = {0x4B8E0D31, 0x7C52, 0x4A19, {0x8D, 0x6B, 0x2E, 0x90, 0xC4, 0x17, 0x00, 0x01}};
const GUID GUID_SysMouse = {0x4B8E0D31, 0x7C52, 0x4A19, {0x8D, 0x6B, 0x2E, 0x90, 0xC4, 0x17, 0x00, 0x02}};

GUID HashGuid(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint64_t a = Fnv(p, size, 0xCBF29CE484222325ull);
    // The second run is seeded with the first run's result, so b depends on a as well as on the
    // bytes.
    uint64_t b = Fnv(p, size, 0x84222325CBF29CE4ull ^ a);
    GUID g;
    // a fills Data1, Data2 and Data3 (32, 16 and 16 bits); b fills Data4 starting with its most
    // significant byte.
    g.Data1 = uint32_t(a >> 32);
    g.Data2 = uint16_t(a >> 16);
    g.Data3 = uint16_t(a);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = uint8_t(b >> (56 - 8 * i));
    return g;
}

GUID DeviceInstanceGuid(const GUID& product, const std::string& serial, int32_t ordinal) {
    // The key uses the fields' in-memory bytes, so it follows the host's byte order.
    std::string key(reinterpret_cast<const char*>(&product.Data1), 4);
    key.append(reinterpret_cast<const char*>(&product.Data2), 2);
    key.append(reinterpret_cast<const char*>(&product.Data3), 2);
    key.append(reinterpret_cast<const char*>(product.Data4), 8);
    // Appended piece by piece: a literal put before a temporary string trips GCC 12's -Wrestrict at -O3.
    if (serial.empty()) {
        // The '#' and 'S' prefixes keep ordinal and serial keys apart: ordinal 0 gives "#0" but
        // serial "0" gives "S0".
        key += '#';
        key += std::to_string(ordinal);
    } else {
        key += 'S';
        key += serial;
    }
    return HashGuid(key.data(), key.size());
}

std::string GuidText(const GUID& g) {
    // 38 characters plus the terminator fit in 40.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

bool ParseGuidText(const std::string& text, GUID* guid) {
    std::string s = text;
    // Braces are stripped only when both are present; the inner text must then be exactly 36
    // characters.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36) return false;
    uint8_t bytes[16];
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Dashes must sit at 8, 13, 18 and 23. Every other position starts a hex pair, and the
        // extra ++i skips the pair's second digit.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return false;
            continue;
        }
        int hi = HexDigit(s[i]), lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = uint8_t(hi * 16 + lo);
        ++i;
    }
    // A well-formed 36-character text always gives 16 bytes. *guid is written only after that.
    if (n != 16) return false;
    // The text lists each field with its most significant digits first, so bytes are assembled
    // big-endian.
    guid->Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    guid->Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    guid->Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return true;
}
