#pragma once
// The window backend without a display: deterministic, and open to inspection. Tests post messages with
// PostMessage and read here what the windows showed: fills, system commands, raises, message boxes and the
// cursor's visibility. Message boxes go to standard error.
#include "platform/WindowBackend.h"

#include <mutex>
#include <string>
#include <vector>

class HeadlessWindowBackend : public WindowBackend {
public:
    struct Fill {
        HWND window;
        RECT rect;
        DWORD colour;
    };
    struct Box {
        std::string text;
        std::string caption;
        UINT type;
    };

    // Settings; change them before the windows are made.
    void SetScreenSize(int32_t width, int32_t height);
    void SetFrameMetrics(const WindowFrameMetrics& metrics);

    // What happened so far.
    std::vector<Fill> Fills() const;
    std::vector<WPARAM> SystemCommands() const;
    std::vector<Box> MessageBoxes() const;
    int32_t RaiseCount() const;
    bool CursorVisible() const;
    HICON WindowIcon(HWND window) const;

    SIZE ScreenSize() override;
    WindowFrameMetrics FrameMetrics() override;
    void WindowCreated(HWND window, const char* title, const RECT& windowRect, const RECT& clientRect,
                       DWORD style, DWORD exStyle) override;
    void WindowDestroyed(HWND window) override;
    void WindowShown(HWND window, bool visible) override;
    bool RaiseWindow(HWND window) override;
    void SetCursorVisible(bool visible) override;
    void SetWindowIcon(HWND window, HICON icon) override;
    void FillClient(HWND window, const RECT& rect, DWORD colour) override;
    void SystemCommand(HWND window, WPARAM command) override;
    void PumpEvents() override;
    int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;

private:
    mutable std::mutex mutex_;
    SIZE screen_{1920, 1080};
    WindowFrameMetrics metrics_;
    std::vector<Fill> fills_;
    std::vector<WPARAM> systemCommands_;
    std::vector<Box> boxes_;
    std::vector<std::pair<HWND, HICON>> icons_;
    int32_t raises_ = 0;
    bool cursorVisible_ = true;
};

// Installs a fresh headless backend and returns it (owned by the window layer).
HeadlessWindowBackend* InstallHeadlessWindowBackend();
// The backend in use when it is the headless one, else null.
HeadlessWindowBackend* GetHeadlessWindowBackend();
