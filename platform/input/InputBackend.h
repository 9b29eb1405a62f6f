#pragma once
// The seam between the DirectInput-shaped objects and the devices behind them. Two backends: headless
// (platform/input/HeadlessInput.h, scripted devices for tests) and SDL2 (real devices, and SDL's virtual
// joysticks). Devices are named by their instance GUID, which stays the same across unplugging.
#include "platform/input/DInput.h"

#include <memory>
#include <string>
#include <vector>

enum class InputDeviceClass : uint8_t { Keyboard, Mouse, Joystick, Gamepad, Wheel, Flight, FirstPerson };

// Every class but the keyboard and the mouse reads a joystick state.
inline bool IsJoystickClass(InputDeviceClass c) {
    return c != InputDeviceClass::Keyboard && c != InputDeviceClass::Mouse;
}

// Axis bits of InputDeviceInfo::axes: X, Y, Z, RX, RY, RZ, slider 0, slider 1.
constexpr int32_t kInputAxes = 8;
constexpr int32_t kInputButtons = 32;
constexpr int32_t kInputPovs = 4;
constexpr DWORD kPovCentred = 0xFFFFFFFF;
constexpr LONG kAxisCentre = 32768;

struct InputDeviceInfo {
    InputDeviceClass deviceClass = InputDeviceClass::Joystick;
    uint8_t subtype = 0; // second byte of the device type (driving subtypes 1..5)
    std::string name;    // Windows-1252
    std::string product;
    GUID instance{};
    GUID productGuid{};
    uint8_t axes = 0;    // present axes, bit n = axis n
    int32_t buttons = 0; // 0..32
    int32_t povs = 0;    // 0..4
    bool forceFeedback = false;
    bool rumble = false;
    bool attached = true;
};

// The DirectInput device type word of a device: type in the low byte, subtype in the second.
DWORD InputDeviceType(const InputDeviceInfo& info);
// The device's enumeration record.
void FillDeviceInstance(const InputDeviceInfo& info, DIDEVICEINSTANCE* instance);

// One force-feedback effect as the backends play it.
struct InputEffectParams {
    enum class Kind : uint8_t { Constant, Sine } kind = Kind::Constant;
    LONG magnitude = 0;     // -10000..10000
    LONG direction = 0;     // only its sign counts (one axis)
    DWORD periodMicros = 0; // sine only
    DWORD gain = 10000;     // 0..10000
    DWORD durationMicros = INFINITE;
    bool operator==(const InputEffectParams&) const = default;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;

    // Every known device in enumeration order (attached ones, and on the headless backend unplugged ones
    // marked so).
    virtual std::vector<InputDeviceInfo> Devices() = 0;
    // Whether the window (null: the application) has the input focus.
    virtual bool Focused(HWND window) = 0;
    // Whether the device is plugged in.
    virtual bool Attached(const GUID& device) = 0;
    // Makes the device ready to read, reopening it when it was plugged back; false when it is not there.
    virtual bool Open(const GUID& device) = 0;
    // Latest input; false when the device is gone.
    virtual bool ReadKeyboard(const GUID& device, BYTE keys[256]) = 0;
    virtual bool ReadMouse(const GUID& device, DIMOUSESTATE* state) = 0; // motion since the last read
    virtual bool ReadJoystick(const GUID& device, DIJOYSTATE* state) = 0;
    // Brings device states up to date (SDL's joystick update).
    virtual void Update() = 0;

    // Force feedback. Effect ids are the backend's; the backend keeps an effect's parameters so that it
    // can play it again on a device that was plugged back.
    virtual bool SetAutoCenter(const GUID& device, bool on) = 0;
    virtual int32_t CreateEffect(const GUID& device, const InputEffectParams& params) = 0; // -1 on failure
    virtual bool UpdateEffect(int32_t effect, const InputEffectParams& params) = 0;
    virtual bool StartEffect(int32_t effect, DWORD iterations) = 0;
    virtual bool StopEffect(int32_t effect) = 0;
    // 1 playing, 0 stopped, -1 failed.
    virtual int32_t EffectPlaying(int32_t effect) = 0;
    // Takes the effect off the device; a later start or update plays it again.
    virtual bool UnloadEffect(int32_t effect) = 0;
    // Forgets the effect (its object was released).
    virtual void ReleaseEffect(int32_t effect) = 0;
    virtual bool Rumble(const GUID& device, float low, float high) = 0;
};

enum class InputBackendKind {
    Default,  // headless when DRAVO_HEADLESS is set or there is no display, else SDL
    Headless, // the scripted devices of platform/input/HeadlessInput.h
    Sdl,      // SDL2's keyboard, mouse, joysticks, game controllers and haptics
};

// The backend of a kind (Default resolved); null when it cannot start.
std::shared_ptr<InputBackend> CreateInputBackend(InputBackendKind kind);
// Chooses the backend for the following DirectInput8Create calls.
void InputSelectBackend(InputBackendKind kind);
// The backend DirectInput8Create would use now (Default resolved).
InputBackendKind InputActiveBackend();
