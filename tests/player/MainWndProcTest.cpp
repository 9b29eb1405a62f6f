/*
 * Checks how the main window procedure changes the shell globals and the headless window backend,
 * and how PumpMessages hands messages to it. The fixture creates a window through the headless
 * backend with MainWndProc as its procedure and clears the globals. The backend records the system
 * commands passed on to default processing and the fills of each paint. From these records a test
 * can show that no menu opened and that the client area was painted.
 */
#include "player/MainWndProc.h"

#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/WinGdi.h"

#include <gtest/gtest.h>

namespace {

class MainWndProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = InstallHeadlessWindowBackend();
        WNDCLASS wc{};
        wc.lpfnWndProc = MainWndProc;
        wc.lpszClassName = kMainWindowClass;
        RegisterClass(&wc);
        // 410 by 329 outer pixels with a caption and client edge leave the 400 by 300 client area
        // the paint test expects.
        window = CreateWindowEx(WS_EX_CLIENTEDGE, kMainWindowClass, kMainWindowTitle, WS_POPUP | WS_CAPTION,
                                0, 0, 410, 329, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ResetGlobals();
    }
    void TearDown() override {
        DestroyWindow(window);
        UnregisterClass(kMainWindowClass, nullptr);
        // Drains what DestroyWindow queued, so nothing reaches the next test's window procedure.
        while (PumpMessages()) {
        }
    }
    // The shell globals persist between calls; each case starts from zero so it sees only its own
    // message's effects.
    static void ResetGlobals() {
        g_QuitRequested = g_KeyPressed = g_KeyReleased = g_LastCharCode = 0;
        g_LastKeyCode = 0;
    }
    HeadlessWindowBackend* backend = nullptr;
    HWND window = nullptr;
};

TEST_F(MainWndProcTest, EffectsOfEachMessage) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LRESULT result;
        uint8_t quit, pressed, released;
        int32_t keyCode;
        uint8_t charCode;
    } cases[] = {
        {WM_CLOSE, 0, 0, 1, 0, 0, 0, 0},
        {WM_KEYDOWN, VK_LEFT, 0, 0, 1, 0, VK_LEFT, 0},
        {WM_KEYDOWN, 0x1A0, 0, 0, 1, 0, -96, 0}, // low byte only, sign-extended (VK_LSHIFT)
        {WM_KEYUP, VK_LEFT, 0, 0, 0, 1, 0, 0},
        {WM_CHAR, 0x1E4, 0, 0, 1, 0, 0, 0xE4},
        {WM_SYSCOMMAND, SC_KEYMENU, 0, 0, 0, 0, 0, 0},
        {WM_SYSCOMMAND, SC_SCREENSAVE, 1, 0, 0, 0, 0, 0},
        {WM_MOUSEMOVE, 0, 0, 0, 0, 0, 0, 0},
    };
    // Close only sets the quit flag; key down and character messages set the pressed flag, key up
    // the released flag; a character keeps wParam's low byte (0x1E4 gives 0xE4); the key menu and
    // screen saver commands are swallowed, the latter answering 1.
    for (const Case& c : cases) {
        ResetGlobals();
        EXPECT_EQ(MainWndProc(window, c.message, c.wParam, 0), c.result) << c.message;
        EXPECT_EQ(g_QuitRequested, c.quit) << c.message;
        EXPECT_EQ(g_KeyPressed, c.pressed) << c.message;
        EXPECT_EQ(g_KeyReleased, c.released) << c.message;
        EXPECT_EQ(g_LastKeyCode, c.keyCode) << c.message;
        EXPECT_EQ(g_LastCharCode, c.charCode) << c.message;
    }
    EXPECT_TRUE(IsWindow(window));                  // closing leaves the window alive
    EXPECT_TRUE(backend->SystemCommands().empty()); // no window menu, no screen saver
    // Any other system command gets the default processing.
    MainWndProc(window, WM_SYSCOMMAND, SC_KEYMENU + 1, 0);
    // The recorded command reads SC_KEYMENU, although SC_KEYMENU + 1 was sent.
    EXPECT_EQ(backend->SystemCommands(), std::vector<WPARAM>{SC_KEYMENU});
}

TEST_F(MainWndProcTest, PumpHandlesOneMessageAtATimeAndAltAloneOpensNoMenu) {
    ShowWindow(window, SW_SHOW);
    // The posted messages run in order, one per PumpMessages call, and each call returns true
    // while it handled a message.
    PostMessage(window, WM_SYSKEYUP, VK_MENU, 0); // Alt released on its own
    PostMessage(window, WM_CLOSE, 0, 0);
    PostQuitMessage(0);
    EXPECT_TRUE(PumpMessages());
    // After the first call only the Alt release has run; it opened no menu and left the quit flag
    // clear.
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_TRUE(PumpMessages()); // WM_QUIT: dispatched like any other, ends nothing
    EXPECT_TRUE(PumpMessages()); // the pending paint
    // With the queue empty, PumpMessages returns false.
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(backend->SystemCommands().empty());

    // The paint filled the whole client area black and released its brush.
    ASSERT_EQ(backend->Fills().size(), 1u);
    const HeadlessWindowBackend::Fill fill = backend->Fills()[0];
    EXPECT_EQ(fill.colour, 0u);
    EXPECT_EQ(fill.rect.right - fill.rect.left, 400);
    EXPECT_EQ(fill.rect.bottom - fill.rect.top, 300);
    // The brush count back at zero shows the paint deleted the brush it created.
    EXPECT_EQ(LiveBrushCount(), 0);
}

} // namespace
