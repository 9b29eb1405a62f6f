/*
 * Converts between Windows-1252 bytes and Unicode code points, one character or a whole string at
 * a time. Only bytes 0x80..0x9F differ from Latin-1, so a single 32-entry table serves both
 * directions. The UTF-8 to 1252 converters all decode through DecodeUtf8 one sequence at a time
 * and differ only in what they do with an invalid sequence or an unmappable code point: fail, drop
 * it, or write kStandIn1252.
 */
#include "platform/CodePage1252.h"

namespace {

// Code points of 0x80..0x9F.
constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The code point's range picks one to four bytes; the lead byte marks the length and each
// continuation byte carries six bits. Example: U+20AC becomes 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The caller keeps *pos below text.size(), since the lead byte is read without a check.
bool DecodeUtf8(std::string_view text, size_t* pos, uint32_t* cp) {
    const auto lead = static_cast<unsigned char>(text[*pos]);
    int extra;
    uint32_t value;
    uint32_t least;
    if (lead < 0x80) {
        extra = 0, value = lead, least = 0;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07u, least = 0x10000;
    } else {
        ++*pos;
        return false;
    }
    // Too few bytes remain: a lead 0xE2 with only one byte after it fails here.
    if (text.size() - *pos <= size_t(extra)) {
        ++*pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[*pos + size_t(i)]);
        if ((next & 0xC0) != 0x80) {
            ++*pos;
            return false;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // The least value rejects overlong forms: 0xC0 0x80 decodes to 0, below 0x80.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++*pos;
        return false;
    }
    *pos += size_t(extra) + 1;
    *cp = value;
    return true;
}

// Every byte outside 0x80..0x9F equals its code point.
uint32_t CodePointOf1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

int ByteOf1252(uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return int(codePoint);
    // A linear search over the 32 entries; a code point in 0x80..0x9F that the table does not
    // hold, such as 0x80 itself, gets -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == codePoint) return 0x80 + i;
    return -1;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, CodePointOf1252(static_cast<unsigned char>(c)));
    return out;
}

bool Utf8ToWindows1252Exact(std::string_view utf8, std::string* out) {
    std::string result;
    result.reserve(utf8.size());
    // The result is built apart so *out stays untouched on any failure.
    for (size_t pos = 0; pos < utf8.size();) {
        uint32_t cp = 0;
        if (!DecodeUtf8(utf8, &pos, &cp)) return false;
        const int byte = ByteOf1252(cp);
        if (byte < 0) return false;
        result += char(byte);
    }
    *out = std::move(result);
    return true;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        uint32_t cp = 0;
        // A failed decode has already moved pos forward by one byte, so skipping cannot loop
        // forever.
        if (!DecodeUtf8(utf8, &pos, &cp)) continue;
        if (const int byte = ByteOf1252(cp); byte >= 0) out += char(byte);
    }
    return out;
}

std::string Utf8ToWindows1252Shown(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        uint32_t cp = 0;
        const int byte = DecodeUtf8(utf8, &pos, &cp) ? ByteOf1252(cp) : -1;
        out += byte >= 0 ? char(byte) : kStandIn1252;
    }
    return out;
}

char LowerCase1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Each capital sits 0x20 below its small letter, so 0xDE becomes 0xFE.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return char(b + 0x20);
    switch (b) {
    case 0x8A: // S caron
    case 0x8C: // OE
    case 0x8E: // Z caron
        return char(b + 0x10);
    case 0x9F: // Y diaeresis
        return char(0xFF);
    default:
        return c;
    }
}
