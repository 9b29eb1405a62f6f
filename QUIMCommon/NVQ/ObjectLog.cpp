#include "QUIMCommon/NVQ/ObjectLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NVQ {

constinit ObjectLog g_ObjectLog("cf_object_log.txt");
constinit ObjectLog g_TokenLog(".\\log.txt");
constinit ObjectLog g_FrontEndDebugLog("FrontEndDebugLog");

void FrontEndDebugLog(const std::string& text) {
    g_FrontEndDebugLog.Write(text);
}

namespace {
bool LogToStderr() {
    static const bool on = [] {
        const char* v = std::getenv("DRAVO_LOG");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}
} // namespace

ObjectLog& ObjectLog::Write(const std::string& text) {
    if (std::string* capture = m_capture.load(std::memory_order_acquire)) capture->append(text);
    if (!IsMuted() && LogToStderr()) std::fwrite(text.data(), 1, text.size(), stderr);
    return *this;
}

ObjectLog& ObjectLog::Write(const char* text) {
    return Write(std::string(text ? text : ""));
}

} // namespace NVQ
