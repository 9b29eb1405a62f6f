#include "player/TimeStamp.h"
#include "platform/Time.h"

#include <cstdarg>
#include <cstdio>

namespace {

char g_StampBuffer[64];   // room for any 16-bit field values
char g_TraceBuffer[1024]; // the length the kernel's formatter allows

} // namespace

const char* GetTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::snprintf(g_StampBuffer, sizeof g_StampBuffer, "%02u.%02u.%04u %02u.%02u.%02u.%03u",
                  unsigned(now.wDay), unsigned(now.wMonth), unsigned(now.wYear), unsigned(now.wHour),
                  unsigned(now.wMinute), unsigned(now.wSecond), unsigned(now.wMilliseconds));
    return g_StampBuffer;
}

const char* DebugTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (format)
        std::vsnprintf(g_TraceBuffer, sizeof g_TraceBuffer, format, args);
    else
        g_TraceBuffer[0] = '\0';
    va_end(args);
    return GetTimeStamp();
}
