// The mouse cursor's display count, and cursor and icon handles.
#include "platform/WindowBackend.h"
#include "platform/WindowRegistry.h"

#include <mutex>
#include <set>

namespace {

std::mutex g_mutex;
int g_cursorCount = 0; // the cursor shows while this is 0 or more
std::set<uintptr_t> g_icons;
uintptr_t g_nextIcon = 0x30010;

// Shared system cursors and icons (ids 32512 and up) have fixed handles and are never destroyed.
constexpr uintptr_t kSystemBase = 0x2F000;
constexpr uintptr_t kFirstSystemId = 32512;
constexpr uintptr_t kLastSystemId = 32651;

HICON SystemHandle(const char* name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (!IS_INTRESOURCE(name) || id < kFirstSystemId || id > kLastSystemId) return nullptr;
    return HandleFromId<HICON>(kSystemBase + (id - kFirstSystemId));
}

} // namespace

bool WindowRegistry::CursorShown() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cursorCount >= 0;
}

int ShowCursor(BOOL show) {
    int count;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        int before = g_cursorCount;
        g_cursorCount += show ? 1 : -1;
        count = g_cursorCount;
        changed = (before >= 0) != (count >= 0);
    }
    if (changed) GetWindowBackend().SetCursorVisible(count >= 0);
    return count;
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    // The program carries no cursor resources of its own.
    return instance ? nullptr : SystemHandle(name);
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    if (!instance) return SystemHandle(name);
    // The program's own icons: any numbered resource of its module; the backend shows its picture.
    if (instance != GetModuleHandle(nullptr) || !name) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    uintptr_t id = g_nextIcon;
    g_nextIcon += 2;
    g_icons.insert(id);
    return HandleFromId<HICON>(id);
}

BOOL DestroyIcon(HICON icon) {
    uintptr_t id = IdFromHandle(icon);
    if (id >= kSystemBase && id <= kSystemBase + (kLastSystemId - kFirstSystemId)) return TRUE;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_icons.erase(id) ? TRUE : FALSE;
}

int32_t LiveIconCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int32_t>(g_icons.size());
}
