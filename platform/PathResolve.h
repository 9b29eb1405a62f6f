#pragma once
// Game paths are Windows-1252 text with backslashes, matched without regard to case. These map them onto
// the disk: separators become '/', each component becomes the disk name it stands for (UTF-8, escapes
// undone: platform/GameName.h), and is matched case-insensitively against the directory (the disk name
// itself wins when it exists, otherwise the first name in name order whose game name matches but for case).
#include <string>

// Host path (UTF-8) for a game path (Windows-1252). Components that do not exist are kept as written, so
// the result can name a file that is about to be created. Absolute paths ("/tmp/x") pass through the same
// conversion and resolution. Nothing is cut: a name too long for the disk stays too long, and the call
// that hands it to the disk fails.
std::string ResolveGamePath(const std::string& gamePath);

// True when the resolved path names an existing file or directory.
bool GamePathExists(const std::string& gamePath);

// Case-insensitive comparison of Windows-1252 texts (the resolution's rule for names; also window class
// names and INI sections and keys).
bool EqualsNoCase(const std::string& a, const std::string& b);
