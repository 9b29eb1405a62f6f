#pragma once
// Input devices and controller ports: up to four devices in four slots (the keyboard first, joysticks after
// it), polled once a frame; each port's bindings become a PlayerControlState, the front end gets one pad
// record per port, and force-feedback wheels get their steering force and rumble.
#include "platform/input/DInput.h"
#include "race/input/ControllerMappings.h"
#include "race/input/InputPorts.h"

#include <cstdint>

constexpr int32_t kInputSlots = 4;
constexpr int32_t kMaxEnumeratedDevices = 64;

// Device modes (UseMode).
constexpr int32_t kInputModeKeyboard = 0; // keyboard and gamepad
constexpr int32_t kInputModeJoystick = 1; // joystick, flight stick, first-person controller, hand-held wheel
constexpr int32_t kInputModeWheel = 2;    // racing wheel

// One binding set: the 16 bindings with the device mode and the three settings.
struct BindingSet {
    ActionBinding action[kActionCount];
    int32_t mode = kInputModeKeyboard;
    int32_t DeadZone = 0; // percent
    uint32_t UseFF = 0;
    uint32_t AutoRueck = 0; // only stored, saved and handed to the race options
};

// One device slot; empty while device is null.
struct InputDevice {
    IDirectInputDevice8* device = nullptr; // owned
    DIDEVICEINSTANCE instance{};
    DIDEVCAPS caps{};
    uint32_t isJoystick = 0;
    uint32_t objectMask = 0; // bits 0..15 buttons, 16..23 axes X..slider 1, 24..27 POV hats
    int32_t buttonCount = 0;
    uint8_t acquired = 0; // the last poll succeeded
    BindingSet active;    // active.mode is the device's mode
    uint8_t ffCapable = 0;
    uint8_t ffActive = 0;                         // effects set up and auto-centring off
    IDirectInputEffect* constantEffect = nullptr; // owned
    IDirectInputEffect* sineEffect = nullptr;     // owned
    float steeringForce = 0.0f;                   // -1..1, written by the race every simulation step
    float sentSteeringForce = 0.0f;
    float rumbleLevel = 0.0f; // 0..1, written by the race every simulation step
    float sentRumbleLevel = 0.0f;
    BindingSet editing; // the copy the controller menu edits
};

// Action bits of PlayerControlState::pressed.
constexpr uint32_t kActionBitGearUp = 0x1;
constexpr uint32_t kActionBitGearDown = 0x2;
constexpr uint32_t kActionBitCamera = 0x4;
constexpr uint32_t kActionBit12 = 0x8;  // look back, held
constexpr uint32_t kActionBit11 = 0x10; // back onto the track, when newly pressed
constexpr uint32_t kActionBit07 = 0x80; // hand brake, held
constexpr uint32_t kActionBitKeyV = 0x800;
constexpr uint32_t kActionBitPause = 0x40000;
// The bit of each button action 06..12.
extern const uint32_t kButtonActionBits[kStoredActionCount - kAnalogActionCount];

struct PlayerControlState {
    float steer = 0.0f;    // -1 full left .. +1 full right
    float throttle = 0.0f; // 0..1
    float brake = 0.0f;    // 0..1
    float look = 0.0f;     // -1..1
    uint32_t pressed = 0;  // action bits held this frame
    uint32_t changed = 0;  // pressed XOR the previous frame's pressed
    uint8_t connected = 0; // the port has a device that was polled successfully
    uint8_t ffActive = 0;
    uint32_t wheel = 0; // 1 when the port's mode is 2
};

// Record 0 copies the default port's record; record p + 1 belongs to port p.
constexpr int32_t kControlRecords = 5;
extern PlayerControlState g_PlayerControls[kControlRecords];

// The slots.
extern InputDevice g_InputDevices[kInputSlots];

// Module state. The port table and port mode table are InputPortDevice and InputPortDeviceMode.
extern IDirectInput8* g_DirectInput;
extern DIDEVICEINSTANCE g_InputEnumList[kMaxEnumeratedDevices];
extern int32_t g_InputEnumCount;
extern int32_t g_KeyboardIndex; // enumeration index, -1 when none
extern int32_t g_MouseIndex;
extern IDirectInputDevice8* g_MouseDevice;
extern float g_MouseMove[2];    // last movement, X and Y counts
extern uint32_t g_MouseButtons; // bits 0..3
extern uint8_t g_KeyState[256]; // by DirectInput key code
extern DIJOYSTATE g_JoyStates[kInputSlots];
extern int32_t g_DefaultPort;   // -1 when none
extern int32_t g_PreferredPort; // -1 when none
extern int32_t g_StartupPolls;  // 0..5; the ports are assigned on the fifth poll
extern uint32_t g_PortPollCounters[kInputPortCount];
// Split screen on one machine: two ports also take keys of the keyboard for the menus (0-based, -1 unset).
extern uint8_t g_FakeSplitScreen;
extern int32_t g_FakePorts[2];

// Creates DirectInput, enumerates and creates the devices, assigns the slots and loads or creates each
// slot's bindings. Without DirectInput the engine has no devices.
void InitInput();
// Polls every device (pumping the window messages, which are withheld from the front end while pollOnly
// is set); without pollOnly also evaluates the ports into g_PlayerControls, hands the pad records to the
// front end and drives force feedback. Clears the shell's key flags first.
void UpdateInput(bool pollOnly);
// UpdateInput(false), once per front-end frame.
void PollInput();
// Makes an assigned port 0..3 the default and the preferred port; anything else changes nothing.
void SelectPort(int32_t port);
// Releases the mouse, every slot's device and effects, and DirectInput.
void ShutdownInput();

// Dead zone of d percent applied to v (-1..1).
float ApplyDeadZone(float v, int32_t deadZone);
