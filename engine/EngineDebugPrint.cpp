#include "engine/EngineDebugPrint.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool LogToStderr() {
    static const bool on = [] {
        const char* v = std::getenv("DRAVO_LOG");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}
} // namespace

void EngineDebugPrint(const char* format, ...) {
    if (!LogToStderr()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
