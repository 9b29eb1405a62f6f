#pragma once
// What the player must know, on standard error, always: why the game cannot start or goes on without a
// part (no picture, no sound, a race that cannot load). One line each, "dravosprint: " before the text.
#include <string>

void ReportToUser(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For a game file that is missing: the current folder, and the advice to start the game in its own folder
// when this one holds no "FrontEnd" folder. E.g. "in /home/me (start the game in its own folder)".
std::string WhereTheGameLooked();
