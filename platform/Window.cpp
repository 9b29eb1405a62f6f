// Window classes, window objects and their geometry, and the default window procedure.
#include "platform/PathResolve.h"
#include "platform/WindowBackend.h"
#include "platform/WindowRegistry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// A registered class: the name is kept as an owned string because cls.lpszClassName is cleared at
// registration, and atom is what RegisterClass returned.
struct ClassEntry {
    std::string name;
    WNDCLASS cls;
    ATOM atom;
};

// No window procedure or backend call runs while this is held, because those can call straight
// back into these functions and the mutex is not recursive. DestroyWindow takes g_timerMutex
// through KillTimersOf while holding it, so that is the lock order.
std::mutex g_windowMutex; // guards everything below
std::vector<ClassEntry> g_classes;
ATOM g_nextAtom = 0xC000;
// Keyed by handle value. Ids only grow, so map order is creation order and the searches below
// return the earliest-made match.
std::map<uintptr_t, WindowRegistry::WindowInfo> g_windows;
uintptr_t g_nextWindowId = 0x10010;
// Set by SetForegroundWindow and cleared when that window is destroyed. It is read only when the
// backend does not track keyboard focus.
HWND g_foreground = nullptr;

// The module handle of the program itself: there is one module.
HMODULE const kProgramModule = HandleFromId<HMODULE>(0x400000);

// The caller holds g_windowMutex, and the pointer is valid only until the lock is released or the
// entry is erased. Returns null for a handle with no record.
WindowRegistry::WindowInfo* Find(HWND window) {
    auto it = g_windows.find(IdFromHandle(window));
    return it == g_windows.end() ? nullptr : &it->second;
}

// Only the strongest frame kind counts: thick over dialog over border over the modal ex-style.
// Caption, menu and client edge then add on. With WindowFrameMetrics' default values, WS_CAPTION |
// WS_THICKFRAME plus a menu gives frame 4 and top 4 + 19 + 19, so the insets are {4, 42, 4, 4}.
RECT FrameInsets(DWORD style, BOOL menu, DWORD exStyle) {
    WindowFrameMetrics m = GetWindowBackend().FrameMetrics();
    int32_t frame = 0;
    if (style & WS_THICKFRAME)
        frame = m.sizeFrame;
    else if (style & WS_DLGFRAME)
        frame = m.fixedFrame;
    else if (style & WS_BORDER)
        frame = m.border;
    else if (exStyle & WS_EX_DLGMODALFRAME)
        frame = m.fixedFrame;
    RECT in{frame, frame, frame, frame};
    if ((style & WS_CAPTION) == WS_CAPTION) in.top += m.caption;
    if (menu) in.top += m.menu;
    if (exStyle & WS_EX_CLIENTEDGE) {
        in.left += m.clientEdge;
        in.top += m.clientEdge;
        in.right += m.clientEdge;
        in.bottom += m.clientEdge;
    }
    return in;
}

// Copies at most size - 1 bytes, always terminates the buffer, and returns the count copied:
// "Main" into size 3 gives "Ma" and 2. A null buffer or a size of 0 or less writes nothing and
// returns 0.
int CopyName(const std::string& name, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t n = name.size() < static_cast<size_t>(size - 1) ? name.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace

namespace WindowRegistry {

// The copy is taken under the lock so the caller can use it afterwards; a null info only tests
// that the window exists.
bool Lookup(HWND window, WindowInfo* info) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    WindowInfo* w = Find(window);
    if (w && info) *info = *w;
    return w != nullptr;
}

WNDPROC ProcOf(HWND window) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    WindowInfo* w = Find(window);
    return w ? w->proc : nullptr;
}

std::thread::id ThreadOf(HWND window) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    WindowInfo* w = Find(window);
    return w ? w->thread : std::thread::id();
}

void SetNeedsPaint(HWND window, bool needsPaint) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    if (WindowInfo* w = Find(window)) w->needsPaint = needsPaint;
}

HWND FindWindowToPaint(std::thread::id thread, HWND filter) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    for (const auto& [id, w] : g_windows)
        if (w.thread == thread && w.visible && w.needsPaint && (!filter || filter == w.handle))
            return w.handle;
    return nullptr;
}

} // namespace WindowRegistry

HMODULE GetModuleHandle(const char* moduleName) {
    return moduleName ? nullptr : kProgramModule;
}

// Returns 0 for a missing procedure, a null, atom-valued or empty name, or a name already
// registered in any letter case. Otherwise returns the next atom.
ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName)
        return 0;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    for (const ClassEntry& c : g_classes)
        if (EqualsNoCase(c.name, windowClass->lpszClassName)) return 0; // already registered
    ClassEntry entry{windowClass->lpszClassName, *windowClass, g_nextAtom++};
    entry.cls.lpszClassName = nullptr; // the caller's text need not outlive the call
    entry.cls.lpszMenuName = nullptr;
    g_classes.push_back(entry);
    return entry.atom;
}

// The instance is ignored. Returns FALSE while any live window uses the class or when no class has
// the name; erase_if's count of removed entries gives TRUE.
BOOL UnregisterClass(const char* className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) return FALSE;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    for (const auto& [id, w] : g_windows)
        if (EqualsNoCase(w.className, className)) return FALSE; // still in use
    return std::erase_if(g_classes, [&](const ClassEntry& c) { return EqualsNoCase(c.name, className); })
               ? TRUE
               : FALSE;
}

// The class is read under the lock and the geometry is computed without it. The record is inserted
// before the backend or procedure sees the handle, so their calls back through Lookup find it.
// Parent and instance are ignored.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND, HMENU menu, HINSTANCE, void* param) {
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    WindowRegistry::WindowInfo info;
    HICON icon = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        const ClassEntry* cls = nullptr;
        for (const ClassEntry& c : g_classes)
            if (EqualsNoCase(c.name, className)) cls = &c;
        if (!cls) return nullptr;
        // Copied out while locked, because after unlocking another thread may change g_classes and
        // invalidate cls.
        info.className = cls->name;
        info.proc = cls->cls.lpfnWndProc;
        icon = cls->cls.hIcon;
    }
    // A default x places the window at 0,0 and ignores y; a default width gives 640 by 480 and
    // ignores height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    info.title = windowName ? windowName : "";
    // The window starts hidden; WS_VISIBLE is acted on by ShowWindow only after WM_CREATE
    // succeeds.
    info.style = style & ~WS_VISIBLE;
    info.exStyle = exStyle;
    info.windowRect =
        RECT{x, y, static_cast<LONG>(int64_t(x) + width), static_cast<LONG>(int64_t(y) + height)};
    RECT in = FrameInsets(style, menu != nullptr, exStyle);
    // With insets {4, 42, 4, 4}, a 640 by 480 window at 0,0 gets client {4, 42, 636, 476}, which
    // is 632 by 434.
    info.clientRect = RECT{info.windowRect.left + in.left, info.windowRect.top + in.top,
                           info.windowRect.right - in.right, info.windowRect.bottom - in.bottom};
    // Tiny windows get an empty client area, not an inverted one: width 5 with side frames of 4
    // gives right 1, which is raised to left 4.
    if (info.clientRect.right < info.clientRect.left) info.clientRect.right = info.clientRect.left;
    if (info.clientRect.bottom < info.clientRect.top) info.clientRect.bottom = info.clientRect.top;
    info.thread = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        info.handle = HandleFromId<HWND>(g_nextWindowId);
        g_nextWindowId += 2;
        g_windows[IdFromHandle(info.handle)] = info;
    }
    GetWindowBackend().WindowCreated(info.handle, info.title.c_str(), info.windowRect, info.clientRect,
                                     info.style, exStyle);
    if (icon) GetWindowBackend().SetWindowIcon(info.handle, icon);
    // lParam carries param. A return of -1 from WM_CREATE destroys the window, which sends
    // WM_DESTROY, and creation returns null.
    if (info.proc(info.handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(info.handle);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(info.handle, SW_SHOW);
    return info.handle;
}

// WM_DESTROY is sent while the record still exists, so the procedure can still query the window.
// The record, its timers and a matching foreground are then dropped together under the lock, and
// the backend is told last.
BOOL DestroyWindow(HWND window) {
    WNDPROC proc = WindowRegistry::ProcOf(window);
    if (!proc) return FALSE;
    proc(window, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        g_windows.erase(IdFromHandle(window));
        WindowRegistry::KillTimersOf(window);
        if (g_foreground == window) g_foreground = nullptr;
    }
    GetWindowBackend().WindowDestroyed(window);
    return TRUE;
}

// Only GWLP_WNDPROC with a non-null procedure is accepted; anything else returns 0 and changes
// nothing. Returns the previous procedure so a subclass can pass messages on through
// CallWindowProcA.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    WNDPROC proc = reinterpret_cast<WNDPROC>(value);
    if (index != GWLP_WNDPROC || !proc) return 0;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    WindowRegistry::WindowInfo* w = Find(window);
    if (!w) return 0;
    std::swap(w->proc, proc);
    return reinterpret_cast<LONG_PTR>(proc);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND window) {
    return WindowRegistry::Lookup(window, nullptr) ? TRUE : FALSE;
}

// Any command but SW_HIDE shows the window. Returns the old visibility. Becoming visible marks the
// window for WM_PAINT, and the backend hears only of a change.
BOOL ShowWindow(HWND window, int command) {
    bool was, now = command != SW_HIDE;
    {
        std::lock_guard<std::mutex> lock(g_windowMutex);
        WindowRegistry::WindowInfo* w = Find(window);
        if (!w) return FALSE;
        was = w->visible;
        w->visible = now;
        if (now && !was) w->needsPaint = true;
    }
    if (was != now) GetWindowBackend().WindowShown(window, now);
    return was ? TRUE : FALSE;
}

// The backend raise runs before the lock is taken, and the foreground is recorded only when the
// raise succeeded.
BOOL SetForegroundWindow(HWND window) {
    if (!IsWindow(window) || !GetWindowBackend().RaiseWindow(window)) return FALSE;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    if (Find(window)) g_foreground = window;
    return TRUE;
}

HWND GetForegroundWindow() {
    HWND focused = nullptr;
    if (GetWindowBackend().KeyboardFocus(&focused)) return focused;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    return g_foreground;
}

BOOL BringWindowToTop(HWND window) {
    if (!IsWindow(window)) return FALSE;
    GetWindowBackend().RaiseWindow(window);
    return TRUE;
}

// Client coordinates: origin 0,0 with the stored client size, so {4, 42, 636, 476} becomes {0, 0,
// 632, 434}.
BOOL GetClientRect(HWND window, RECT* rect) {
    WindowRegistry::WindowInfo info;
    if (!rect || !WindowRegistry::Lookup(window, &info)) return FALSE;
    *rect = RECT{0, 0, info.clientRect.right - info.clientRect.left,
                 info.clientRect.bottom - info.clientRect.top};
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    if (!IsWindow(window)) return FALSE;
    WindowRegistry::SetNeedsPaint(window, true);
    return TRUE;
}

// Grows the rect by the same insets CreateWindowEx subtracts, so the two invert each other: {0, 0,
// 632, 434} with {4, 42, 4, 4} becomes {-4, -42, 636, 438}, which is 640 by 480.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = FrameInsets(style, menu, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// Answers from the same metrics FrameInsets uses, so sizes summed from these agree with created
// windows. X and Y forms match, and unknown indexes give 0.
int GetSystemMetrics(int index) {
    WindowBackend& backend = GetWindowBackend();
    WindowFrameMetrics m = backend.FrameMetrics();
    switch (index) {
    case SM_CXSCREEN:
        return backend.ScreenSize().cx;
    case SM_CYSCREEN:
        return backend.ScreenSize().cy;
    case SM_CYCAPTION:
        return m.caption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return m.border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return m.fixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return m.sizeFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return m.clientEdge;
    case SM_CYMENU:
        return m.menu;
    default:
        return 0;
    }
}

// A null class or title matches any window. Class names compare in any case and titles exactly; an
// atom-valued class name matches nothing.
HWND FindWindow(const char* className, const char* windowName) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    for (const auto& [id, w] : g_windows) {
        if (className && (IS_INTRESOURCE(className) || !EqualsNoCase(w.className, className))) continue;
        if (windowName && w.title != windowName) continue;
        return w.handle;
    }
    return nullptr;
}

int GetClassName(HWND window, char* buffer, int size) {
    WindowRegistry::WindowInfo info;
    return WindowRegistry::Lookup(window, &info) ? CopyName(info.className, buffer, size) : 0;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // Clearing needsPaint stops FindWindowToPaint from offering this window again.
    case WM_PAINT:
        WindowRegistry::SetNeedsPaint(window, false);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 becomes SC_CLOSE, which the WM_SYSCOMMAND case turns into WM_CLOSE and so
        // DestroyWindow, when the procedure forwards those messages here.
        if (static_cast<int>(wParam) == VK_F4) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // Releasing Alt on its own asks for the window menu.
        if (static_cast<int>(wParam) == VK_MENU) SendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so SC_CLOSE with any of them set
        // still closes; other commands go to the backend.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(window, WM_CLOSE, 0, 0);
        else
            GetWindowBackend().SystemCommand(window, wParam & 0xFFF0);
        return 0;
    default:
        return 0;
    }
}
