#pragma once
// The front end's trace call: formats a message that goes nowhere and returns the local time stamp.
#include "player/TimeStamp.h"

#include <cstdarg>
#include <cstdio>

namespace test_support {

// Formats the message printf-style into its own static buffer and returns GetTimeStamp().
inline const char* DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline const char* DebugTrace(const char* format, ...) {
    static char buffer[1024]; // the length the kernel's formatter allows
    va_list args;
    va_start(args, format);
    if (format)
        std::vsnprintf(buffer, sizeof buffer, format, args);
    else
        buffer[0] = '\0';
    va_end(args);
    return GetTimeStamp();
}

} // namespace test_support
