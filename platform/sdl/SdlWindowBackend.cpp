/*
 * Window backend on SDL. Each HWND gets a hidden OpenGL SDL window, kept with its minimised flag
 * in windows_ under mutex_. PumpEvents, on the thread that created the backend, polls SDL, and
 * Translate turns each event into posted Windows messages for the HWND whose SDL window id
 * matches: keys and characters, mouse buttons, motion and wheel, focus, size, close and repaint.
 * focused_ follows the focus events and answers KeyboardFocus. Message boxes go through SDL with
 * German button labels, and to standard error when no box can be shown.
 */
#include "platform/sdl/SdlWindowBackend.h"
#include "platform/CodePage1252.h"
#include "platform/sdl/SdlKeyMap.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <vector>

namespace {

// The values Windows gives these names, for the messages Translate posts.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

LPARAM PointLParam(int32_t x, int32_t y) {
    // Coordinates are cut to signed 16 bits, so a position left of or above the client area stays
    // negative when the receiver reads it back as signed.
    return MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
}

// Keys whose press Windows also reports as a character, which SDL's text input leaves out.
int ControlCharacter(int vk) {
    switch (vk) {
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return 0x09;
    case VK_RETURN:
        return 0x0D;
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Create() {
    // Without this hint SDL installs its own SIGINT and SIGTERM handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::unique_ptr<SdlWindowBackend> backend(new SdlWindowBackend());
    // PumpEvents only polls on this thread.
    backend->eventThread_ = std::this_thread::get_id();
    // Text input must be on for SDL_TEXTINPUT events, which become WM_CHAR.
    SDL_StartTextInput();
    return backend;
}

SdlWindowBackend::~SdlWindowBackend() {
    // SDL windows still registered at shutdown are destroyed before the video subsystem quits.
    for (auto& [hwnd, entry] : windows_)
        if (entry.sdl) SDL_DestroyWindow(entry.sdl);
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* SdlWindowBackend::SdlWindow(HWND window) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.sdl;
}

bool SdlWindowBackend::Minimised(HWND window) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.minimised;
}

HWND SdlWindowBackend::WindowOfId(uint32_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [hwnd, entry] : windows_)
        if (entry.sdl && SDL_GetWindowID(entry.sdl) == id) return hwnd;
    return nullptr;
}

WPARAM SdlWindowBackend::MouseKeyState() const {
    // The buttons and modifiers come from SDL's current state, not from the event being
    // translated.
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    WPARAM state = 0;
    if (buttons & SDL_BUTTON_LMASK) state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) state |= MK_MBUTTON;
    if (mod & KMOD_SHIFT) state |= MK_SHIFT;
    if (mod & KMOD_CTRL) state |= MK_CONTROL;
    return state;
}

SIZE SdlWindowBackend::ScreenSize() {
    SDL_DisplayMode mode;
    // 1024 x 768 when SDL cannot report the desktop mode.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return SIZE{1024, 768};
    return SIZE{mode.w, mode.h};
}

WindowFrameMetrics SdlWindowBackend::FrameMetrics() {
    return WindowFrameMetrics{};
}

void SdlWindowBackend::WindowCreated(HWND window, const char* title, const RECT&, const RECT& clientRect,
                                     DWORD style, DWORD) {
    // Hidden until WindowShown shows it, and created for OpenGL so the device can draw into it.
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    // WS_CAPTION covers both WS_BORDER and WS_DLGFRAME, so a window lacking either and without a
    // sizing frame, such as a plain WS_POPUP, is borderless.
    if ((style & WS_CAPTION) != WS_CAPTION && !(style & WS_THICKFRAME)) flags |= SDL_WINDOW_BORDERLESS;
    int w = clientRect.right - clientRect.left, h = clientRect.bottom - clientRect.top;
    // The client rectangle's corner becomes the SDL window's position, and an empty client area
    // still makes a 1 x 1 window.
    SDL_Window* sdl = SDL_CreateWindow(Windows1252ToUtf8(title ? title : "").c_str(), clientRect.left,
                                       clientRect.top, w > 0 ? w : 1, h > 0 ? h : 1, flags);
    std::lock_guard<std::mutex> lock(mutex_);
    // A failed SDL_CreateWindow is still recorded with a null window, so lookups give null and the
    // other calls do nothing for that window.
    windows_[window] = Entry{sdl, false};
}

void SdlWindowBackend::WindowDestroyed(HWND window) {
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(window);
        // The entry is removed and focus cleared under the lock, and the SDL window is destroyed
        // after the lock is dropped.
        if (it == windows_.end()) return;
        sdl = it->second.sdl;
        windows_.erase(it);
        if (focused_ == window) focused_ = nullptr;
    }
    if (sdl) SDL_DestroyWindow(sdl);
}

void SdlWindowBackend::WindowShown(HWND window, bool visible) {
    if (SDL_Window* sdl = SdlWindow(window)) {
        if (visible)
            SDL_ShowWindow(sdl);
        else
            SDL_HideWindow(sdl);
    }
}

bool SdlWindowBackend::KeyboardFocus(HWND* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    *window = focused_;
    return true;
}

bool SdlWindowBackend::RaiseWindow(HWND window) {
    SDL_Window* sdl = SdlWindow(window);
    if (sdl) SDL_RaiseWindow(sdl);
    return sdl != nullptr;
}

void SdlWindowBackend::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The icon resource has no image here: the desktop's default icon stays.
void SdlWindowBackend::SetWindowIcon(HWND, HICON) {}

// The window is drawn through OpenGL; the background the window class would paint is covered by the first
// frame the device presents.
void SdlWindowBackend::FillClient(HWND, const RECT&, DWORD) {}

void SdlWindowBackend::SystemCommand(HWND window, WPARAM command) {
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl) return;
    switch (command) {
    case SC_MINIMIZE:
        SDL_MinimizeWindow(sdl);
        break;
    case SC_MAXIMIZE:
        SDL_MaximizeWindow(sdl);
        break;
    case SC_RESTORE:
        SDL_RestoreWindow(sdl);
        break;
    default:
        break; // the window menu, screen saver and monitor power are the desktop's business
    }
}

// Called by PumpEvents on the event thread; every message is posted, not sent, so no window
// procedure runs inside the translation.
void SdlWindowBackend::Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND hwnd = WindowOfId(event.key.windowID);
        if (!hwnd) return;
        bool down = event.type == SDL_KEYDOWN;
        int vk = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        // Keys with no virtual-key code post nothing at all.
        if (vk == 0) return;
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // Alt, F10 and keys pressed with Alt are system keys; Alt with Ctrl is AltGr, an ordinary key.
        bool altGr = alt && (event.key.keysym.mod & KMOD_CTRL) != 0;
        // Alt+F4 is a system key and posts WM_SYSKEYDOWN, while Ctrl+Alt+Q counts as AltGr and
        // posts WM_KEYDOWN.
        bool sys = vk == VK_MENU || vk == VK_F10 || (alt && !altGr);
        UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        PostMessage(hwnd, message, WPARAM(vk),
                    KeyMessageLParam(event.key.keysym.scancode, down, event.key.repeat != 0, alt));
        // Backspace, Tab, Enter and Escape also get a WM_CHAR after their key-down, because SDL's
        // text input does not report them.
        if (down && !sys)
            if (int ch = ControlCharacter(vk)) PostMessage(hwnd, WM_CHAR, WPARAM(ch), 1);
        return;
    }
    case SDL_TEXTINPUT: {
        HWND hwnd = WindowOfId(event.text.windowID);
        if (!hwnd) return;
        // Each byte of the Windows-1252 text becomes one WM_CHAR with repeat count 1.
        for (char c : Utf8ToWindows1252(event.text.text))
            PostMessage(hwnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
        return;
    }
    case SDL_MOUSEMOTION: {
        if (HWND hwnd = WindowOfId(event.motion.windowID))
            PostMessage(hwnd, WM_MOUSEMOVE, MouseKeyState(), PointLParam(event.motion.x, event.motion.y));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND hwnd = WindowOfId(event.button.windowID);
        if (!hwnd) return;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        UINT message;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            return;
        }
        PostMessage(hwnd, message, MouseKeyState(), PointLParam(event.button.x, event.button.y));
        return;
    }
    case SDL_MOUSEWHEEL: {
        HWND hwnd = WindowOfId(event.wheel.windowID);
        if (!hwnd) return;
        int x, y;
        // WM_MOUSEWHEEL carries screen coordinates, so the position comes from the global mouse
        // state rather than the event.
        SDL_GetGlobalMouseState(&x, &y);
        // One notch is 120 units: a notch towards the user gives -120, stored as 0xFF88 in the
        // high word of wParam.
        int16_t delta = int16_t(event.wheel.y * 120);
        PostMessage(hwnd, WM_MOUSEWHEEL, (WPARAM(uint16_t(delta)) << 16) | MouseKeyState(),
                    PointLParam(x, y));
        return;
    }
    case SDL_WINDOWEVENT: {
        HWND hwnd = WindowOfId(event.window.windowID);
        if (!hwnd) return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // Focus is recorded before the messages are posted, so a handler that asks for the
            // focus window sees this one.
            std::lock_guard<std::mutex> lock(mutex_);
            focused_ = hwnd;
        }
            PostMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
            PostMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            std::lock_guard<std::mutex> lock(mutex_);
            if (focused_ == hwnd) focused_ = nullptr;
        }
            // On focus loss the order is reversed: the window is deactivated before the
            // application.
            PostMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
            PostMessage(hwnd, WM_ACTIVATEAPP, FALSE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: {
            std::lock_guard<std::mutex> lock(mutex_);
            // The minimised flag is what Minimised reports; WM_SIZE carries a zero size for a
            // minimised window.
            if (auto it = windows_.find(hwnd); it != windows_.end()) it->second.minimised = true;
        }
            PostMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (auto it = windows_.find(hwnd); it != windows_.end()) it->second.minimised = false;
            }
            RECT client;
            // The size comes from GetClientRect; maximising also posts SIZE_RESTORED, and the
            // whole client area is invalidated to be repainted.
            GetClientRect(hwnd, &client);
            PostMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        default:
            break;
        }
        return;
    }
    default:
        return;
    }
}

void SdlWindowBackend::PumpEvents() {
    // SDL's event queue belongs to the thread that started its video subsystem.
    if (std::this_thread::get_id() != eventThread_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

int SdlWindowBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    struct Button {
        int id;
        const char* label;
    };
    std::vector<Button> buttons;
    // The low four bits choose the buttons; any value not listed gets a single OK.
    switch (type & 0xF) {
    case MB_OKCANCEL:
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, "Abbrechen"}, {IDRETRY, "Wiederholen"}, {IDIGNORE, "Ignorieren"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, "Ja"}, {IDNO, "Nein"}, {IDCANCEL, "Abbrechen"}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, "Ja"}, {IDNO, "Nein"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, "Wiederholen"}, {IDCANCEL, "Abbrechen"}};
        break;
    default:
        buttons = {{IDOK, "OK"}};
        break;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The first button answers Return and the last answers Escape; a lone OK answers both.
        Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
    }
    std::string utf8Text = Windows1252ToUtf8(text ? text : "");
    std::string utf8Caption = Windows1252ToUtf8(caption ? caption : "Error");
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    // Bits 4 to 7 choose the icon; anything other than an error or warning icon shows an
    // information box.
    if ((type & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
    if ((type & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData box{kind,
                           owner ? SdlWindow(owner) : nullptr,
                           utf8Caption.c_str(),
                           utf8Text.c_str(),
                           int(data.size()),
                           data.data(),
                           nullptr};
    int chosen = 0;
    // All button ids are positive, so a failed call or a box closed without a button (id 0 or -1)
    // falls through to standard error.
    if (SDL_ShowMessageBox(&box, &chosen) == 0 && chosen > 0) return chosen;
    // No desktop to ask: the text goes to standard error and the first button is the answer.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    return buttons.front().id;
}

SdlWindowBackend* GetSdlWindowBackend() {
    // Null when the active window backend is not the SDL one.
    return dynamic_cast<SdlWindowBackend*>(&GetWindowBackend());
}
