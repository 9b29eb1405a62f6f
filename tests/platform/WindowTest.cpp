/*
 * Exercises the headless window backend: registering classes and creating windows, frame sizes,
 * the message queue of each thread, default handling of close and system keys, bookkeeping for
 * cursors, icons and brushes, subclassing, and timers on the manual clock. The WindowTest fixture
 * installs a fresh backend with a 1280x1024 screen and registers "TestClass" with RecordingProc.
 * RecordingProc logs each call in g_windowCalls before default processing, so tests can read the
 * order of messages. MessageWatchdog puts a time limit on blocking GetMessage calls so a missing
 * message ends in a failure rather than a hang.
 */
#include "platform/HeadlessWindowBackend.h"
#include "platform/Time.h"
#include "platform/WinGdi.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One logged call into RecordingProc, with its arguments as received.
struct WindowCall {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// SetUp clears it, so each test sees only the calls made during that test.
std::vector<WindowCall> g_windowCalls;

// Logging comes before DefWindowProc, so messages that default processing sends back
// (WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY) appear in the log after the message that caused them.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_windowCalls.push_back(WindowCall{window, message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

// A time limit for a test's GetMessage: unless it is ended first, it posts kTimeUp to the window after the
// limit, so that a GetMessage waiting for a message that never comes returns and the test fails at once.
class MessageWatchdog {
public:
    static constexpr UINT kTimeUp = WM_APP + 0x3FF;

    explicit MessageWatchdog(HWND window, std::chrono::seconds limit = std::chrono::seconds(30))
        : thread_([this, window, limit] {
              std::unique_lock<std::mutex> lock(m_);
              if (!cv_.wait_for(lock, limit, [this] { return ended_; })) PostMessage(window, kTimeUp, 0, 0);
          }) {}
    ~MessageWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            ended_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    MessageWatchdog(const MessageWatchdog&) = delete;
    MessageWatchdog& operator=(const MessageWatchdog&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool ended_ = false;
    // Declared last because members are built in declaration order, so m_, cv_ and ended_ exist
    // before the thread starts using them.
    std::thread thread_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_windowCalls.clear();
        backend = InstallHeadlessWindowBackend();
        backend->SetScreenSize(1280, 1024);
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "TestClass";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override {
        // With a null title FindWindow returns any window of the class still alive, so the loop
        // runs until none is left.
        while (HWND w = FindWindow("TestClass", nullptr))
            DestroyWindow(w);
        UnregisterClass("TestClass", nullptr);
        MSG msg;
        // The queue is emptied without dispatching, because the class and its procedure are
        // already gone.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND Make(DWORD style = WS_POPUP | WS_CAPTION, DWORD exStyle = WS_EX_CLIENTEDGE) {
        // The class name is given in lower case, which works because class names are matched
        // without regard to case.
        return CreateWindowEx(exStyle, "testclass", "Title", style, 10, 20, 300, 200, nullptr, nullptr,
                              GetModuleHandle(nullptr), nullptr);
    }
    // Dispatches each message it removes, so RecordingProc and DefWindowProc see them in queue
    // order.
    std::vector<UINT> Drain() {
        std::vector<UINT> seen;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            seen.push_back(msg.message);
            DispatchMessage(&msg);
        }
        return seen;
    }
    // Set by SetUp to the backend installed for the current test.
    HeadlessWindowBackend* backend = nullptr;
};
using WindowThreadTest = WindowTest;

TEST_F(WindowTest, FrameSizesFollowStylesAndMetrics) {
    // The expected rectangles add up from these values. Caption plus client edge grows each side
    // by 3 + 2 = 5 and the top by a further 20, making 25. WS_OVERLAPPEDWINDOW with a menu grows
    // each side by 4 and the top by 4 + 20 + 18 = 42.
    backend->SetFrameMetrics(WindowFrameMetrics{1, 3, 4, 20, 2, 18});
    struct Case {
        DWORD style;
        BOOL menu;
        DWORD exStyle;
        RECT expected;
    } cases[] = {
        {WS_POPUP, FALSE, 0, {0, 0, 100, 50}},
        {WS_POPUP | WS_CAPTION, FALSE, WS_EX_CLIENTEDGE, {-5, -25, 105, 55}},
        {WS_POPUP | WS_BORDER, FALSE, 0, {-1, -1, 101, 51}},
        {WS_OVERLAPPEDWINDOW, TRUE, 0, {-4, -42, 104, 54}},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 100, 50};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
}

TEST_F(WindowTest, CreateShowPaintAndDestroy) {
    HWND w = Make();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(g_windowCalls.size(), 1u);
    EXPECT_EQ(g_windowCalls[0].message, WM_CREATE);
    RECT r;
    ASSERT_TRUE(GetClientRect(w, &r));
    EXPECT_EQ(r.right, 300 - 10); // default metrics: frame 3 + edge 2 per side
    EXPECT_EQ(r.bottom, 200 - 24 - 5);
    char text[8];
    // The return value counts the characters copied: 7, leaving room for the zero in a buffer of
    // 8.
    EXPECT_EQ(GetClassName(w, text, sizeof text), 7);
    EXPECT_STREQ(text, "TestCla"); // cut to the buffer
    EXPECT_EQ(FindWindow("TESTCLASS", "Title"), w);
    EXPECT_EQ(FindWindow("TestClass", "title"), nullptr); // titles compare exactly

    EXPECT_TRUE(Drain().empty()); // a hidden window is not painted
    // ShowWindow returns the earlier visibility, so FALSE first and TRUE once the window is shown.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW)); // visible now
    EXPECT_TRUE(SetForegroundWindow(w));
    EXPECT_EQ(GetForegroundWindow(), w);
    // DefWindowProc validates the window, so WM_PAINT comes once.
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_PAINT});
    // Invalidating the window again brings exactly one more WM_PAINT.
    EXPECT_TRUE(InvalidateRect(w, nullptr, FALSE));
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_PAINT});

    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_EQ(g_windowCalls.back().message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(w));
    // Destroying the foreground window leaves no foreground window, and posting to its handle
    // fails.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
}

TEST_F(WindowTest, QueueOrderFiltersPeekAndQuit) {
    HWND w = Make();
    PostMessage(w, WM_KEYDOWN, VK_LEFT, 0);
    PostMessage(w, WM_CHAR, 'a', 0);
    // WM_QUIT is posted between the other messages but is delivered only once they are gone.
    PostQuitMessage(3);
    PostMessage(w, WM_KEYUP, VK_LEFT, 0);
    // The watchdog guards the GetMessage calls below against a queue that empties too early.
    MessageWatchdog watchdog(w);
    MSG msg;
    // A filter on WM_CHAR alone finds it behind WM_KEYDOWN.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN); // not removed: still first
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, WPARAM(VK_LEFT));
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    // This call takes WM_CHAR, which is left unchecked here.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE); // WM_QUIT comes after the posted messages
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowThreadTest, PostFromAnotherThreadReachesTheWindowsThread) {
    HWND w = Make();
    MessageWatchdog watchdog(w);
    // The post comes from another thread but goes to the queue of the thread that made w, where
    // GetMessage waits for it.
    std::thread poster([w] { PostMessage(w, WM_USER + 1, 7, -2); });
    MSG msg;
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE); // waits for the post
    poster.join();
    // If the watchdog fired, the message taken is kTimeUp instead of the post.
    ASSERT_NE(msg.message, MessageWatchdog::kTimeUp) << "the post never came";
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.lParam, -2);
    DispatchMessage(&msg);
    EXPECT_EQ(g_windowCalls.back().message, WM_USER + 1);
    // A thread's own queue holds only its messages.
    std::atomic<bool> sawAny{false};
    // This thread made no window, so its own queue stays empty whether it peeks before or after
    // the post to w. TearDown drains that post later.
    std::thread other([&sawAny] {
        MSG m;
        sawAny = PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
    });
    PostMessage(w, WM_USER + 2, 0, 0);
    other.join();
    EXPECT_FALSE(sawAny.load());
}

TEST_F(WindowTest, DefaultProcessingOfCloseAndSystemKeys) {
    HWND w = Make();
    SendMessage(w, WM_SYSKEYUP, VK_MENU, 0); // Alt alone asks for the window menu
    SendMessage(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    // The backend records each WM_SYSCOMMAND that reaches default processing: SC_KEYMENU from the
    // lone Alt release, and SC_SCREENSAVE sent directly.
    EXPECT_EQ(backend->SystemCommands(), (std::vector<WPARAM>{SC_KEYMENU, SC_SCREENSAVE}));
    SendMessage(w, WM_SYSKEYDOWN, VK_F4, 0); // Alt+F4 closes, and closing destroys by default
    EXPECT_FALSE(IsWindow(w));
    std::vector<UINT> order;
    for (const WindowCall& c : g_windowCalls)
        order.push_back(c.message);
    // Alt+F4 becomes a WM_SYSCOMMAND, which becomes WM_CLOSE, which becomes WM_DESTROY, all nested
    // inside the WM_SYSKEYDOWN call.
    EXPECT_EQ(order, (std::vector<UINT>{WM_CREATE, WM_SYSKEYUP, WM_SYSCOMMAND, WM_SYSCOMMAND, WM_SYSKEYDOWN,
                                        WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowTest, CursorIconsBrushesAndMessageBox) {
    // Bring the display count to 0 whatever ran before.
    for (int count = ShowCursor(TRUE); count != 0;)
        count = ShowCursor(count > 0 ? FALSE : TRUE);
    // The cursor is hidden while the count is below 0, and hiding it twice needs showing it twice.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(backend->CursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(backend->CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(backend->CursorVisible());

    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(5)), nullptr);
    // Icons are counted relative to the start, so icons left by earlier tests do not matter.
    int32_t icons = LiveIconCount();
    HICON icon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(101));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LiveIconCount(), icons + 1);
    EXPECT_TRUE(DestroyIcon(icon));
    // A second destroy of the same icon fails and leaves the count alone.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(LiveIconCount(), icons);

    HWND w = Make();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    // RGB puts red in the low byte, so the red fill reads back as 0x0000FF.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    RECT r{1, 2, 3, 4};
    EXPECT_EQ(FillRect(dc, &r, red), 1);
    EXPECT_EQ(FillRect(dc, &r, black), 1);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(FillRect(dc, &r, red), 0); // a deleted brush paints nothing
    EndPaint(w, &ps);
    EXPECT_EQ(FillRect(dc, &r, black), 0); // nor a finished DC
    EXPECT_TRUE(DeleteObject(black));
    // Only the two fills that succeeded are recorded.
    ASSERT_EQ(backend->Fills().size(), 2u);
    EXPECT_EQ(backend->Fills()[0].colour, 0x0000FFu);
    EXPECT_EQ(backend->Fills()[1].colour, 0u);
    EXPECT_EQ(LiveBrushCount(), 0);

    // The headless message box returns without waiting for anyone: IDOK for MB_OK and IDYES for
    // MB_YESNO, and it records the text it was given.
    EXPECT_EQ(MessageBox(nullptr, "Kein Direct3D", "Fehler", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Nochmal?", "Frage", MB_YESNO), IDYES);
    ASSERT_EQ(backend->MessageBoxes().size(), 2u);
    EXPECT_EQ(backend->MessageBoxes()[0].text, "Kein Direct3D");
}

// Holds the procedure that was in place before subclassing, so SubclassProc can pass calls on to
// it.
WNDPROC g_saved = nullptr;
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return 7; // handled here, not passed on
    // Other messages go to the saved procedure with 100 added, so WM_USER + 1 returns
    // DefWindowProc's 0 plus 100.
    return CallWindowProcA(g_saved, window, message, wParam, lParam) + 100;
}

TEST_F(WindowTest, SubclassingReplacesAndChainsTheProcedure) {
    HWND w = Make();
    g_saved = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    EXPECT_EQ(g_saved, &RecordingProc);
    g_windowCalls.clear();
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 5, 6), 100);
    // WM_USER never reached RecordingProc, so only WM_USER + 1 is logged.
    ASSERT_EQ(g_windowCalls.size(), 1u);
    EXPECT_EQ(g_windowCalls[0].message, WM_USER + 1u);
    EXPECT_EQ(g_windowCalls[0].wParam, 5u);
    // Restoring hands back the subclass; bad calls change nothing.
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_saved)),
              reinterpret_cast<LONG_PTR>(&SubclassProc));
    // A null procedure, an unknown index and a null window are each refused with 0 and leave w
    // unchanged.
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(SetWindowLongPtrA(w, -21, 1), 0);
    EXPECT_EQ(SetWindowLongPtrA(nullptr, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)), 0);
    // With RecordingProc back in place, WM_USER gets DefWindowProc's 0.
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, TimersTickOnTheClockCoalesceAndStop) {
    // The manual clock starts at 5000, so timers fire only as the test advances it.
    UseManualClock(5000);
    HWND w = Make();
    HWND other = Make();
    EXPECT_EQ(SetTimer(w, 0x1234, 1000, nullptr), 0x1234u);
    // A 5 ms period is raised to 10 ms, and a timer without a window gets 0.
    EXPECT_EQ(SetTimer(other, 9, 5, nullptr), 9u); // below the minimum: 10 ms
    EXPECT_EQ(SetTimer(nullptr, 1, 100, nullptr), 0u);
    // Removes only WM_TIMER messages, so other posted messages stay in the queue.
    auto timers = [&] {
        std::vector<std::pair<HWND, WPARAM>> seen;
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            seen.emplace_back(msg.hwnd, msg.wParam);
        return seen;
    };
    using Ticks = std::vector<std::pair<HWND, WPARAM>>;
    AdvanceManualClock(9);
    EXPECT_EQ(timers(), Ticks{});
    AdvanceManualClock(1);
    EXPECT_EQ(timers(), (Ticks{{other, 9}}));
    EXPECT_TRUE(KillTimer(other, 9));
    EXPECT_FALSE(KillTimer(other, 9));
    // 10 + 989 makes 999 ms, 1 short of the 1000 ms timer, and the next ms makes it due.
    AdvanceManualClock(989);
    EXPECT_EQ(timers(), Ticks{});
    AdvanceManualClock(1);
    // Peeking without removing leaves it due; a posted message comes first.
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    // The posted WM_USER comes before the due timer. Peeking at WM_TIMER without removing it keeps
    // it due, so it is still taken once.
    ASSERT_TRUE(PeekMessage(&msg, w, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&msg, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(timers(), (Ticks{{w, 0x1234}}));
    // Three missed ticks come as one; the next is on the original beat.
    AdvanceManualClock(3500);
    EXPECT_EQ(timers(), (Ticks{{w, 0x1234}}));
    AdvanceManualClock(499);
    EXPECT_EQ(timers(), Ticks{});
    AdvanceManualClock(1);
    EXPECT_EQ(timers(), (Ticks{{w, 0x1234}}));
    // A destroyed window's timers go with it.
    DestroyWindow(w);
    // After DestroyWindow nothing fires even 5000 ms later, and killing the timer fails.
    AdvanceManualClock(5000);
    EXPECT_EQ(timers(), Ticks{});
    EXPECT_FALSE(KillTimer(w, 0x1234));
    UseRealClock();
}

} // namespace
