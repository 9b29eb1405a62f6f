#include "player/MainWndProc.h"

#include "engine/shell/ShellGlobals.h"
#include "platform/WinGdi.h"
#include "player/QUIMPlayer.h"

namespace {

void PaintBlack(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

} // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_BlockFrontEndInput) {
        LRESULT result = 0;
        g_Player.OnWindowMessage(message, wParam, lParam, &result);
    }
    switch (message) {
    case WM_PAINT:
        PaintBlack(window);
        break;
    case WM_CLOSE:
        // The frame loop ends and the entry point destroys the window once the game has shut down.
        g_QuitRequested = 1;
        return 0;
    case WM_KEYDOWN:
        g_LastKeyCode = static_cast<int8_t>(LOBYTE(wParam));
        g_KeyPressed = 1;
        break;
    case WM_KEYUP:
        g_KeyReleased = 1;
        break;
    case WM_CHAR:
        g_LastCharCode = LOBYTE(wParam);
        g_KeyPressed = 1;
        break;
    case WM_SYSCOMMAND:
        if (wParam == SC_KEYMENU) return 0;    // Alt never opens the window menu
        if (wParam == SC_SCREENSAVE) return 1; // no screen saver while the game runs
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
