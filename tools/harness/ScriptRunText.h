#pragma once
// The text forms that "script run" and "fe run" share.
#include <string>

// Bytes as they are, with "\" doubled and LF, CR and TAB written as \n, \r and \t; with escapeQuotes,
// '"' is written as \" too.
std::string EscapedRunText(const std::string& text, bool escapeQuotes = false);
