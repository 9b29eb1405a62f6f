#include "engine/UserMessage.h"

#include <cstdarg>
#include <cstdio>

void ReportToUser(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "dravosprint: %s\n", text);
    std::fflush(stderr);
}
