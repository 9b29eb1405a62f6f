#pragma once
// Internal to the window layer: the table of live windows that the window, message and painting calls
// share. Every function takes the table's lock itself; none calls a window procedure.
#include "platform/WinUser.h"

#include <string>
#include <thread>

namespace WindowRegistry {

struct WindowInfo {
    HWND handle = nullptr;
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT windowRect{}; // screen coordinates
    RECT clientRect{}; // screen coordinates
    bool visible = false;
    bool needsPaint = false;
    std::thread::id thread;
};

// A copy of the window's record; false for a handle that names no live window.
bool Lookup(HWND window, WindowInfo* info);
WNDPROC ProcOf(HWND window);
std::thread::id ThreadOf(HWND window);
void SetNeedsPaint(HWND window, bool needsPaint);
// A visible window of the thread that waits for WM_PAINT (filter: that window only, or null for any).
HWND FindWindowToPaint(std::thread::id thread, HWND filter);

// A due timer of a window of the thread (filter: that window only, or null for any) as WM_TIMER; with
// remove, the timer's next tick is set one period after its last missed one.
bool TakeDueTimer(std::thread::id thread, HWND filter, bool remove, MSG* msg);
// Drops every timer of the window (it is being destroyed).
void KillTimersOf(HWND window);

// Whether the cursor's display count lets it show (a newly installed backend is told).
bool CursorShown();

} // namespace WindowRegistry

// Handles the layer hands out are numbers, never addresses.
template <class Handle> Handle HandleFromId(uintptr_t id) {
    return reinterpret_cast<Handle>(id);
}
template <class Handle> uintptr_t IdFromHandle(Handle h) {
    return reinterpret_cast<uintptr_t>(h);
}
