#pragma once
// The game window's procedure: hands every message to the front-end player and turns a few into the
// shell's globals (quit request, last key, last character).
#include "platform/WinUser.h"

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
