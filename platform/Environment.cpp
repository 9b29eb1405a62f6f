#include "platform/Environment.h"

#include <atomic>
#include <cstdio>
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

AnisotropyRequest AnisotropyRequested() {
    const char* v = std::getenv("DRAVO_ANISOTROPY");
    if (!v || !*v || std::strcmp(v, "auto") == 0) return AnisotropyRequest::Auto;
    if (std::strcmp(v, "on") == 0) return AnisotropyRequest::On;
    if (std::strcmp(v, "off") == 0) return AnisotropyRequest::Off;
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        std::fprintf(stderr, "DRAVO_ANISOTROPY=%s is not on, off or auto: auto is used\n", v);
    return AnisotropyRequest::Auto;
}
