/*
 * Converts single path components between disk bytes and the game's Windows-1252 names, and builds
 * the text a menu shows of a game name. GameNameOf walks the disk name as UTF-8, keeping
 * characters that have a Windows-1252 byte and writing the rest as escapes through AppendEscape.
 * DiskNameOf reverses this, using EscapeAt to turn each escape back into a code point or a raw
 * byte. ShownName uses EscapeAt as well, so each escape or surrogate pair counts as one shown
 * letter, and ShownNameStart and ShownNameEnd trim that text by letter count.
 */
#include "platform/GameName.h"
#include "platform/CodePage1252.h"

namespace {

constexpr size_t kEscapeSize = 5; // 0x81 and four hex digits

// Writes only the low 16 bits, high nibble first, in upper case; for example 0x65E5 gives 0x81
// followed by "65E5".
void AppendEscape(std::string& out, uint32_t unit) {
    static const char kHex[] = "0123456789ABCDEF";
    out += kNameEscape;
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xFu];
}

// Accepts both cases so that an escape read back matches however its digits were cased.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The UTF-16 unit of the escape at name[pos], or -1 when none starts there.
int32_t UnitAt(std::string_view name, size_t pos) {
    // Needs pos <= name.size(). An escape cut short at the end, such as 0x81 and three digits,
    // gives -1.
    if (name.size() - pos < kEscapeSize || name[pos] != kNameEscape) return -1;
    int32_t unit = 0;
    for (size_t i = 1; i < kEscapeSize; ++i) {
        const int digit = HexValue(name[pos + i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// What an escape at name[pos] stands for.
struct Escape {
    size_t size = 0;        // bytes of the game name it takes; 0 when no escape starts there
    uint32_t codePoint = 0; // the character, when rawByte is negative
    int rawByte = -1;       // the disk's byte that is not UTF-8
};

Escape EscapeAt(std::string_view name, size_t pos) {
    const int32_t unit = UnitAt(name, pos);
    if (unit < 0) return {};
    // A high surrogate counts only when a low-surrogate escape follows it. For example, D83D then
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and takes ten bytes.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        const int32_t low = UnitAt(name, pos + kEscapeSize);
        if (low < 0xDC00 || low > 0xDFFF) return {};
        return {2 * kEscapeSize, 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(low) - 0xDC00), -1};
    }
    // DC80..DCFF give back the disk byte that was not UTF-8; for example DCE9 gives 0xE9. Any
    // other lone surrogate starts no escape.
    if (unit >= 0xDC80 && unit <= 0xDCFF) return {kEscapeSize, 0, unit - 0xDC00};
    if (unit >= 0xD800 && unit <= 0xDFFF) return {};
    return {kEscapeSize, uint32_t(unit), -1};
}

} // namespace

std::string GameNameOf(std::string_view diskName) {
    std::string game;
    game.reserve(diskName.size());
    for (size_t pos = 0; pos < diskName.size();) {
        const size_t start = pos;
        uint32_t cp = 0;
        // The failed byte at start becomes one escape of 0xDC00 plus its value, and the loop goes
        // on from wherever DecodeUtf8 left pos.
        if (!DecodeUtf8(diskName, &pos, &cp)) {
            AppendEscape(game, 0xDC00 + static_cast<unsigned char>(diskName[start]));
            continue;
        }
        const int byte = ByteOf1252(cp);
        // Backslash and the escape byte are escaped even though they have a code-page byte, so
        // that every 0x81 in a game name starts an escape.
        if (byte >= 0 && byte != '\\' && char(byte) != kNameEscape) {
            game += char(byte);
        } else if (cp > 0xFFFF) {
            AppendEscape(game, 0xD800 + ((cp - 0x10000) >> 10));
            AppendEscape(game, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            AppendEscape(game, cp);
        }
    }
    return game;
}

std::string DiskNameOf(std::string_view gameName) {
    std::string disk;
    disk.reserve(gameName.size() + gameName.size() / 2);
    for (size_t pos = 0; pos < gameName.size();) {
        const Escape escape = gameName[pos] == kNameEscape ? EscapeAt(gameName, pos) : Escape{};
        if (escape.size == 0) {
            // Bytes outside a well-formed escape, including a lone 0x81, go through the code page,
            // so a stray 0x81 becomes U+0081.
            AppendUtf8(disk, CodePointOf1252(static_cast<unsigned char>(gameName[pos++])));
        } else {
            if (escape.rawByte >= 0)
                disk += char(escape.rawByte);
            else
                AppendUtf8(disk, escape.codePoint);
            pos += escape.size;
        }
    }
    return disk;
}

std::string ShownName(std::string_view gameName) {
    std::string shown;
    shown.reserve(gameName.size());
    for (size_t pos = 0; pos < gameName.size();) {
        const auto byte = static_cast<unsigned char>(gameName[pos]);
        const Escape escape = char(byte) == kNameEscape ? EscapeAt(gameName, pos) : Escape{};
        // An escape advances by its whole size, so a ten-byte surrogate pair yields one shown
        // letter.
        pos += escape.size ? escape.size : 1;
        // Control characters and the bytes the code page leaves undefined have nothing to draw.
        const uint32_t cp = CodePointOf1252(byte);
        const bool drawn = cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0);
        shown += escape.size == 0 && drawn ? char(byte) : kStandIn1252;
    }
    return shown;
}

// For example, 10 shown letters with letters 4 give the first 4 letters plus the ellipsis, 5 bytes
// in all.
std::string ShownNameStart(std::string_view gameName, size_t letters, char ellipsis) {
    std::string shown = ShownName(gameName);
    if (shown.size() <= letters) return shown;
    shown.resize(letters);
    return shown + ellipsis;
}

// The ellipsis counts as one of the letters: "abcdefgh" with letters 4 gives the ellipsis and
// "fgh". Letters 0 gives an empty string rather than a lone ellipsis.
std::string ShownNameEnd(std::string_view gameName, size_t letters, char ellipsis) {
    const std::string shown = ShownName(gameName);
    if (shown.size() <= letters) return shown;
    if (letters == 0) return std::string();
    return ellipsis + shown.substr(shown.size() - (letters - 1));
}
