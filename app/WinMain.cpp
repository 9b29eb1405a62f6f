/*
 * Starts the Windows program. It first looks for another copy in the same game folder and ends if
 * one holds the lock. It then sets up COM, a 1 ms timer period and the configuration, and
 * registers and shows the main window placed from the configuration. Messages are pumped until
 * PumpMessages returns false, GameMain runs, and the window, icon, timer period and COM are
 * released in that order. JoinCommandLine builds one command-line string from argv.
 */
#include "app/WinMain.h"

#include "engine/shell/EngineConfig.h"
#include "player/MainWndProc.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"
#include "engine/UserMessage.h"
#include "platform/Com.h"
#include "platform/SingleInstance.h"
#include "platform/Time.h"
#include "race/GameMain.h"

namespace {

constexpr DWORD kRectStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_CLIENTEDGE;
constexpr int kAppIconId = 101;

} // namespace

// Returns true only when another copy holds the lock. Acquired reports only when why is not empty,
// and Unavailable always reports; both let this copy run.
bool FindEarlierInstance() {
    std::string why;
    switch (AcquireInstanceLock(kMainWindowClass, kMainWindowTitle, &why)) {
    case InstanceLock::Acquired:
        // This copy is the only one in its folder; a refused lock folder costs only the raise request.
        if (!why.empty())
            ReportToUser("a second start in this game folder cannot bring this window to the front: %s",
                         why.c_str());
        return false;
    case InstanceLock::Unavailable:
        // The game runs all the same; the player learns that another copy would not be stopped.
        ReportToUser("cannot make sure that no other copy of the game runs in this game folder: %s; copies "
                     "running side by side here could overwrite each other's saves and replays",
                     why.c_str());
        return false;
    case InstanceLock::HeldElsewhere:
        break;
    }
    // This copy ends whether or not the raise request succeeds; only the message differs.
    if (RequestInstanceRaise(kMainWindowClass, kMainWindowTitle, &why))
        ReportToUser("the game is running already: its window is brought to the front, and this copy ends");
    else
        ReportToUser("the game is running already (its window could not be asked to come to the front: %s); "
                     "this copy ends",
                     why.c_str());
    return true;
}

void MainWindowPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    RECT rect;
    if (g_Config.Windowed && g_Config.DoCenterWindow) {
        // The client area is centred on the screen. An 800x600 client on a 1920x1080 screen starts
        // at 560,240, and AdjustWindowRectEx then moves the corner out by the frame.
        int32_t left = (GetSystemMetrics(SM_CXSCREEN) - g_Config.WinXres) / 2;
        int32_t top = (GetSystemMetrics(SM_CYSCREEN) - g_Config.WinYres) / 2;
        rect = RECT{left, top, left + g_Config.WinXres, top + g_Config.WinYres};
        AdjustWindowRectEx(&rect, kRectStyle, FALSE, kWindowExStyle);
        *x = rect.left;
        *y = rect.top;
    } else {
        // Here only the adjusted size is used. Windowed mode takes WinXres by WinYres, full screen
        // takes Xres by Yres, and the window sits at 0,0.
        rect = g_Config.Windowed ? RECT{0, 0, g_Config.WinXres, g_Config.WinYres}
                                 : RECT{0, 0, g_Config.Xres, g_Config.Yres};
        AdjustWindowRectEx(&rect, kRectStyle, FALSE, kWindowExStyle);
        *x = 0; // the top-left corner, not the adjusted one
        *y = 0;
    }
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
}

int WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int) {
    g_AppInstance = instance;
    g_CommandLine = commandLine ? commandLine : "";

    // Returning before CoInitialize and timeBeginPeriod means a second copy has nothing to undo.
    if (FindEarlierInstance()) return 0;

    CoInitialize(nullptr);
    // This is paired with timeEndPeriod(1) before returning.
    timeBeginPeriod(1);
    ReadConfigIni();
    // Settings the player wrote that do not apply are worth a line: the game may start full screen instead.
    if (!ConfigFallbackNotice().empty()) ReportToUser("%s", ConfigFallbackNotice().c_str());

    // Only windowed mode gets an arrow cursor; full screen also hides the cursor after the window
    // is shown.
    HCURSOR cursor = g_Config.Windowed ? LoadCursor(nullptr, IDC_ARROW) : nullptr;
    g_AppIcon = LoadIcon(instance, MAKEINTRESOURCE(kAppIconId));

    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = g_AppIcon;
    wc.hCursor = cursor;
    wc.lpszClassName = kMainWindowClass;
    RegisterClass(&wc);

    int32_t x, y, width, height;
    MainWindowPlacement(&x, &y, &width, &height);
    g_MainWindow = CreateWindowEx(kWindowExStyle, kMainWindowClass, kMainWindowTitle, kWindowStyle, x, y,
                                  width, height, nullptr, nullptr, instance, nullptr);
    ShowWindow(g_MainWindow, SW_SHOW);
    SetForegroundWindow(g_MainWindow);
    if (!g_Config.Windowed) ShowCursor(FALSE);

    // All the work is in PumpMessages; GameMain runs only after it returns false.
    while (PumpMessages()) {
    }

    const int status = GameMain();

    DestroyWindow(g_MainWindow);
    DestroyIcon(g_AppIcon);
    timeEndPeriod(1);
    CoUninitialize();
    return status;
}

// Skips argv[0] and joins the rest with single spaces, without re-quoting. So {"prog", "a b", "c"}
// gives "a b c", and argc 1 gives an empty string.
std::string JoinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}
