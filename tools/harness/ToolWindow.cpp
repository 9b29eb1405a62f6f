/*
 * Registers a window class, creates the game's main popup window at a given size and records that
 * size as a windowed configuration in g_Config.
 */
#include "tools/harness/ToolWindow.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"

void OpenToolWindow(const char* windowClass, WNDPROC procedure, uint32_t width, uint32_t height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = windowClass;
    RegisterClass(&wc);
    // The module handle is stored before the window is created with it.
    g_AppInstance = GetModuleHandle(nullptr);
    g_MainWindow = CreateWindowEx(0, windowClass, kMainWindowTitle, WS_POPUP, 0, 0, int(width), int(height),
                                  nullptr, nullptr, g_AppInstance, nullptr);
    g_Config.Windowed = 1;
    // Both the full-screen and window resolutions are set to the same size.
    g_Config.Xres = g_Config.WinXres = int32_t(width);
    g_Config.Yres = g_Config.WinYres = int32_t(height);
}
