#pragma once
// The input backend without devices of its own: tests (and input scripts) add devices, set their states
// between polls, unplug and plug them back and set the window's focus; everything sent to force feedback,
// auto-centring and rumble is recorded. Deterministic; main thread only.
#include "platform/input/InputBackend.h"

#include <array>

class HeadlessInput final : public InputBackend {
public:
    struct Record {
        enum class Kind : uint8_t {
            AutoCenter,
            CreateEffect,
            UpdateEffect,
            StartEffect,
            StopEffect,
            UnloadEffect,
            Rumble,
            ReleaseEffect
        };
        Kind kind;
        GUID device;
        int32_t effect = -1;        // effect records
        InputEffectParams params{}; // CreateEffect, UpdateEffect
        DWORD iterations = 0;       // StartEffect
        bool on = false;            // AutoCenter
        float low = 0, high = 0;    // Rumble
    };

    // Adds a device after the others; ids left zero are derived (see AssignInputDeviceIds). Returns its
    // device number (its place in the enumeration).
    int32_t AddDevice(InputDeviceInfo info);
    int32_t DeviceCount() const { return int32_t(devices_.size()); }
    // States; values for devices, axes, buttons or hats the device does not have are ignored.
    void SetKey(uint8_t code, bool down);
    void SetAxis(int32_t device, int32_t axis, LONG value); // 0..65535
    void SetButton(int32_t device, int32_t button, bool down);
    void SetPov(int32_t device, int32_t hat, DWORD angle); // hundredths of a degree or kPovCentred
    void MoveMouse(int32_t dx, int32_t dy, uint32_t buttons);
    void SetAttached(int32_t device, bool attached);
    void SetFocus(bool focused);

    const std::vector<Record>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    // Back to no devices, nothing pressed, focused, nothing recorded.
    void Reset();

    std::vector<InputDeviceInfo> Devices() override;
    bool Focused(HWND window) override;
    bool Attached(const GUID& device) override;
    bool Open(const GUID& device) override;
    bool ReadKeyboard(const GUID& device, BYTE keys[256]) override;
    bool ReadMouse(const GUID& device, DIMOUSESTATE* state) override;
    bool ReadJoystick(const GUID& device, DIJOYSTATE* state) override;
    void Update() override {}
    bool SetAutoCenter(const GUID& device, bool on) override;
    int32_t CreateEffect(const GUID& device, const InputEffectParams& params) override;
    bool UpdateEffect(int32_t effect, const InputEffectParams& params) override;
    bool StartEffect(int32_t effect, DWORD iterations) override;
    bool StopEffect(int32_t effect) override;
    int32_t EffectPlaying(int32_t effect) override;
    bool UnloadEffect(int32_t effect) override;
    void ReleaseEffect(int32_t effect) override;
    bool Rumble(const GUID& device, float low, float high) override;

private:
    struct Device {
        InputDeviceInfo info;
        DIJOYSTATE state;
    };
    struct Effect {
        GUID device;
        bool playing = false;
        bool released = false;
    };
    Device* Find(const GUID& guid);
    Device* At(int32_t device);
    Effect* FindEffect(int32_t effect);

    std::vector<Device> devices_;
    std::vector<Effect> effects_;
    std::vector<Record> records_;
    std::array<BYTE, 256> keys_{};
    int32_t mouseX_ = 0, mouseY_ = 0;
    uint32_t mouseButtons_ = 0;
    bool focused_ = true;
};

// The one headless backend (the layer and tests share it).
HeadlessInput& GetHeadlessInput();
std::shared_ptr<InputBackend> HeadlessInputBackend();
// Gives devices without ids the ids the SDL backend would derive: the first keyboard and mouse the system
// ids, the others a product GUID hashed from their class and product name and an instance GUID from it
// and their ordinal among devices of the same product.
void AssignInputDeviceIds(std::vector<InputDeviceInfo>& devices);
// A joystick state at rest: axes centred, hats centred, buttons up.
DIJOYSTATE RestingJoyState();
