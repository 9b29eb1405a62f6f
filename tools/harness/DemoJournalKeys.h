#pragma once
// The keyboard of `dravo-tool demo journal`: a virtual key pressed or released reaches the window's key
// messages (the menus) and the keyboard device the race polls, on the headless or the SDL backends. It also
// plugs in the journal's gamepads before the game starts.
#include "platform/WinUser.h"

#include <cstdint>
#include <memory>
#include <string>

class JournalKeyboard {
public:
    virtual ~JournalKeyboard() = default;
    virtual void Set(int32_t vk, bool down) = 0;
    // A gamepad at rest after the devices there are; false when the backend refuses it.
    virtual bool AddGamepad(const std::string& name) = 0;
};

// The DirectInput key code of a virtual key as a standard keyboard places it; 0 for none.
uint8_t JournalKeyCode(int32_t vk);
// The virtual key that JournalKeyCode turns into the key code; 0 for none.
int32_t JournalVirtualKey(uint8_t code);
// Posts the key messages to the window and sets the headless input's keyboard (which must hold one).
std::unique_ptr<JournalKeyboard> MakeHeadlessJournalKeyboard(HWND window);
// Pushes SDL key events for the window; null when SDL's input cannot start.
std::unique_ptr<JournalKeyboard> MakeSdlJournalKeyboard(HWND window);
