#include "platform/Environment.h"

#include <cstdlib>
#include <cstring>

bool HeadlessRequested() {
    // Read on every call: tests switch backends by setting the variable between cases.
    const char* v = std::getenv("DRAVO_HEADLESS");
    return v && *v && std::strcmp(v, "0") != 0;
}

bool DebugLogRequested() {
    // Read on every call, as above: a test may switch the log on for its own cases.
    const char* v = std::getenv("DRAVO_LOG");
    return v && std::strcmp(v, "1") == 0;
}
