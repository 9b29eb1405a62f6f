#pragma once
// Game paths use backslashes and the case rules of the system the game was made for. These map them onto
// the disk: separators become '/', and each component is matched case-insensitively against the directory
// (an exact match wins, otherwise the first case-insensitive match in name order).
#include <string>

// Host path for a game path. Components that do not exist are kept as written, so the result can name a
// file that is about to be created. Absolute host paths ("/tmp/x") pass through the same resolution.
std::string ResolveGamePath(const std::string& gamePath);

// True when the resolved path names an existing file or directory.
bool GamePathExists(const std::string& gamePath);

// ASCII case-insensitive comparison (the resolution's rule for names).
bool EqualsNoCase(const std::string& a, const std::string& b);
