/*
 * Translates between SDL's joystick, game-controller and haptic values and the DirectInput-style
 * structures this layer reports. Hat values and POV angles go through one eight-entry table in
 * both directions, so a direction written and a direction read land on the same angle.
 * GamepadToJoyState and JoyStateToGamepad share the button order array and the combined Z axis for
 * the triggers. The haptic helpers scale DirectInput magnitudes, gains and microsecond times into
 * SDL's units, and SdlHapticEffect builds a constant or sine effect from them.
 */
#include "platform/input/SdlInputConvert.h"
#include "platform/input/HeadlessInput.h"

#include <algorithm>

namespace {

struct HatAngle {
    uint8_t hat;
    DWORD angle;
};
// Clockwise from up in 45-degree steps, in hundredths of a degree; entry i holds angle i * 4500,
// which the index arithmetic in SdlHatFromPov relies on.
constexpr HatAngle kHats[] = {
    {SDL_HAT_UP, 0},       {SDL_HAT_RIGHTUP, 4500},   {SDL_HAT_RIGHT, 9000}, {SDL_HAT_RIGHTDOWN, 13500},
    {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
};

} // namespace

const SDL_GameControllerButton kGamepadButtonOrder[kGamepadButtons] = {SDL_CONTROLLER_BUTTON_A,
                                                                       SDL_CONTROLLER_BUTTON_B,
                                                                       SDL_CONTROLLER_BUTTON_X,
                                                                       SDL_CONTROLLER_BUTTON_Y,
                                                                       SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                                       SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                                       SDL_CONTROLLER_BUTTON_BACK,
                                                                       SDL_CONTROLLER_BUTTON_START,
                                                                       SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                                       SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                                       SDL_CONTROLLER_BUTTON_GUIDE};

InputDeviceClass ClassFromSdl(SDL_JoystickType type, bool gameController) {
    // Wheel and flight types are checked before the game-controller flag, so a wheel that SDL also
    // maps as a controller still reports as a wheel.
    if (type == SDL_JOYSTICK_TYPE_WHEEL) return InputDeviceClass::Wheel;
    if (type == SDL_JOYSTICK_TYPE_FLIGHT_STICK || type == SDL_JOYSTICK_TYPE_THROTTLE)
        return InputDeviceClass::Flight;
    return gameController ? InputDeviceClass::Gamepad : InputDeviceClass::Joystick;
}

uint8_t WheelSubtype(int32_t axes) {
    // A wheel with 5 axes reads as three pedals, one with 3 as dual pedals, and one with 0 to 2 as
    // combined pedals.
    if (axes >= 4) return DI8DEVTYPEDRIVING_THREEPEDALS;
    if (axes == 3) return DI8DEVTYPEDRIVING_DUALPEDALS;
    return DI8DEVTYPEDRIVING_COMBINEDPEDALS;
}

DWORD PovFromSdlHat(uint8_t hat) {
    // Values not in the table fall through to kPovCentred: centred (0), and opposite pairs such as
    // up plus down.
    for (const HatAngle& h : kHats)
        if (h.hat == hat) return h.angle;
    return kPovCentred;
}

uint8_t SdlHatFromPov(DWORD angle) {
    // Angles of 36000 and above, which include the centred POV value, read as centred.
    if (angle >= 36000) return SDL_HAT_CENTERED;
    // Rounds to the nearest 45-degree step, 2250 being half a step: 2249 gives index 0 (up), 2250
    // gives index 1 (right-up), and 33750..35999 give 8, which the modulo wraps back to up.
    return kHats[((angle + 2250) / 4500) % 8].hat;
}

void GamepadToJoyState(const int16_t axes[SDL_CONTROLLER_AXIS_MAX],
                       const bool buttons[SDL_CONTROLLER_BUTTON_MAX], DIJOYSTATE* state) {
    *state = RestingJoyState();
    // SDL sticks are signed; adding kAxisCentre shifts them into the unsigned DirectInput range.
    state->lX = axes[SDL_CONTROLLER_AXIS_LEFTX] + kAxisCentre;
    state->lY = axes[SDL_CONTROLLER_AXIS_LEFTY] + kAxisCentre;
    state->lRx = axes[SDL_CONTROLLER_AXIS_RIGHTX] + kAxisCentre;
    state->lRy = axes[SDL_CONTROLLER_AXIS_RIGHTY] + kAxisCentre;
    // Both triggers share Z: the left one raises it and the right one lowers it, so full left
    // alone gives 65535, and both fully pressed cancel back to the centre; the clamp keeps the sum
    // within 0..65535.
    LONG z = kAxisCentre + axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] - axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT];
    state->lZ = std::clamp<LONG>(z, 0, 65535);
    for (int i = 0; i < kGamepadButtons; ++i)
        state->rgbButtons[i] = buttons[kGamepadButtonOrder[i]] ? 0x80 : 0;
    // The four direction-pad buttons combine into one hat value; diagonal pairs match table
    // entries, while opposite pairs match none and read as centred.
    uint8_t hat = 0;
    if (buttons[SDL_CONTROLLER_BUTTON_DPAD_UP]) hat |= SDL_HAT_UP;
    if (buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]) hat |= SDL_HAT_RIGHT;
    if (buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN]) hat |= SDL_HAT_DOWN;
    if (buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT]) hat |= SDL_HAT_LEFT;
    state->rgdwPOV[0] = PovFromSdlHat(hat);
}

void JoyStateToGamepad(const DIJOYSTATE& state, int32_t axes[SDL_CONTROLLER_AXIS_MAX],
                       bool buttons[SDL_CONTROLLER_BUTTON_MAX]) {
    // Clamping before centring keeps out-of-range DirectInput values inside the signed stick
    // range.
    auto stick = [](LONG v) { return std::clamp<LONG>(v, 0, 65535) - kAxisCentre; };
    axes[SDL_CONTROLLER_AXIS_LEFTX] = stick(state.lX);
    axes[SDL_CONTROLLER_AXIS_LEFTY] = stick(state.lY);
    axes[SDL_CONTROLLER_AXIS_RIGHTX] = stick(state.lRx);
    axes[SDL_CONTROLLER_AXIS_RIGHTY] = stick(state.lRy);
    // A Z above centre becomes the left trigger and a Z below centre the right trigger, so at most
    // one of them is nonzero.
    LONG z = stick(state.lZ);
    axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = std::clamp<LONG>(z, 0, 32767);
    axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = std::clamp<LONG>(-z, 0, 32767);
    // The array is cleared first because the layout sets only its eleven buttons and the direction
    // pad, which leaves every other controller button false.
    std::fill(buttons, buttons + SDL_CONTROLLER_BUTTON_MAX, false);
    for (int i = 0; i < kGamepadButtons; ++i)
        buttons[kGamepadButtonOrder[i]] = state.rgbButtons[i] != 0;
    // A POV between steps snaps to the nearest direction, so 4000 becomes right-up and sets both
    // the up and the right buttons.
    uint8_t hat = SdlHatFromPov(state.rgdwPOV[0]);
    buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = hat & SDL_HAT_UP;
    buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = hat & SDL_HAT_RIGHT;
    buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = hat & SDL_HAT_DOWN;
    buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = hat & SDL_HAT_LEFT;
}

int16_t SdlHapticLevel(LONG magnitude, DWORD gain) {
    // Magnitude and gain are clamped to the nominal maximum before scaling. With both at the
    // maximum the level is 32767; a magnitude of -5000 at full gain gives -16383, because the
    // division truncates toward zero.
    int64_t m = std::clamp<int64_t>(magnitude, -DI_FFNOMINALMAX, DI_FFNOMINALMAX);
    int64_t g = std::min<int64_t>(gain, DI_FFNOMINALMAX);
    return int16_t(m * g * 32767 / (int64_t(DI_FFNOMINALMAX) * DI_FFNOMINALMAX));
}

uint16_t SdlHapticPeriod(DWORD periodMicros) {
    // Converts to whole milliseconds, truncated and capped at SDL's 16-bit field: 250000 gives
    // 250.
    return uint16_t(std::min<DWORD>(periodMicros / 1000, 0xFFFF));
}

int32_t SdlHapticDirection(LONG direction) {
    // Only the sign survives, as one cartesian X component; zero counts as positive.
    return direction < 0 ? -1 : 1;
}

uint32_t SdlHapticLength(DWORD durationMicros) {
    // INFINITE passes through as SDL's infinite length; other durations truncate to milliseconds,
    // so anything under 1000 microseconds gives 0.
    return durationMicros == INFINITE ? SDL_HAPTIC_INFINITY : durationMicros / 1000;
}

SDL_HapticEffect SdlHapticEffect(const InputEffectParams& params) {
    SDL_HapticEffect e{};
    SDL_HapticDirection direction{};
    direction.type = SDL_HAPTIC_CARTESIAN;
    direction.dir[0] = SdlHapticDirection(params.direction);
    // Every kind other than Constant becomes a sine periodic effect.
    if (params.kind == InputEffectParams::Kind::Constant) {
        e.type = SDL_HAPTIC_CONSTANT;
        e.constant.direction = direction;
        e.constant.length = SdlHapticLength(params.durationMicros);
        e.constant.level = SdlHapticLevel(params.magnitude, params.gain);
    } else {
        e.type = SDL_HAPTIC_SINE;
        e.periodic.direction = direction;
        e.periodic.length = SdlHapticLength(params.durationMicros);
        e.periodic.period = SdlHapticPeriod(params.periodMicros);
        e.periodic.magnitude = SdlHapticLevel(params.magnitude, params.gain);
    }
    return e;
}
