#pragma once
// What the player must know, on standard error, always: why the game cannot start or goes on without a
// part (no picture, no sound, a race that cannot load). One line each, "dravosprint: " before the text.
void ReportToUser(const char* format, ...) __attribute__((format(printf, 1, 2)));
