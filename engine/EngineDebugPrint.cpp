/*
 * Writes the formatted text to standard error only when DebugLogRequested says so; otherwise it is
 * dropped without being formatted.
 */
#include "engine/EngineDebugPrint.h"
#include "platform/Environment.h"

#include <cstdarg>
#include <cstdio>

void EngineDebugPrint(const char* format, ...) {
    if (!DebugLogRequested()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
