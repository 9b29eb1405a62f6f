#pragma once
// Checks for names read from data files before they become part of a game path.
#include <cstddef>

// True for a name that names a file inside a folder and nothing else: no '\', '/' or ':', and not "." or
// "..". The empty name passes (it names no file).
bool IsPlainFileName(const char* name);

// printf into a path buffer of the given capacity; false (and an empty buffer) when the path does not fit,
// so an over-long name is refused instead of cut into another path.
bool FormatGamePath(char* out, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
