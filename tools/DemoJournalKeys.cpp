/*
 * Turns journal virtual-key presses into keyboard input for either backend. The headless keyboard
 * posts WM_KEYDOWN or WM_KEYUP to the window and also sets the headless input device's key state.
 * The SDL keyboard sets the key on a script target and flushes it after each change. Both map a
 * virtual key to a key position by searching scancodes, and JournalKeyCode exposes that mapping as
 * a key code, 0 when no position gives the key.
 */
#include "tools/DemoJournalKeys.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/SdlInputScript.h"
#include "platform/sdl/SdlKeyCodes.h"
#include "platform/sdl/SdlKeyMap.h"

#include <SDL2/SDL.h>

namespace {

// The key position of a virtual key; the first position that gives it (the main block before the keypad).
SDL_Scancode ScancodeOf(int32_t vk) {
    // Only 1 to 255 are searched; any other value maps to unknown at once.
    if (vk <= 0 || vk > 255) return SDL_SCANCODE_UNKNOWN;
    // The search runs upward from SDL_SCANCODE_A, so when several positions give the same virtual
    // key, the lowest scancode wins.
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
        PostMessage(window_, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(vk),
                    KeyMessageLParam(scancode, down, false, false));
        // A zero code means the headless device has no such key; the window message has been
        // posted regardless.
        if (const uint8_t code = KeyCodeFromScancode(scancode)) GetHeadlessInput().SetKey(code, down);
    }

private:
    HWND window_;
};

class SdlKeyboard final : public JournalKeyboard {
public:
    explicit SdlKeyboard(std::unique_ptr<SdlInputScriptTarget> target) : target_(std::move(target)) {}
    void Set(int32_t vk, bool down) override {
        if (const uint8_t code = JournalKeyCode(vk)) target_->SetKey(code, down);
        // The target is flushed even when the key had no code and nothing was set.
        target_->Flush();
    }

private:
    std::unique_ptr<SdlInputScriptTarget> target_;
};

} // namespace

uint8_t JournalKeyCode(int32_t vk) {
    const SDL_Scancode scancode = ScancodeOf(vk);
    return scancode == SDL_SCANCODE_UNKNOWN ? 0 : KeyCodeFromScancode(scancode);
}

std::unique_ptr<JournalKeyboard> MakeHeadlessJournalKeyboard(HWND window) {
    return std::make_unique<HeadlessKeyboard>(window);
}

std::unique_ptr<JournalKeyboard> MakeSdlJournalKeyboard(HWND window) {
    auto target = SdlInputScriptTarget::Create(window);
    if (!target) return nullptr;
    return std::make_unique<SdlKeyboard>(std::move(target));
}
