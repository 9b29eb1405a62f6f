// The SDL window backend on SDL's offscreen driver: SDL events pushed into its queue come out as the window
// messages the game reads.
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Leaves every message to DefWindowProc, so what the tests inspect is only what the backend posts
// to the queue.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

class SdlWindowBackendTest : public ::testing::Test {
protected:
    // The backend is installed before the class is registered and the window is created, so the
    // window belongs to the SDL backend and SdlWindow can map it. The raw pointer stays valid
    // while SetWindowBackend owns the backend, which lasts until TearDown replaces it with
    // nullptr.
    void SetUp() override {
        auto created = SdlWindowBackend::Create();
        ASSERT_NE(created, nullptr) << SDL_GetError();
        backend = created.get();
        SetWindowBackend(std::move(created));
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "SdlTestClass";
        ASSERT_NE(RegisterClass(&wc), 0);
        // The title is passed as a Windows-1252 byte (0xE4). The title test expects it in SDL as
        // UTF-8.
        window = CreateWindowEx(0, "SdlTestClass", "Fenster \xE4", WS_POPUP | WS_CAPTION, 30, 40, 320, 240,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        sdl = backend->SdlWindow(window);
        ASSERT_NE(sdl, nullptr);
        Drain(); // whatever the window's creation brought
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        UnregisterClass("SdlTestClass", nullptr);
        SetWindowBackend(nullptr);
    }
    // Drops WM_PAINT so that the tests count only input and window messages. As PumpDrainsSdlQueue
    // shows, PeekMessage also pumps SDL's own queue.
    std::vector<MSG> Drain() {
        std::vector<MSG> seen;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_PAINT) seen.push_back(msg);
        return seen;
    }
    // Builds a key event addressed to the test window and hands it straight to Translate,
    // bypassing SDL's queue. The pressed or released state follows from the event type.
    void Key(Uint32 type, SDL_Keycode key, SDL_Scancode scan, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(sdl);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scan;
        e.key.keysym.mod = mod;
        backend->Translate(e);
    }
    SdlWindowBackend* backend = nullptr;
    HWND window = nullptr;
    SDL_Window* sdl = nullptr;
};

TEST_F(SdlWindowBackendTest, WindowTakesTitleAndClientGeometry) {
    // The Windows-1252 byte 0xE4 arrives as the two-byte UTF-8 sequence C3 A4.
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Fenster \xC3\xA4");
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    RECT client;
    GetClientRect(window, &client);
    int w, h;
    SDL_GetWindowSize(sdl, &w, &h);
    // The SDL window's size matches the client area, not the outer frame that includes the
    // caption.
    EXPECT_EQ(w, client.right);
    EXPECT_EQ(h, client.bottom);
}

TEST_F(SdlWindowBackendTest, KeysBecomeKeyMessagesWithRepeatAndSystemKeys) {
    Key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 1);
    Key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    Key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_A); // a French layout's A key types q
    Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    std::vector<MSG> m = Drain();
    // Six key events give seven messages because Enter also posts a WM_CHAR.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0].message, WM_KEYDOWN);
    EXPECT_EQ(m[0].wParam, WPARAM(VK_LEFT));
    // The bits of lParam: 0 to 15 are a repeat count of 1, 16 to 23 the scan code 0x4B, bit 24
    // marks an extended key, bit 30 the previous down state and bit 31 a release. The key-up value
    // 0xC14B0001 sets both bit 30 and bit 31.
    EXPECT_EQ(uint32_t(m[0].lParam), 0x014B0001u); // extended, scan code 0x4B, not down before
    EXPECT_EQ(uint32_t(m[1].lParam), 0x414B0001u); // OS repeat: was down before
    EXPECT_EQ(m[2].message, WM_KEYUP);
    EXPECT_EQ(uint32_t(m[2].lParam), 0xC14B0001u);
    EXPECT_EQ(m[3].message, WM_SYSKEYDOWN);
    EXPECT_EQ(m[3].wParam, WPARAM(VK_F4));
    // Bit 29 is the context code, set because left Alt is held, which also turns the message into
    // WM_SYSKEYDOWN.
    EXPECT_TRUE(uint32_t(m[3].lParam) & (1u << 29));
    EXPECT_EQ(m[4].message, WM_KEYDOWN);
    // The virtual key follows the keycode (q), not the physical key position reported by the
    // scancode.
    EXPECT_EQ(m[4].wParam, WPARAM('Q'));
    EXPECT_EQ(m[5].message, WM_KEYDOWN);
    EXPECT_EQ(m[5].wParam, WPARAM(VK_RETURN));
    EXPECT_EQ(m[6].message, WM_CHAR); // Enter also types a carriage return
    EXPECT_EQ(m[6].wParam, WPARAM(0x0D));
}

TEST_F(SdlWindowBackendTest, TextBecomesWindows1252Characters) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(sdl);
    // Four characters give three messages. The euro sign maps to 0x80 in Windows-1252, while the
    // CJK character has no Windows-1252 form and produces no message.
    std::strcpy(e.text.text, "a\xC3\xA4\xE2\x82\xAC\xE4\xB8\xAD"); // a, a-umlaut, euro sign, a CJK character
    backend->Translate(e);
    std::vector<MSG> m = Drain();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].wParam, WPARAM('a'));
    EXPECT_EQ(m[1].wParam, WPARAM(0xE4));
    EXPECT_EQ(m[2].wParam, WPARAM(0x80));
    for (const MSG& msg : m)
        EXPECT_EQ(msg.message, WM_CHAR);
}

TEST_F(SdlWindowBackendTest, MouseAndWindowEventsBecomeMessages) {
    Uint32 id = SDL_GetWindowID(sdl);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = 12;
    e.motion.y = 34;
    backend->Translate(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 5;
    e.button.y = 6;
    backend->Translate(e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    backend->Translate(e);
    // Minimised state is tracked from the window events as Translate handles them, before any
    // message is drained.
    EXPECT_TRUE(backend->Minimised(window));
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    backend->Translate(e);
    EXPECT_FALSE(backend->Minimised(window));
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    backend->Translate(e);
    std::vector<MSG> m = Drain();
    // Five messages: minimise and restore each post a WM_SIZE, and wParam 1 on the first is
    // SIZE_MINIMIZED.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(m[0].lParam, MAKELPARAM(12, 34));
    EXPECT_EQ(m[1].message, WM_RBUTTONDOWN);
    EXPECT_EQ(m[1].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(m[2].message, WM_SIZE);
    EXPECT_EQ(m[2].wParam, 1u);
    EXPECT_EQ(m[3].message, WM_SIZE);
    RECT client;
    GetClientRect(window, &client);
    // After restore, lParam carries the client width and height.
    EXPECT_EQ(m[3].lParam, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    EXPECT_EQ(m[4].message, WM_CLOSE);
    EXPECT_EQ(m[4].hwnd, window);
}

TEST_F(SdlWindowBackendTest, PumpDrainsSdlQueue) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(sdl);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // Pushed into SDL's queue instead of given to Translate, so WM_CLOSE shows up only if draining
    // the message queue pumps SDL events.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<MSG> m = Drain();
    bool closed = false;
    for (const MSG& msg : m)
        closed |= msg.message == WM_CLOSE;
    EXPECT_TRUE(closed);
}

// The foreground window follows the desktop's keyboard focus, as SDL's focus events report it.
TEST_F(SdlWindowBackendTest, ForegroundFollowsKeyboardFocusEvents) {
    HWND other = CreateWindowEx(0, "SdlTestClass", "Zweites", WS_POPUP | WS_CAPTION, 0, 0, 64, 64, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Pushes a focus event for one window and drains at once, so the backend has handled it before
    // the foreground is checked.
    auto focus = [&](HWND target, Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(backend->SdlWindow(target));
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Drain();
    };
    // Both windows lose focus first, so the steps start with no foreground window.
    focus(window, SDL_WINDOWEVENT_FOCUS_LOST);
    focus(other, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    struct Step {
        HWND target;
        Uint8 event;
        HWND foreground;
    };
    const Step steps[] = {
        {window, SDL_WINDOWEVENT_FOCUS_GAINED, window}, {other, SDL_WINDOWEVENT_FOCUS_GAINED, other},
        {window, SDL_WINDOWEVENT_FOCUS_LOST, other},  // a late loss of the earlier window changes nothing
        {other, SDL_WINDOWEVENT_FOCUS_LOST, nullptr}, // another program has the keyboard
        {window, SDL_WINDOWEVENT_FOCUS_GAINED, window},
    };
    for (const Step& step : steps) {
        focus(step.target, step.event);
        EXPECT_EQ(GetForegroundWindow(), step.foreground) << int(step.event);
    }
    // Raising asks the desktop; the foreground moves only when the focus does.
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_EQ(GetForegroundWindow(), window);
    DestroyWindow(window);
    window = nullptr;
    // Destroying the foreground window leaves no foreground at all, although the other window
    // still exists.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    DestroyWindow(other);
}

TEST(SdlKeyMapTest, TranslatesKeysAndText) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scan;
        int vk;
    } cases[] = {{SDLK_a, SDL_SCANCODE_A, 'A'},
                 {SDLK_7, SDL_SCANCODE_7, '7'},
                 {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
                 {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
                 {SDLK_KP_4, SDL_SCANCODE_KP_4, VK_NUMPAD4},
                 {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
                 {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
                 {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
                 {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0}};
    // Right Shift and right Control map to the generic VK_SHIFT and VK_CONTROL, and an unknown key
    // maps to 0.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scan), c.vk) << SDL_GetScancodeName(c.scan);
}

} // namespace
