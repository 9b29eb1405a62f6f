#pragma once
// How SDL's joysticks, game controllers and haptic effects map onto this layer's devices and effects.
#include "platform/input/InputBackend.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_haptic.h>
#include <SDL2/SDL_joystick.h>

// Device class: wheels first (subtype from the axis count), then flight sticks and throttles, then game
// controllers as gamepads, everything else a joystick.
InputDeviceClass ClassFromSdl(SDL_JoystickType type, bool gameController);
// 1 or 2 axes: combined pedals (2); 3: two pedals (3); 4 or more: three pedals (4).
uint8_t WheelSubtype(int32_t axes);

// POV angle of an SDL hat value; centred (and impossible combinations) 0xFFFFFFFF.
DWORD PovFromSdlHat(uint8_t hat);
// The hat value nearest to a POV angle (for driving virtual devices).
uint8_t SdlHatFromPov(DWORD angle);

// The one gamepad layout: X/Y left stick, RX/RY right stick, Z = 32768 + left trigger - right trigger,
// buttons A B X Y, shoulders, back, start, sticks, guide as 0..10, POV 0 from the direction pad.
constexpr int32_t kGamepadButtons = 11;
constexpr uint8_t kGamepadAxes = 0x1F; // X, Y, Z, RX, RY
extern const SDL_GameControllerButton kGamepadButtonOrder[kGamepadButtons];
void GamepadToJoyState(const int16_t axes[SDL_CONTROLLER_AXIS_MAX],
                       const bool buttons[SDL_CONTROLLER_BUTTON_MAX], DIJOYSTATE* state);
// The inverse: stick and trigger values (triggers 0..32767) and buttons that read as the state.
void JoyStateToGamepad(const DIJOYSTATE& state, int32_t axes[SDL_CONTROLLER_AXIS_MAX],
                       bool buttons[SDL_CONTROLLER_BUTTON_MAX]);

// Haptic units: level = magnitude x gain x 32767 / 10000 / 10000; period in ms; cartesian direction from
// the sign of the direction; length in ms or SDL_HAPTIC_INFINITY.
int16_t SdlHapticLevel(LONG magnitude, DWORD gain);
uint16_t SdlHapticPeriod(DWORD periodMicros);
int32_t SdlHapticDirection(LONG direction);
uint32_t SdlHapticLength(DWORD durationMicros);
SDL_HapticEffect SdlHapticEffect(const InputEffectParams& params);
