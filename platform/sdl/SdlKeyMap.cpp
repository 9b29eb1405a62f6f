/*
 * Maps SDL key events to Windows virtual-key codes and to WM_KEYDOWN/WM_KEYUP lParam values. Keys
 * other than letters and digits are found in kScanKeys by SDL scancode, which gives both the
 * virtual-key code and the PC set 1 scan code. Letters and digits get their virtual-key codes from
 * the layout's keycode when it is one, and their scan codes from the position table in
 * LetterDigitScan.
 */
#include "platform/sdl/SdlKeyMap.h"

#include <cstdint>

namespace {

struct ScanEntry {
    SDL_Scancode scancode;
    int vk;
    // A high byte of 0xE0 marks an extended key; KeyMessageLParam turns it into the extended-key
    // bit.
    uint16_t pcScan; // set 1 make code; 0xE0xx for extended keys
};

// Keys recognised by position.
constexpr ScanEntry kScanKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A},
    {SDL_SCANCODE_F1, VK_F1, 0x3B},
    {SDL_SCANCODE_F2, VK_F2, 0x3C},
    {SDL_SCANCODE_F3, VK_F3, 0x3D},
    {SDL_SCANCODE_F4, VK_F4, 0x3E},
    {SDL_SCANCODE_F5, VK_F5, 0x3F},
    {SDL_SCANCODE_F6, VK_F6, 0x40},
    {SDL_SCANCODE_F7, VK_F7, 0x41},
    {SDL_SCANCODE_F8, VK_F8, 0x42},
    {SDL_SCANCODE_F9, VK_F9, 0x43},
    {SDL_SCANCODE_F10, VK_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56},
    {SDL_SCANCODE_F11, VK_F11, 0x57},
    {SDL_SCANCODE_F12, VK_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0xE01C},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0xE01D},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0xE035},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0xE037},
    {SDL_SCANCODE_RALT, VK_MENU, 0xE038},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45},
    {SDL_SCANCODE_HOME, VK_HOME, 0xE047},
    {SDL_SCANCODE_UP, VK_UP, 0xE048},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0xE049},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0xE04B},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0xE04D},
    {SDL_SCANCODE_END, VK_END, 0xE04F},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0xE050},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0xE051},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0xE052},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0xE053},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0xE05B},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0xE05C},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0xE05D},
};

// Set 1 make codes of the letter and digit positions.
uint16_t LetterDigitScan(SDL_Scancode s) {
    // Indexed by the letter's offset from SDL_SCANCODE_A, in SDL's A to Z order.
    static constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return letters[s - SDL_SCANCODE_A];
    // SDL numbers the digit row 1 to 9 and then 0, which matches make codes 0x02 to 0x0B: the 0
    // key gets 0x02 + 9 = 0x0B.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return uint16_t(0x02 + (s - SDL_SCANCODE_1));
    return 0;
}

const ScanEntry* FindScan(SDL_Scancode s) {
    // A linear search that returns the first entry with this scancode, null when there is none.
    for (const ScanEntry& e : kScanKeys)
        if (e.scancode == s) return &e;
    return nullptr;
}

} // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    // Letters and digits follow the layout's keycode, so the virtual-key code names the character
    // printed on the key; lower-case keycodes become the upper-case codes Windows uses.
    if (key >= 'a' && key <= 'z') return int(key - 'a' + 'A');
    if (key >= '0' && key <= '9') return int(key);
    // When the keycode is not a Latin letter or digit, the key's position decides instead.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    const ScanEntry* e = FindScan(scancode);
    return e ? e->vk : 0;
}

LPARAM KeyMessageLParam(SDL_Scancode scancode, bool down, bool repeat, bool altDown) {
    uint32_t scan = LetterDigitScan(scancode);
    // A table entry overrides the letter and digit scan code; keys in neither give scan code 0.
    if (const ScanEntry* e = FindScan(scancode)) scan = e->pcScan;
    uint32_t value = 1; // repeat count
    // Bits 16 to 23 take the scan code's low byte, and any high byte sets the extended bit 24:
    // right Ctrl, 0xE01D, gives 0x1D << 16 | 1 << 24.
    value |= (scan & 0xFF) << 16;
    if (scan & 0xFF00) value |= 1u << 24; // extended key
    if (altDown) value |= 1u << 29;
    // Releasing Escape gives 1 | 0x01 << 16 | 1 << 30 | 1 << 31 = 0xC0010001.
    if (!down || repeat) value |= 1u << 30; // key was down before
    if (!down) value |= 1u << 31;           // being released
    // The int32_t cast makes bit 31 a sign bit, so a 64-bit LPARAM is sign-extended as on Windows.
    return LPARAM(int32_t(value));
}
