#pragma once
// The game's name (Windows-1252) of every disk name (UTF-8 or any bytes), and the text a menu shows of it.
//
// A disk name whose characters all have a Windows-1252 byte, none a backslash or U+0081, keeps that form.
// In any other name each such character, each backslash, each U+0081 and each byte that is not UTF-8 is
// written as an escape: the byte 0x81 (left undefined by the code page, so ordinary names never hold it)
// and four upper-case hex digits, the character's UTF-16 unit. A character beyond U+FFFF takes two escapes
// (its surrogate pair); a byte 80-FF that is not UTF-8 is written as DC80-DCFF (a lone low surrogate, which
// UTF-8 never holds). U+65E5 U+672C ".WAV" is named "\x81" "65E5" "\x81" "672C.WAV", and "a\b.wav" is named
// "a\x81" "005Cb.wav".
// Every 0x81 of an escaped name starts an escape, so the name reads back to its disk name byte for byte,
// and two disk names never share a game name. The hex digits compare without regard to case like the
// rest of the name.
#include <cstddef>
#include <string>
#include <string_view>

// Introduces an escape in a game name.
constexpr char kNameEscape = '\x81';

// The game's name of a disk name (one path component).
std::string GameNameOf(std::string_view diskName);
// The disk name of a game name (one path component): the escapes become their characters or bytes, the
// rest becomes UTF-8. A 0x81 that starts no well-formed escape stands for U+0081 as everywhere else.
std::string DiskNameOf(std::string_view gameName);

// The text a menu shows of a game name: every printable Windows-1252 character kept, each escaped
// character (a surrogate pair counts as one) and each control character or undefined byte shown as one
// kStandIn1252 (platform/CodePage1252.h). One byte per letter shown, so its size counts letters.
std::string ShownName(std::string_view gameName);
// The shown name; when it has more than `letters` letters, its first `letters` followed by `ellipsis`.
std::string ShownNameStart(std::string_view gameName, size_t letters, char ellipsis);
// The shown name; when it has more than `letters` letters, `ellipsis` and its last `letters` - 1 letters.
std::string ShownNameEnd(std::string_view gameName, size_t letters, char ellipsis);
