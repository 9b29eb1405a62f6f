/*
 * Rejects data-file names that could reach outside their folder, and formats game paths with
 * vsnprintf, treating a truncated result as a failure.
 */
#include "engine/GamePath.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool IsPlainFileName(const char* name) {
    if (!name) return false;
    if (std::strpbrk(name, "\\/:")) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool FormatGamePath(char* out, size_t capacity, const char* format, ...) {
    if (!out || capacity == 0) return false;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(out, capacity, format, args);
    va_end(args);
    // vsnprintf returns the length the text would need, so n equal to capacity means the NUL did
    // not fit. For example, 8 characters in a capacity of 8 are refused.
    if (n < 0 || static_cast<size_t>(n) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}
