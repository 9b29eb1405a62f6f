#pragma once
// Reads a file whole, for the subcommands that take their input as one text.
#include <string>

// Appends the bytes of the file at path to *out; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out);
