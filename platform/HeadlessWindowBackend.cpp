/*
 * Records what the window layer asks of a display instead of showing anything. Fills, system
 * commands, raises, icons, message boxes and cursor state go into fields behind one mutex. The
 * inspection getters return copies, so a test can read them while other threads keep calling.
 * Screen size and frame metrics are handed back exactly as set. Window creation, showing and event
 * pumping do nothing.
 */
#include "platform/HeadlessWindowBackend.h"

#include <cstdio>

void HeadlessWindowBackend::SetScreenSize(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> lock(mutex_);
    screen_ = SIZE{width, height};
}

void HeadlessWindowBackend::SetFrameMetrics(const WindowFrameMetrics& metrics) {
    std::lock_guard<std::mutex> lock(mutex_);
    metrics_ = metrics;
}

std::vector<HeadlessWindowBackend::Fill> HeadlessWindowBackend::Fills() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fills_;
}

std::vector<WPARAM> HeadlessWindowBackend::SystemCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return systemCommands_;
}

std::vector<HeadlessWindowBackend::Box> HeadlessWindowBackend::MessageBoxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

int32_t HeadlessWindowBackend::RaiseCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return raises_;
}

bool HeadlessWindowBackend::CursorVisible() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cursorVisible_;
}

HICON HeadlessWindowBackend::WindowIcon(HWND window) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Linear scan; there is at most one entry per window, because SetWindowIcon drops the old one
    // first.
    for (const auto& [w, icon] : icons_)
        if (w == window) return icon;
    return nullptr;
}

SIZE HeadlessWindowBackend::ScreenSize() {
    std::lock_guard<std::mutex> lock(mutex_);
    return screen_;
}

WindowFrameMetrics HeadlessWindowBackend::FrameMetrics() {
    std::lock_guard<std::mutex> lock(mutex_);
    return metrics_;
}

void HeadlessWindowBackend::WindowCreated(HWND, const char*, const RECT&, const RECT&, DWORD, DWORD) {}

void HeadlessWindowBackend::WindowDestroyed(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The window's icon entry goes with it, so WindowIcon returns null for a destroyed window.
    std::erase_if(icons_, [window](const auto& entry) { return entry.first == window; });
}

void HeadlessWindowBackend::WindowShown(HWND, bool) {}

bool HeadlessWindowBackend::RaiseWindow(HWND) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++raises_;
    // Only counts the request and always reports success.
    return true;
}

void HeadlessWindowBackend::SetCursorVisible(bool visible) {
    std::lock_guard<std::mutex> lock(mutex_);
    cursorVisible_ = visible;
}

void HeadlessWindowBackend::SetWindowIcon(HWND window, HICON icon) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces rather than adds, keeping one entry per window.
    std::erase_if(icons_, [window](const auto& entry) { return entry.first == window; });
    icons_.emplace_back(window, icon);
}

void HeadlessWindowBackend::FillClient(HWND window, const RECT& rect, DWORD colour) {
    std::lock_guard<std::mutex> lock(mutex_);
    fills_.push_back(Fill{window, rect, colour});
}

void HeadlessWindowBackend::SystemCommand(HWND, WPARAM command) {
    std::lock_guard<std::mutex> lock(mutex_);
    systemCommands_.push_back(command);
}

void HeadlessWindowBackend::PumpEvents() {}

int HeadlessWindowBackend::ShowMessageBox(HWND, const char* text, const char* caption, UINT type) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Null text or caption is recorded as an empty string.
        boxes_.push_back(Box{text ? text : "", caption ? caption : "", type});
    }
    // Printed after releasing the lock; a null caption prints as "Error".
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    // Without anyone to ask, the first button of the box is the answer.
    switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}
