// The per-frame input update: port assignment on the fifth poll, the message pump, the device reads, the
// port evaluation and the hand-over to the front end.
#include "race/input/InputPoll.h"

#include "QUIMCommon/NVQ/QueuedMessage.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"

#include <cstring>

namespace {

// g_StartupPolls is 0..4 before its increment, so the call that sees 4 is the fifth.
constexpr int32_t kPortAssignPoll = 4; // the start-up counter's value on the fifth poll

void AssignPorts() {
    // Port p takes slot p, so port 0 is the keyboard when it was created. Each filled port posts
    // one front-end message.
    for (int32_t p = 0; p < kInputPortCount; ++p) {
        InputDevice& d = g_InputDevices[p];
        if (!d.device) {
            InputPortDevice[p] = nullptr;
            InputPortDeviceMode[p] = 0;
            continue;
        }
        InputPortDevice[p] = &d;
        InputPortDeviceMode[p] = uint32_t(d.active.mode);
        NVQ::QueuedMessage message;
        message.primary = {2, 0, 0}; // a gamepad came up on this pad number
        message.param = 1;
        message.port = uint8_t(p + 1);
        PostFrontEndEvent(message);
    }
}

// Reads a device state, acquiring (and polling) the device once more when its input was lost.
HRESULT ReadState(IDirectInputDevice8* device, bool poll, DWORD size, void* data) {
    // On a lost or unacquired read the device is acquired and read once more, and the second
    // result is returned whatever it is.
    if (poll) device->Poll();
    HRESULT hr = device->GetDeviceState(size, data);
    if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
        device->Acquire();
        if (poll) device->Poll();
        hr = device->GetDeviceState(size, data);
    }
    return hr;
}

} // namespace

int32_t SlotOf(const InputDevice& device) {
    // Finds the slot index by pointer distance, so the device must be an element of
    // g_InputDevices.
    return int32_t(&device - g_InputDevices);
}

float JoyAxisValue(const DIJOYSTATE& state, int32_t axis) {
    const LONG axes[8] = {state.lX,  state.lY,  state.lZ,           state.lRx,
                          state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    // Maps the raw 0..65535 range to -1..1 around 32768: 0 gives -1 and 49152 gives 0.5.
    return float((double(axes[axis]) - 32768.0) / 32768.0);
}

void SetDeviceDword(IDirectInputDevice8* device, REFGUID property, DWORD value) {
    DIPROPDWORD prop{};
    prop.diph.dwSize = sizeof(DIPROPDWORD);
    prop.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    // dwObj 0 with DIPH_DEVICE sets the property for the whole device, not one object.
    prop.diph.dwObj = 0;
    prop.diph.dwHow = DIPH_DEVICE;
    prop.dwData = value;
    device->SetProperty(property, &prop.diph);
}

void ReadInputDevices() {
    if (g_MouseDevice) {
        DIMOUSESTATE mouse{};
        if (ReadState(g_MouseDevice, false, sizeof mouse, &mouse) == DI_OK) {
            // Mouse values keep their last reading when a read fails.
            g_MouseMove[0] = float(mouse.lX);
            g_MouseMove[1] = float(mouse.lY);
            g_MouseButtons = 0;
            for (int32_t b = 0; b < 4; ++b)
                if (mouse.rgbButtons[b]) g_MouseButtons |= 1u << b;
        }
    }
    for (int32_t s = 0; s < kInputSlots; ++s) {
        InputDevice& d = g_InputDevices[s];
        if (!d.device) {
            d.acquired = 0;
            continue;
        }
        HRESULT hr;
        if (!d.isJoystick) {
            // The key table is cleared before reading, so a failed read leaves no key held.
            std::memset(g_KeyState, 0, sizeof g_KeyState);
            hr = ReadState(d.device, false, sizeof g_KeyState, g_KeyState);
        } else {
            // Joysticks are polled before their state is read.
            hr = ReadState(d.device, true, sizeof(DIJOYSTATE), &g_JoyStates[s]);
        }
        // acquired reports only this frame's read.
        d.acquired = hr == DI_OK ? 1 : 0;
    }
}

void UpdateInput(bool pollOnly) {
    PadState pads[kInputPortCount] = {};
    // The joystick states are cleared every frame, so a slot whose read fails reads as an all-zero
    // state.
    std::memset(g_JoyStates, 0, sizeof g_JoyStates);

    // Counts the first five calls and assigns the ports on the fifth; later calls skip this.
    if (g_StartupPolls < kPortAssignPoll + 1) {
        if (g_StartupPolls == kPortAssignPoll) AssignPorts();
        ++g_StartupPolls;
    }

    // The key flags are cleared before the pump, which sets them again from this frame's messages.
    g_KeyPressed = 0;
    g_KeyReleased = 0;
    g_LastKeyCode = 0;
    g_LastCharCode = 0;
    g_BlockFrontEndInput = pollOnly ? 1 : 0;
    while (PumpMessages()) {
    }
    g_BlockFrontEndInput = 0;

    // A default port whose device has gone is dropped, then taken back from the preferred port if
    // that port has a device.
    if (g_DefaultPort >= 0 && (g_DefaultPort >= kInputPortCount || !InputPortDevice[g_DefaultPort]))
        g_DefaultPort = -1;
    if (g_DefaultPort < 0 && g_PreferredPort >= 0 && g_PreferredPort < kInputPortCount &&
        InputPortDevice[g_PreferredPort])
        g_DefaultPort = g_PreferredPort;

    ReadInputDevices();
    // pollOnly stops after the reads: no evaluation, pad hand-over or force feedback.
    if (pollOnly) return;

    for (int32_t p = 0; p < kInputPortCount; ++p)
        EvaluatePort(p, &pads[p]);

    PlayerControlState& first = g_PlayerControls[0];
    if (g_DefaultPort >= 0) {
        // Record 0 mirrors the default port. Without one it reads as released and disconnected,
        // while look and wheel keep their old values.
        first = g_PlayerControls[g_DefaultPort + 1];
    } else {
        first.steer = first.throttle = first.brake = 0.0f;
        first.pressed = first.changed = 0;
        first.connected = first.ffActive = 0;
    }

    uintptr_t active[kInputPortCount];
    for (int32_t p = 0; p < kInputPortCount; ++p)
        active[p] = reinterpret_cast<uintptr_t>(InputPortDevice[p]);
    PadInput::SetPadStates(active, pads);

    // Force feedback runs after evaluation on each full update.
    for (InputDevice& d : g_InputDevices)
        if (d.device) UpdateForceFeedback(d);
}
