#pragma once
// The player's name (the user name, else the computer name, else "MyName"; at most 11 characters) and the
// number-plate name made from it (upper case, every character outside '!'..'Z' shown as '?').
#include <cstdint>

constexpr int32_t kPlayerNameLength = 11;
extern char PlayerName[kPlayerNameLength + 1];
extern char PlateName[kPlayerNameLength + 1];
void MakePlayerNames();
