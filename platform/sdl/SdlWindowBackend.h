#pragma once
// The window backend on a desktop, through SDL2: each top-level window is an SDL window (made for OpenGL
// drawing), and SDL's events become the window messages the game reads: key messages with virtual-key codes
// and the OS key repeat, characters as Windows-1252 bytes, mouse messages in client pixels, activation,
// minimising and closing. Events are collected on the thread that made the backend.
#include "platform/WindowBackend.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Window;
union SDL_Event;

class SdlWindowBackend : public WindowBackend {
public:
    // Starts SDL's video subsystem; null when it cannot.
    static std::unique_ptr<SdlWindowBackend> Create();
    ~SdlWindowBackend() override;

    // The SDL window behind a window of this backend, or null.
    SDL_Window* SdlWindow(HWND window) const;
    bool Minimised(HWND window) const;
    // Translates one SDL event into posted messages (PumpEvents calls it for every queued event).
    void Translate(const SDL_Event& event);

    SIZE ScreenSize() override;
    WindowFrameMetrics FrameMetrics() override;
    void WindowCreated(HWND window, const char* title, const RECT& windowRect, const RECT& clientRect,
                       DWORD style, DWORD exStyle) override;
    void WindowDestroyed(HWND window) override;
    void WindowShown(HWND window, bool visible) override;
    bool RaiseWindow(HWND window) override;
    // The window SDL's focus events last gave the keyboard, or null once it lost it.
    bool KeyboardFocus(HWND* window) override;
    void SetCursorVisible(bool visible) override;
    void SetWindowIcon(HWND window, HICON icon) override;
    void FillClient(HWND window, const RECT& rect, DWORD colour) override;
    void SystemCommand(HWND window, WPARAM command) override;
    void PumpEvents() override;
    int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;

private:
    struct Entry {
        SDL_Window* sdl = nullptr;
        bool minimised = false;
    };
    SdlWindowBackend() = default;
    HWND WindowOfId(uint32_t id) const;
    WPARAM MouseKeyState() const;

    mutable std::mutex mutex_;
    std::map<HWND, Entry> windows_;
    HWND focused_ = nullptr;
    std::thread::id eventThread_;
};

// The SDL backend when it is the one installed, else null.
SdlWindowBackend* GetSdlWindowBackend();
