// The upper half of Windows-1252 in the stroke font: the accented letters are their ASCII letter with an
// accent centred over its ink (a capital shrinks towards its baseline to make room in the cell, which has
// no rows above the capital top), the other characters are polylines of their own on the same grid.
#include "tools/formats/StrokeGlyphLines.h"

#include <algorithm>

namespace {

enum class Accent { None, Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Caron, Cedilla, Slash };

struct UpperGlyph {
    const char* lines; // own polylines; null: the letter `base` with `accent`
    char base;
    Accent accent;
};

constexpr UpperGlyph Own(const char* lines) {
    return {lines, 0, Accent::None};
}
constexpr UpperGlyph On(char base, Accent accent) {
    return {nullptr, base, accent};
}
constexpr UpperGlyph kNone{"", 0, Accent::None};

using A = Accent;

// 0x80..0xFF.
const UpperGlyph kUpper[128] = {
    Own("72 50 30 12 1a 3c 5c 7a|05 55|08 58"),                      // 80 euro
    kNone,                                                           // 81
    Own("2a 2c 0e"),                                                 // 82 low single quote
    Own("60 40 32 3e 2g 0g|14 54"),                                  // 83 florin
    Own("2a 2c 0e|6a 6c 4e"),                                        // 84 low double quote
    Own("0c|4c|8c"),                                                 // 85 ellipsis
    Own("40 4e|13 73"),                                              // 86 dagger
    Own("40 4e|13 73|1a 7a"),                                        // 87 double dagger
    Own("03 20 43"),                                                 // 88 circumflex
    Own("00 10 12 02 00|0c 60|3a 4a 4c 3c 3a|7a 8a 8c 7c 7a"),       // 89 per mille
    On('S', A::Caron),                                               // 8A
    Own("45 28 4b"),                                                 // 8B single angle quote left
    Own("80 20 02 0a 2c 8c|40 4c|46 76"),                            // 8C OE
    kNone,                                                           // 8D
    On('Z', A::Caron),                                               // 8E
    kNone,                                                           // 8F
    kNone,                                                           // 90
    Own("23 00"),                                                    // 91 left single quote
    Own("20 03"),                                                    // 92 right single quote
    Own("23 00|63 40"),                                              // 93 left double quote
    Own("20 03|60 43"),                                              // 94 right double quote
    Own("27 47 49 29 27|38"),                                        // 95 bullet
    Own("06 76"),                                                    // 96 en dash
    Own("06 86"),                                                    // 97 em dash
    Own("03 21 43 61"),                                              // 98 small tilde
    Own("00 30|10 14|44 40 62 80 84"),                               // 99 trade mark
    On('s', A::Caron),                                               // 9A
    Own("25 48 2b"),                                                 // 9B single angle quote right
    Own("34 14 05 0b 1c 3c 4b 45 34|48 88 86 74 54 45|4b 5c 8c"),    // 9C oe
    kNone,                                                           // 9D
    On('z', A::Caron),                                               // 9E
    On('Y', A::Diaeresis),                                           // 9F
    kNone,                                                           // A0 no-break space
    Own("04 05|08 0g"),                                              // A1 inverted !
    Own("64 24 06 0a 2c 6c|32 3e"),                                  // A2 cent
    Own("61 40 20 12 1c|0c 7c|06 46"),                               // A3 pound
    Own("24 44 56 58 4a 2a 18 16 24|03 14|63 54|0b 1a|6b 5a"),       // A4 currency
    Own("00 46 80|46 4c|27 67|29 69"),                               // A5 yen
    Own("00 05|09 0e"),                                              // A6 broken bar
    Own("61 40 20 02 24 45 67 49|25 07 29 4a 6c 4e 2e 0d"),          // A7 section
    Own("01|41"),                                                    // A8 diaeresis
    Own("20 60 82 8a 6c 2c 0a 02 20|64 34 26 28 3a 6a"),             // A9 copyright
    Own("11 31 42 45 15 04 13 43|07 47"),                            // AA feminine ordinal
    Own("35 18 3b|75 58 7b"),                                        // AB double angle quote left
    Own("06 66 69"),                                                 // AC not
    Own("06 46"),                                                    // AD soft hyphen
    Own("20 60 82 8a 6c 2c 0a 02 20|3a 33 53 64 55 35|55 6a"),       // AE registered
    Own("00 60"),                                                    // AF macron
    Own("10 30 41 42 33 13 02 01 10"),                               // B0 degree
    Own("42 48|05 85|0b 8b"),                                        // B1 plus-minus
    Own("01 10 30 41 42 05 45"),                                     // B2 superscript 2
    Own("01 10 30 41 32 22|32 43 44 35 15 04"),                      // B3 superscript 3
    Own("30 02"),                                                    // B4 acute
    Own("04 0g|0a 2c 4c 6a|64 6c"),                                  // B5 micro
    Own("80 30 12 14 36 56|50 5c|80 8c"),                            // B6 pilcrow
    Own("08"),                                                       // B7 middle dot
    Own("2c 2d 3e 2f 1f"),                                           // B8 cedilla
    Own("11 20 25"),                                                 // B9 superscript 1
    Own("10 30 41 43 34 14 03 01 10|06 46"),                         // BA masculine ordinal
    Own("15 38 1b|55 78 5b"),                                        // BB double angle quote right
    Own("01 10 15|0c 80|7c 77 5a 8a"),                               // BC one quarter
    Own("01 10 15|0c 80|57 77 88 89 5c 8c"),                         // BD one half
    Own("00 20 31 22 12|22 33 34 25 05|0c 80|7c 77 5a 8a"),          // BE three quarters
    Own("6e 5g 1g 0e 0c 2a 38|35 34"),                               // BF inverted ?
    On('A', A::Grave),                                               // C0
    On('A', A::Acute),                                               // C1
    On('A', A::Circumflex),                                          // C2
    On('A', A::Tilde),                                               // C3
    On('A', A::Diaeresis),                                           // C4
    On('A', A::Ring),                                                // C5
    Own("0c 40|80 40 4c 8c|46 76|27 47"),                            // C6 AE
    On('C', A::Cedilla),                                             // C7
    On('E', A::Grave),                                               // C8
    On('E', A::Acute),                                               // C9
    On('E', A::Circumflex),                                          // CA
    On('E', A::Diaeresis),                                           // CB
    On('I', A::Grave),                                               // CC
    On('I', A::Acute),                                               // CD
    On('I', A::Circumflex),                                          // CE
    On('I', A::Diaeresis),                                           // CF
    Own("10 50 82 8a 5c 1c 10|06 36"),                               // D0 eth
    On('N', A::Tilde),                                               // D1
    On('O', A::Grave),                                               // D2
    On('O', A::Acute),                                               // D3
    On('O', A::Circumflex),                                          // D4
    On('O', A::Tilde),                                               // D5
    On('O', A::Diaeresis),                                           // D6
    Own("25 6a|65 2a"),                                              // D7 multiplication
    On('O', A::Slash),                                               // D8
    On('U', A::Grave),                                               // D9
    On('U', A::Acute),                                               // DA
    On('U', A::Circumflex),                                          // DB
    On('U', A::Diaeresis),                                           // DC
    On('Y', A::Acute),                                               // DD
    Own("00 0c|03 53 75 77 59 09"),                                  // DE thorn
    Own("0c 02 20 40 62 63 45 67 6a 4c 3c"),                         // DF sharp s
    On('a', A::Grave),                                               // E0
    On('a', A::Acute),                                               // E1
    On('a', A::Circumflex),                                          // E2
    On('a', A::Tilde),                                               // E3
    On('a', A::Diaeresis),                                           // E4
    On('a', A::Ring),                                                // E5
    Own("04 24 35 3c|38 08 0a 1c 2c 3a|38 88 86 74 54 36|3a 5c 8c"), // E6 ae
    On('c', A::Cedilla),                                             // E7
    On('e', A::Grave),                                               // E8
    On('e', A::Acute),                                               // E9
    On('e', A::Circumflex),                                          // EA
    On('e', A::Diaeresis),                                           // EB
    On('i', A::Grave),                                               // EC
    On('i', A::Acute),                                               // ED
    On('i', A::Circumflex),                                          // EE
    On('i', A::Diaeresis),                                           // EF
    Own("66 44 24 06 0a 2c 4c 6a 66 63 30|22 52"),                   // F0 eth
    On('n', A::Tilde),                                               // F1
    On('o', A::Grave),                                               // F2
    On('o', A::Acute),                                               // F3
    On('o', A::Circumflex),                                          // F4
    On('o', A::Tilde),                                               // F5
    On('o', A::Diaeresis),                                           // F6
    Own("06 66|33|39"),                                              // F7 division
    On('o', A::Slash),                                               // F8
    On('u', A::Grave),                                               // F9
    On('u', A::Acute),                                               // FA
    On('u', A::Circumflex),                                          // FB
    On('u', A::Diaeresis),                                           // FC
    On('y', A::Acute),                                               // FD
    Own("00 0g|06 24 44 66 6a 4c 2c 0a"),                            // FE thorn
    On('y', A::Diaeresis),                                           // FF
};

// The letter with its accent. Accents above sit in rows 0..2 over a small letter (whose top is row 4); a
// capital is drawn from row 3.2 to its baseline to leave rows 0..1.6 for the accent.
StrokeLines Compose(char base, Accent accent) {
    const bool capital = base >= 'A' && base <= 'Z';
    // A small i loses its dot under an accent.
    StrokeLines lines = base == 'i' ? ParseStrokeLines("14 1c") : AsciiStrokeLines(base);
    const bool above = accent != Accent::Cedilla && accent != Accent::Slash;
    if (capital && above)
        for (auto& line : lines)
            for (StrokePoint& p : line)
                p.y = 3.2f + p.y * (8.8f / 12.0f);
    float left = 99.0f, right = -99.0f;
    for (const auto& line : lines)
        for (const StrokePoint& p : line) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
    const float c = (left + right) * 0.5f;
    const float t = capital ? 0.0f : 0.5f, b = capital ? 1.6f : 2.5f, m = (t + b) * 0.5f;
    switch (accent) {
    case Accent::Grave:
        lines.push_back({{c - 1.0f, t}, {c + 1.0f, b}});
        break;
    case Accent::Acute:
        lines.push_back({{c + 1.0f, t}, {c - 1.0f, b}});
        break;
    case Accent::Circumflex:
        lines.push_back({{c - 1.5f, b}, {c, t}, {c + 1.5f, b}});
        break;
    case Accent::Caron:
        lines.push_back({{c - 1.5f, t}, {c, b}, {c + 1.5f, t}});
        break;
    case Accent::Tilde:
        lines.push_back({{c - 2.0f, b}, {c - 1.0f, t}, {c + 1.0f, b}, {c + 2.0f, t}});
        break;
    case Accent::Diaeresis:
        lines.push_back({{c - 1.5f, m}});
        lines.push_back({{c + 1.5f, m}});
        break;
    case Accent::Ring:
        lines.push_back({{c - 0.9f, m}, {c, t}, {c + 0.9f, m}, {c, b}, {c - 0.9f, m}});
        break;
    case Accent::Cedilla:
        lines.push_back({{c, 12.0f}, {c, 13.0f}, {c + 1.0f, 14.0f}, {c - 1.0f, 15.0f}});
        break;
    case Accent::Slash:
        // Through the letter, corner to corner of its ink.
        lines.push_back(capital ? std::vector<StrokePoint>{{left, 12.0f}, {right, 0.0f}}
                                : std::vector<StrokePoint>{{left, 13.0f}, {right, 3.0f}});
        break;
    case Accent::None:
        break;
    }
    return lines;
}

} // namespace

StrokeLines UpperStrokeLines(int c) {
    if (c < 128 || c > 255) return {};
    const UpperGlyph& glyph = kUpper[c - 128];
    return glyph.lines ? ParseStrokeLines(glyph.lines) : Compose(glyph.base, glyph.accent);
}
