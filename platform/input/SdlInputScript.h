#pragma once
// Input scripts on the SDL2 backend: joystick-class devices become SDL virtual joysticks of the matching
// type (gamepads virtual game controllers, set through the inverse of the gamepad layout), and keys, mouse
// and focus become pushed SDL events for the window the script runs against. The system keyboard and mouse
// stand for the script's keyboard and mouse.
#include "platform/input/InputScript.h"

#include <memory>

struct _SDL_Joystick;

class SdlInputScriptTarget final : public InputScriptTarget {
public:
    // Null when SDL's joystick subsystem cannot start.
    static std::unique_ptr<SdlInputScriptTarget> Create(HWND window);
    ~SdlInputScriptTarget() override;

    bool AddDevice(const InputDeviceInfo& info) override;
    void SetKey(uint8_t code, bool down) override;
    void SetAxis(int32_t device, int32_t axis, LONG value) override;
    void SetButton(int32_t device, int32_t button, bool down) override;
    void SetPov(int32_t device, int32_t hat, DWORD angle) override;
    void MoveMouse(int32_t dx, int32_t dy, uint32_t buttons) override;
    void SetAttached(int32_t device, bool attached) override;
    void SetFocus(bool focused) override;
    void Flush() override;

private:
    struct Virtual {
        InputDeviceInfo info;
        DIJOYSTATE state;
        _SDL_Joystick* handle = nullptr; // null for the keyboard and mouse, and while unplugged
        bool dirty = false;
    };
    SdlInputScriptTarget(HWND window, std::shared_ptr<InputBackend> backend);
    bool Attach(Virtual& v);
    void Detach(Virtual& v);
    void Send(Virtual& v);
    Virtual* Joystick(int32_t device);
    uint32_t WindowId() const;

    std::shared_ptr<InputBackend> backend_; // keeps SDL's joystick subsystem running
    std::vector<Virtual> devices_;
    uint32_t mouseButtons_ = 0;
};

// The raw axis value of a virtual game controller's trigger axis that SDL reads back as `trigger`
// (0..32767).
int16_t SdlTriggerAxisValue(int32_t trigger);
