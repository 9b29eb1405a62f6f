/*
 * Defines the three global logs and their write path. A text goes to a test's capture string when
 * one is set, and to standard error only when the log is unmuted and debug output is requested.
 */
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "platform/Environment.h"

#include <cstdio>

namespace NVQ {

constinit ObjectLog g_ObjectLog("cf_object_log.txt");
constinit ObjectLog g_TokenLog(".\\log.txt");
constinit ObjectLog g_FrontEndDebugLog("FrontEndDebugLog");

void FrontEndDebugLog(const std::string& text) {
    g_FrontEndDebugLog.Write(text);
}

ObjectLog& ObjectLog::Write(const std::string& text) {
    if (std::string* capture = m_capture.load(std::memory_order_acquire)) capture->append(text);
    if (!IsMuted() && DebugLogRequested()) std::fwrite(text.data(), 1, text.size(), stderr);
    return *this;
}

ObjectLog& ObjectLog::Write(const char* text) {
    // A null pointer is written as an empty text.
    return Write(std::string(text ? text : ""));
}

} // namespace NVQ
