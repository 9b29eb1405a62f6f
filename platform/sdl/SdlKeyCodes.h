#pragma once
// The one table between SDL's key positions (scancodes) and DirectInput key codes, used by the keyboard
// state of the SDL input backend, by key object names in both backends and by input scripts.
#include <SDL2/SDL_scancode.h>
#include <cstdint>
#include <string>

// The key code of a scancode (any number, as events deliver it), 0 when the key has none.
uint8_t KeyCodeFromScancode(int32_t scancode);
// The scancode of a key code, SDL_SCANCODE_UNKNOWN when the table has no key for it.
SDL_Scancode ScancodeFromKeyCode(uint8_t code);
// The key's name as SDL names its position ("Left", "Left Alt", "F1", "Q"), empty for an unknown code.
std::string KeyCodeName(uint8_t code);
