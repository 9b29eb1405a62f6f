#pragma once
// The "<W>x<H>" argument of the tools that open a window, each side 1 to 4096.
#include <string>

bool ParseSizeArgument(const std::string& text, unsigned* width, unsigned* height);
