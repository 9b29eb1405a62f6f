// The controller menu's interactive binding: waits until nothing is held, then binds the first key,
// button, hat direction or moved axis to the action. It blocks the frame and polls every 50 ms.
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "race/input/InputPoll.h"

#include "engine/shell/ShellGlobals.h"
#include "platform/Time.h"
#include "platform/input/DInputKeys.h"

#include <cmath>
#include <cstring>

namespace {

constexpr DWORD kBindingPollMs = 50;
constexpr float kAxisMoveThreshold = 0.25f;

BindingPollHook g_PollHook = nullptr;
void* g_PollHookUser = nullptr;

// The slots looked at: the keyboard slot and the port's own slot, in slot order.
struct Sources {
    int32_t slots[2];
    int32_t count = 0;
};

Sources SourcesOf(int32_t port) {
    Sources s;
    const InputDevice& keyboard = g_InputDevices[0];
    if (keyboard.device && !keyboard.isJoystick) s.slots[s.count++] = 0;
    const int32_t own = int32_t(InputPortDevice[port] - g_InputDevices);
    if (s.count == 0 || own != 0) s.slots[s.count++] = own;
    return s;
}

// Sleeps, polls once; true when the program is asked to quit.
bool Poll() {
    Sleep(kBindingPollMs);
    if (g_PollHook) g_PollHook(g_PollHookUser);
    UpdateInput(true);
    return g_QuitRequested != 0;
}

bool AnythingHeld(const Sources& sources) {
    for (int32_t i = 0; i < sources.count; ++i) {
        const InputDevice& d = g_InputDevices[sources.slots[i]];
        if (!d.acquired) continue;
        if (!d.isJoystick) {
            for (uint8_t key : g_KeyState)
                if (key) return true;
            continue;
        }
        const DIJOYSTATE& state = g_JoyStates[sources.slots[i]];
        for (int32_t b = 0; b < 16; ++b)
            if (state.rgbButtons[b]) return true;
        if (!PovCentred(state.rgdwPOV[0])) return true;
    }
    return false;
}

// Waits until nothing is held; true when the program is asked to quit.
bool WaitForRelease(const Sources& sources) {
    do {
        if (Poll()) return true;
    } while (AnythingHeld(sources));
    return false;
}

// The first input of the sources, as a binding; false when there is none yet.
bool FindInput(const Sources& sources, int32_t action, const DIJOYSTATE* rest, ActionBinding* found) {
    for (int32_t i = 0; i < sources.count; ++i) {
        const int32_t slot = sources.slots[i];
        const InputDevice& d = g_InputDevices[slot];
        if (!d.acquired) continue;
        if (!d.isJoystick) {
            if (g_KeyState[DIK_ESCAPE]) {
                *found = ActionBinding{};
                found->device = kBindingKeyboard;
                return true;
            }
            for (int32_t code = 0; code < 256; ++code)
                if (g_KeyState[code]) {
                    *found = ActionBinding{kBindingButton, kBindingKeyboard, int16_t(code), {}};
                    return true;
                }
            continue;
        }
        const DIJOYSTATE& state = g_JoyStates[slot];
        for (int32_t b = 0; b < 16; ++b)
            if (state.rgbButtons[b]) {
                *found = ActionBinding{kBindingButton, kBindingOwnDevice, int16_t(b), {}};
                return true;
            }
        if (const int32_t direction = PovDirectionStrict(state.rgdwPOV[0]); direction >= 0) {
            *found = ActionBinding{kBindingPov, kBindingOwnDevice, int16_t(direction), {}};
            return true;
        }
        if (action >= kAnalogActionCount) continue;
        for (int32_t axis = 0; axis < 8; ++axis)
            if (std::fabs(JoyAxisValue(state, axis) - JoyAxisValue(rest[slot], axis)) > kAxisMoveThreshold) {
                *found = ActionBinding{kBindingAxis, kBindingOwnDevice, int16_t(axis), {}};
                return true;
            }
    }
    return false;
}

} // namespace

void SetBindingPollHook(BindingPollHook hook, void* user) {
    g_PollHook = hook;
    g_PollHookUser = user;
}

bool ConfigPortBinding(int32_t port, int32_t action) {
    if (port < 0 || port >= kInputPortCount || !InputPortDevice[port] || !InputPortDevice[port]->device ||
        action < 0 || action >= kStoredActionCount)
        return false;
    InputDevice& device = *InputPortDevice[port];
    const Sources sources = SourcesOf(port);

    if (WaitForRelease(sources)) return true;
    DIJOYSTATE rest[kInputSlots];
    std::memcpy(rest, g_JoyStates, sizeof rest);

    ActionBinding found;
    do {
        if (Poll()) return true;
    } while (!FindInput(sources, action, rest, &found));

    bool inUse = false;
    if (found.type != kBindingUnbound)
        inUse = IsBindingInUse(port, action, found.type, found.device, found.index);
    if (!inUse) device.editing.action[action] = found;
    BuildBindingNames(device, true);

    if (WaitForRelease(sources) || Poll()) return true;
    return !inUse;
}
