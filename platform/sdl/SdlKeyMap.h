#pragma once
// Translation of SDL's keyboard and text events into what Windows programs expect: virtual-key codes,
// scan codes in the key message's lParam, and characters as Windows-1252 bytes.
#include "platform/WinUser.h"

#include <SDL2/SDL_keyboard.h>
#include <string>

// The virtual-key code of a key (letters and digits by the layout's keycode, the rest by position); 0 for
// keys Windows has no code for.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);
// lParam of WM_KEYDOWN/WM_KEYUP: repeat count 1, PC scan code, extended-key, Alt-context, previous-state
// and transition bits.
LPARAM KeyMessageLParam(SDL_Scancode scancode, bool down, bool repeat, bool altDown);
// Windows-1252 bytes of UTF-8 text; characters the code page cannot show are dropped.
std::string Utf8ToWindows1252(const char* text);
// UTF-8 of Windows-1252 bytes (window titles, message boxes).
std::string Windows1252ToUtf8(const char* text);
