#pragma once
// The Windows-1252 code page: the game's texts are bytes in it.
#include <cstdint>

// The Unicode code point of a byte; 0 for the five bytes the code page leaves unassigned.
uint32_t Windows1252CodePoint(unsigned char c);
// The byte of a code point, or -1 when the code page cannot show it.
int CodePointToWindows1252(uint32_t cp);
