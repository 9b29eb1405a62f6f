// One port's evaluation: the analog sums of actions 00..05, the action bits of 06..12, the menu bits of
// the pad record, the dead zone and the rate limit of keyboard-like input.
#include "race/input/InputPoll.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"
#include "race/state/RaceState.h"

#include "platform/input/DInputKeys.h"

#include <cmath>

// Indexed by action minus kAnalogActionCount: action 06 sets the pause bit and action 12 the
// look-back bit.
const uint32_t kButtonActionBits[kStoredActionCount - kAnalogActionCount] = {
    kActionBitPause,    kActionBit07, kActionBitCamera, kActionBitGearUp,
    kActionBitGearDown, kActionBit11, kActionBit12};

namespace {

// Indices of the four analog sums, in the order of the outputs in EvaluatePort.
enum Sum { kSteer, kThrottle, kBrake, kLook, kSumCount };

// At 60 frames per second a step is 8/60 ≈ 0.133, so an output goes from 0 to 1 in eight frames.
constexpr float kRateLimit = 8.0f; // output change per second of frame time
// Raw axis thresholds for the menu directions: with the centre at 32768, 0x4000 is -0.5 and 0xC000
// is +0.5 of full travel.
constexpr LONG kMenuLow = 0x4000;
constexpr LONG kMenuHigh = 0xC000;

// Menu bits of buttons 0..7 and of the four directions.
constexpr uint32_t kMenuButtonBits[8] = {0x2, 0x4, 0x20, 0x40, 0x100, 0x80, 0x10, 0x8};
constexpr uint32_t kMenuUp = 0x200, kMenuDown = 0x400, kMenuLeft = 0x800, kMenuRight = 0x1000;
// The POV direction index 0..3 picks up, right, down and left, in this order.
constexpr uint32_t kMenuPovBits[4] = {kMenuUp, kMenuRight, kMenuDown, kMenuLeft};

// The axis value -1..1 of an axis binding; false for an axis number outside 0..7.
bool AxisValue(const ActionBinding& b, const DIJOYSTATE& state, float* v) {
    // Guards the eight-entry axis table of JoyAxisValue.
    if (b.index < 0 || b.index >= 8) return false;
    *v = JoyAxisValue(state, b.index);
    return true;
}

// Two axis bindings with the same device and axis number share one physical axis.
bool SameAxis(const ActionBinding& a, const ActionBinding& b) {
    return a.type == kBindingAxis && b.type == kBindingAxis && a.device == b.device && a.index == b.index;
}

// Actions a and a + 1 (steer or look pair, or the pedals) into the sums.
void AddAnalogPair(const ActionBinding* set, int32_t a, const DIJOYSTATE& state, int32_t slot, float* sums,
                   bool* digital) {
    // Pairs are 0/1 steer, 2/3 pedals and 4/5 look. When both actions of a steer or look pair
    // share one axis, each adds half the value, so the sum is the axis value once.
    const bool pedals = a == 2;
    const bool shared = SameAxis(set[a], set[a + 1]);
    for (int32_t i = a; i < a + 2; ++i) {
        const ActionBinding& b = set[i];
        const int32_t sum = pedals ? (i == 2 ? kThrottle : kBrake) : (a == 0 ? kSteer : kLook);
        if (b.type == kBindingAxis) {
            float v;
            if (!AxisValue(b, state, &v)) continue;
            // Separate pedal axes run from 1 at -1 to 0 at +1: v = -0.6 gives 0.8. A pedal axis
            // shared by both pedals is split at its centre; the positive half brakes and the
            // negative half throttles, so v = -0.6 gives throttle 0.6.
            if (!pedals)
                sums[sum] += shared ? v * 0.5f : v;
            else if (!shared)
                sums[sum] += 1.0f - (v * 0.5f + 0.5f);
            else if (i == 3 && v > 0.0f)
                sums[kBrake] += v;
            else if (i == 2 && v <= 0.0f)
                sums[kThrottle] += -v;
        } else if (b.type == kBindingButton || b.type == kBindingPov) {
            // Buttons and POV add 1 while held. The first action of a steer or look pair
            // subtracts, so left and right held together cancel.
            const float pressed = BindingHeld(b, slot) ? 1.0f : 0.0f;
            const bool negative = !pedals && i == a; // steer left and look left subtract
            sums[sum] += negative ? -pressed : pressed;
            // Marks the sum as digital, so it skips the dead zone and is rate limited.
            digital[sum] = true;
        }
    }
}

// The front end's menu bits of a joystick-class port.
uint32_t MenuBits(int32_t port, const InputDevice& d, const DIJOYSTATE& state) {
    // X beyond the thresholds gives left or right; in wheel mode Y gives no up or down.
    uint32_t bits = 0;
    if (state.lX < kMenuLow) bits |= kMenuLeft;
    if (state.lX > kMenuHigh) bits |= kMenuRight;
    if (d.active.mode != kInputModeWheel) {
        if (state.lY < kMenuLow) bits |= kMenuUp;
        if (state.lY > kMenuHigh) bits |= kMenuDown;
    }
    // In fake split screen the first fake port also takes Page Up and Page Down as up and down,
    // and the second takes numpad 9 and 3.
    if (g_FakeSplitScreen) {
        // A fake port outside 0..3 counts as unset.
        auto isFake = [port](int32_t fake) { return fake >= 0 && fake < kInputPortCount && fake == port; };
        if (isFake(g_FakePorts[0])) {
            if (g_KeyState[DIK_PRIOR]) bits |= kMenuUp;
            if (g_KeyState[DIK_NEXT]) bits |= kMenuDown;
        }
        if (isFake(g_FakePorts[1])) {
            if (g_KeyState[DIK_NUMPAD9]) bits |= kMenuUp;
            if (g_KeyState[DIK_NUMPAD3]) bits |= kMenuDown;
        }
    }
    const int32_t direction = PovDirectionStrict(state.rgdwPOV[0]);
    if (direction >= 0) bits |= kMenuPovBits[direction];
    for (int32_t b = 0; b < 8; ++b)
        if (state.rgbButtons[b]) bits |= kMenuButtonBits[b];
    return bits;
}

// Moves the output toward the value by at most the frame's step.
float RateLimited(float output, float value, bool snapOnReverse) {
    // With snapOnReverse, an output on the other side of zero from the target drops to 0 before
    // stepping: output -0.5 heading to 1 restarts from 0.
    if (snapOnReverse && ((output < 0.0f && value > 0.0f) || (output > 0.0f && value < 0.0f))) output = 0.0f;
    const float step = kRateLimit * FrameTime;
    // Within one step the target is reached exactly; otherwise the output moves one step, e.g.
    // from 0.5 toward 1 with step 0.133 it becomes 0.633.
    if (std::fabs(value - output) < step) return value;
    return value > output ? output + step : output - step;
}

} // namespace

// Values inside the dead zone become 0 and the rest is rescaled to the full range: deadZone 10
// maps 0.05 to 0, 0.55 to 0.5 and 1 to 1.
float ApplyDeadZone(float v, int32_t deadZone) {
    if (deadZone < 1) return v;
    // Capping at 99 keeps 1 - z above zero.
    if (deadZone > 99) deadZone = 99;
    const float z = float(deadZone) * 0.01f;
    if (v < 0.0f) return std::fmin(0.0f, (v + z) / (1.0f - z));
    return std::fmax(0.0f, (v - z) / (1.0f - z));
}

// Keyboard bindings read g_KeyState by key code whatever slot is passed. Own-device bindings read
// that slot's joystick state: buttons 0..31, and POV bindings test hat 0.
bool BindingHeld(const ActionBinding& b, int32_t slot) {
    if (b.type != kBindingButton && b.type != kBindingPov) return false;
    if (b.device == kBindingKeyboard) return b.index >= 0 && b.index < 256 && g_KeyState[b.index] != 0;
    if (b.device != kBindingOwnDevice || slot < 0 || slot >= kInputSlots) return false;
    const DIJOYSTATE& state = g_JoyStates[slot];
    if (b.type == kBindingButton) return b.index >= 0 && b.index < 32 && state.rgbButtons[b.index] != 0;
    return PovPointsInclusive(state.rgdwPOV[0], b.index);
}

void EvaluatePort(int32_t port, PadState* pad) {
    // Record port + 1 belongs to this port; record 0 is filled later by UpdateInput.
    PlayerControlState& r = g_PlayerControls[port + 1];
    const uint32_t previous = r.pressed;
    r.pressed = 0;
    InputDevice* d = InputPortDevice[port];
    // With no device the port reads as released, so changed holds every bit that was pressed last
    // frame.
    if (!d || !d->device) {
        r.ffActive = 0;
        r.connected = 0;
        r.changed = r.pressed ^ previous;
        return;
    }
    r.ffActive = d->ffActive;
    if (!d->acquired) { // unplugged or unreadable: lost, the rest as it was
        r.connected = 0;
        return;
    }
    r.connected = 1;
    r.wheel = d->active.mode == kInputModeWheel ? 1 : 0;
    // The pad's stamp rises on each frame the port is read.
    pad->changeStamp = ++g_PortPollCounters[port];

    const int32_t slot = SlotOf(*d);
    const DIJOYSTATE& state = g_JoyStates[slot];
    const ActionBinding* set = d->active.action;
    float sums[kSumCount] = {};
    bool digital[kSumCount] = {};
    // Analog actions come in pairs, so a steps by two.
    for (int32_t a = 0; a < kAnalogActionCount; a += 2)
        AddAnalogPair(set, a, state, slot, sums, digital);

    for (int32_t a = kAnalogActionCount; a < kStoredActionCount; ++a)
        if (BindingHeld(set[a], slot)) r.pressed |= kButtonActionBits[a - kAnalogActionCount];
    // Escape and V act on every port with an acquired device, besides its bindings.
    if (g_KeyState[DIK_ESCAPE]) r.pressed |= kActionBitPause;
    if (g_KeyState[DIK_V]) r.pressed |= kActionBitKeyV;

    // Only joystick-class devices set menu bits; a keyboard port's pad buttons stay as the caller
    // passed them.
    if (d->isJoystick) pad->buttons = MenuBits(port, *d, state);

    float* outputs[kSumCount] = {&r.steer, &r.throttle, &r.brake, &r.look};
    for (int32_t j = 0; j < kSumCount; ++j) {
        float value = sums[j];
        if (!digital[j]) value = ApplyDeadZone(value, d->active.DeadZone);
        // Analog axes in joystick or wheel mode pass unfiltered. Keyboard-mode axes and every
        // digital sum are rate limited, and only steering keeps a sign change gradual instead of
        // snapping to zero.
        if (!digital[j] && d->active.mode != kInputModeKeyboard)
            *outputs[j] = value;
        else
            *outputs[j] = RateLimited(*outputs[j], value, j != kSteer);
    }
    r.changed = r.pressed ^ previous;
}
