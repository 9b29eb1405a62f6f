/*
 * Turns the journal's key and gamepad steps into input for the game on the headless or the SDL
 * backend. A virtual key is first mapped to an SDL scancode by scanning SDL's key table, then to a
 * DirectInput key code. The headless keyboard posts key messages to the window and also sets the
 * same key on the headless input device. The SDL keyboard hands key codes and gamepads to an SDL
 * input script target and flushes after each change. JournalVirtualKey inverts JournalKeyCode
 * through a table built once.
 */
#include "tools/harness/DemoJournalKeys.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/SdlInputConvert.h"
#include "platform/input/SdlInputScript.h"
#include "platform/sdl/SdlKeyCodes.h"
#include "platform/sdl/SdlKeyMap.h"

#include <SDL2/SDL.h>

#include <array>

namespace {

// The name fills both the name and the product, and the gamepad gets the standard axis and button
// counts with one POV.
InputDeviceInfo Gamepad(const std::string& name) {
    InputDeviceInfo info;
    info.deviceClass = InputDeviceClass::Gamepad;
    info.name = info.product = name;
    info.axes = kGamepadAxes;
    info.buttons = kGamepadButtons;
    info.povs = 1;
    return info;
}

// The key position of a virtual key; the first position that gives it (the main block before the keypad).
SDL_Scancode ScancodeOf(int32_t vk) {
    // Values outside 1..255 cannot be virtual keys, so the scan is skipped for them.
    if (vk <= 0 || vk > 255) return SDL_SCANCODE_UNKNOWN;
    // The lowest matching scancode wins, so a key that appears in both the main block and the
    // keypad resolves to the main block.
    for (int32_t s = SDL_SCANCODE_A; s < SDL_NUM_SCANCODES; ++s) {
        const auto scancode = SDL_Scancode(s);
        if (VirtualKeyFromSdl(SDL_SCANCODE_TO_KEYCODE(scancode), scancode) == vk) return scancode;
    }
    return SDL_SCANCODE_UNKNOWN;
}

class HeadlessKeyboard final : public JournalKeyboard {
public:
    explicit HeadlessKeyboard(HWND window) : window_(window) {}
    void Set(int32_t vk, bool down) override {
        const SDL_Scancode scancode = ScancodeOf(vk);
        // The message goes through the window's queue for the menus, while the call below sets the
        // polled keyboard device directly.
        PostMessage(window_, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(vk),
                    KeyMessageLParam(scancode, down, false, false));
        // A key with no key code (0) reaches only the window messages.
        if (const uint8_t code = KeyCodeFromScancode(scancode)) GetHeadlessInput().SetKey(code, down);
    }
    bool AddGamepad(const std::string& name) override {
        GetHeadlessInput().AddDevice(Gamepad(name));
        return true;
    }

private:
    HWND window_;
};

class SdlKeyboard final : public JournalKeyboard {
public:
    explicit SdlKeyboard(std::unique_ptr<SdlInputScriptTarget> target) : target_(std::move(target)) {}
    void Set(int32_t vk, bool down) override {
        if (const uint8_t code = JournalKeyCode(vk)) target_->SetKey(code, down);
        // Each press or release is flushed on its own, so it is pushed before the next step runs.
        target_->Flush();
    }
    bool AddGamepad(const std::string& name) override {
        const bool added = target_->AddDevice(Gamepad(name));
        target_->Flush();
        return added;
    }

private:
    std::unique_ptr<SdlInputScriptTarget> target_;
};

} // namespace

uint8_t JournalKeyCode(int32_t vk) {
    const SDL_Scancode scancode = ScancodeOf(vk);
    // An unknown scancode gives 0 at once instead of going through KeyCodeFromScancode.
    return scancode == SDL_SCANCODE_UNKNOWN ? 0 : KeyCodeFromScancode(scancode);
}

int32_t JournalVirtualKey(uint8_t code) {
    // The first virtual key of each code, found once.
    static const std::array<int32_t, 256> keys = [] {
        std::array<int32_t, 256> k{};
        // Walking down from 255 lets lower virtual keys overwrite higher ones, so each code keeps
        // its smallest virtual key; every key without a code writes into slot 0.
        for (int32_t vk = 255; vk >= 1; --vk)
            k[JournalKeyCode(vk)] = vk;
        // Slot 0 is cleared because every unmapped virtual key wrote into it during the loop.
        k[0] = 0;
        return k;
    }();
    return keys[code];
}

std::unique_ptr<JournalKeyboard> MakeHeadlessJournalKeyboard(HWND window) {
    return std::make_unique<HeadlessKeyboard>(window);
}

std::unique_ptr<JournalKeyboard> MakeSdlJournalKeyboard(HWND window) {
    auto target = SdlInputScriptTarget::Create(window);
    if (!target) return nullptr;
    return std::make_unique<SdlKeyboard>(std::move(target));
}
