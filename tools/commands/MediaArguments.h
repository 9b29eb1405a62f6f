#pragma once
// Parsing of the options of the media commands (video make, audio make).
#include <cstdint>
#include <string>

// A whole decimal number in [min, max]; false for anything else.
bool ParseMediaInt(const std::string& text, int32_t min, int32_t max, int32_t* value);
// "<W>x<H>" with both parts whole positive numbers.
bool ParseMediaSize(const std::string& text, int32_t* width, int32_t* height);
