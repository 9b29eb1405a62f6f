#include "platform/Environment.h"

#include <cstdlib>
#include <cstring>

bool HeadlessRequested() {
    // Read on every call: tests switch backends by setting the variable between cases.
    const char* v = std::getenv("DRAVO_HEADLESS");
    return v && *v && std::strcmp(v, "0") != 0;
}

bool DebugLogRequested() {
    static const bool on = [] {
        const char* v = std::getenv("DRAVO_LOG");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}
