/*
 * Peeks first so GetMessage runs only when a message waits and never blocks.
 */
#include "engine/shell/PumpMessages.h"

#include "platform/WinUser.h"

bool PumpMessages() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    GetMessage(&msg, nullptr, 0, 0);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}
