/*
 * Keeps one process-wide receiver for WM_COPYDATA texts, registered under a window class and
 * title. SendDebugHostCopyData delivers a message only when both names match exactly.
 * SetDebugHostSink replaces the receiver wholesale, and ClearDebugHostSink empties it so that
 * later sends fail.
 */
#include "platform/DebugHostSink.h"

#include <mutex>

namespace {
struct HostWindow {
    std::string windowClass;
    std::string title;
    DebugHostSink sink;
};
// Function-local statics are built on first use, so callers running from other static initialisers
// find them ready.
std::mutex& WindowLock() {
    static std::mutex lock;
    return lock;
}
HostWindow& TheWindow() {
    static HostWindow window;
    return window;
}
} // namespace

void SetDebugHostSink(const std::string& windowClass, const std::string& title, DebugHostSink sink) {
    std::lock_guard<std::mutex> guard(WindowLock());
    TheWindow() = HostWindow{windowClass, title, std::move(sink)};
}

void ClearDebugHostSink() {
    SetDebugHostSink({}, {}, {});
}

bool SendDebugHostCopyData(const char* windowClass, const char* title, uintptr_t wParam, uintptr_t dwData,
                           const void* data, uint32_t size) {
    if (!windowClass || !title) return false;
    DebugHostSink sink;
    {
        // The sink is called outside the lock so that it may send or replace itself.
        std::lock_guard<std::mutex> guard(WindowLock());
        const HostWindow& w = TheWindow();
        if (!w.sink || w.windowClass != windowClass || w.title != title) return false;
        // Copying the sink keeps this call running even if the sink is replaced while it runs.
        sink = w.sink;
    }
    DebugHostMessage message;
    message.windowClass = windowClass;
    message.title = title;
    message.wParam = wParam;
    message.dwData = dwData;
    if (data && size > 0) message.data.assign(static_cast<const char*>(data), size);
    sink(message);
    return true;
}
