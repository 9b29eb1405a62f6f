#pragma once
// Windows-1252, the encoding of every text of the game, against Unicode: the one table the platform
// layer converts with (disk names, window titles, typed characters, glyphs).
#include <cstdint>
#include <string>
#include <string_view>

// Code point of a byte. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the control characters of the same value, so every byte has one and converts back unchanged.
uint32_t CodePointOf1252(unsigned char byte);
// The byte of a code point, or -1 when the code page cannot show it.
int ByteOf1252(uint32_t codePoint);

// UTF-8 of Windows-1252 text; never fails.
std::string Windows1252ToUtf8(std::string_view text);
// Windows-1252 of UTF-8 text. False (and *out untouched) when the text is not valid UTF-8 or holds a
// character the code page cannot show.
bool Utf8ToWindows1252Exact(std::string_view utf8, std::string* out);
// Windows-1252 of UTF-8 text, leaving out invalid bytes and characters the code page cannot show (typed
// text, where a best effort beats nothing).
std::string Utf8ToWindows1252(std::string_view utf8);

// The character shown for one the code page cannot show (or a byte that is not UTF-8).
constexpr char kStandIn1252 = '?';
// Windows-1252 of UTF-8 text to be shown (a login name): every character the code page has is kept, every
// other one and every byte that is not UTF-8 becomes one kStandIn1252.
std::string Utf8ToWindows1252Shown(std::string_view utf8);

// UTF-8 of one code point (up to U+10FFFF) appended to out.
void AppendUtf8(std::string& out, uint32_t codePoint);
// Decodes the UTF-8 character at text[*pos]. On success *pos moves past it; on an invalid sequence (stray
// or missing continuation bytes, overlong forms, surrogates, beyond U+10FFFF) false, and *pos moves past
// the first byte only.
bool DecodeUtf8(std::string_view text, size_t* pos, uint32_t* codePoint);

// Lower case of a letter: A-Z, the accented capitals 0xC0-0xDE (not the multiplication sign 0xD7) and
// the capitals 0x8A, 0x8C, 0x8E and 0x9F; every other byte is returned unchanged.
char LowerCase1252(char c);
