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
