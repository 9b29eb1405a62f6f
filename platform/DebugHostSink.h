#pragma once
// Stand-in for an external log window: a top-level window of another program, found by window class and
// title at each send, that receives texts as WM_COPYDATA messages. No such program runs here, so sending
// finds no window unless a sink has been installed in its place (tests install one to capture the texts).
// Off by default.
#include <cstdint>
#include <functional>
#include <string>

// One WM_COPYDATA message as the window receives it.
struct DebugHostMessage {
    std::string windowClass;
    std::string title;
    uintptr_t wParam = 0;
    uintptr_t dwData = 0;
    std::string data; // the cbData bytes at lpData
};

using DebugHostSink = std::function<void(const DebugHostMessage&)>;

// Installs a stand-in window of the given class and title, replacing any earlier one. An empty sink removes
// it.
void SetDebugHostSink(const std::string& windowClass, const std::string& title, DebugHostSink sink);
void ClearDebugHostSink();

// Looks for the window of that class and title and hands it the message synchronously (the call returns when
// the sink has run). False when class or title is null or when no such window exists.
bool SendDebugHostCopyData(const char* windowClass, const char* title, uintptr_t wParam, uintptr_t dwData,
                           const void* data, uint32_t size);
