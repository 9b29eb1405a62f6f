#pragma once
// Number arguments and script lines of the tool's commands.
#include <cstdint>
#include <string>
#include <vector>

// A whole argument as a finite float; false for anything else.
bool ParseFiniteFloat(const std::string& text, float* out);
// A whole argument as a decimal 32-bit integer; false for anything else.
bool ParseInt32Argument(const std::string& text, int32_t* out);
// The text without the spaces, tabs and carriage returns around it.
std::string TrimLine(const std::string& text);
// The words of a script line, without the comment from '#' on.
std::vector<std::string> ScriptLineWords(std::string line);
