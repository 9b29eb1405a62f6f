/*
 * Formats the local clock into one static buffer; a caller must copy the text before the next call
 * overwrites it.
 */
#include "player/TimeStamp.h"
#include "platform/Time.h"

#include <cstdio>

namespace {

char g_StampBuffer[64]; // room for any 16-bit field values

} // namespace

const char* GetTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::snprintf(g_StampBuffer, sizeof g_StampBuffer, "%02u.%02u.%04u %02u.%02u.%02u.%03u",
                  unsigned(now.wDay), unsigned(now.wMonth), unsigned(now.wYear), unsigned(now.wHour),
                  unsigned(now.wMinute), unsigned(now.wSecond), unsigned(now.wMilliseconds));
    return g_StampBuffer;
}
