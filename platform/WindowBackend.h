#pragma once
// The seam between the window layer and a desktop. Window objects, classes and message queues live in the
// platform layer itself (platform/WinUser.h); a backend shows the windows, paints them, and turns what the
// user does into posted messages. The headless backend (platform/HeadlessWindowBackend.h) stands in where
// there is no display.
#include "platform/WinUser.h"

#include <memory>

// Sizes the desktop adds around a client area, per frame kind.
struct WindowFrameMetrics {
    int32_t border = 1;     // WS_BORDER alone
    int32_t fixedFrame = 3; // WS_DLGFRAME, and so WS_CAPTION
    int32_t sizeFrame = 4;  // WS_THICKFRAME
    int32_t caption = 19;   // title bar height
    int32_t clientEdge = 2; // WS_EX_CLIENTEDGE
    int32_t menu = 19;      // menu bar height
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    virtual SIZE ScreenSize() = 0;
    virtual WindowFrameMetrics FrameMetrics() = 0;

    // A top-level window came into being (rects in screen coordinates) or went away.
    virtual void WindowCreated(HWND window, const char* title, const RECT& windowRect, const RECT& clientRect,
                               DWORD style, DWORD exStyle) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    virtual void WindowShown(HWND window, bool visible) = 0;
    // Puts the window in front and gives it the keyboard; false where the desktop does not allow it.
    virtual bool RaiseWindow(HWND window) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetWindowIcon(HWND window, HICON icon) = 0;
    // Paints part of the client area (client coordinates) with one colour (0x00BBGGRR).
    virtual void FillClient(HWND window, const RECT& rect, DWORD colour) = 0;
    // What the desktop does by default for a system command that reaches DefWindowProc (the window menu
    // for SC_KEYMENU, the screen saver for SC_SCREENSAVE, ...).
    virtual void SystemCommand(HWND window, WPARAM command) = 0;
    // Posts messages for the input and window events seen since the last call. Called by PeekMessage and
    // GetMessage on the thread that asks.
    virtual void PumpEvents() = 0;
    virtual int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
    // Where the desktop decides which window has the keyboard: stores that window in *window (null when
    // none of ours has it) and returns true. False where the window layer keeps the foreground itself.
    virtual bool KeyboardFocus(HWND* /*window*/) { return false; }
};

// The backend in use; until one is installed, the default of platform/PlatformBackends.h.
WindowBackend& GetWindowBackend();
// Installs a backend. Done before the first window is made (at start, or by a test).
void SetWindowBackend(std::unique_ptr<WindowBackend> backend);
