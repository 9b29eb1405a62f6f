#pragma once
// The pieces of the per-frame input update, each in its own file: reading the devices, evaluating a port
// into its control record and pad record, and driving a slot's force feedback.
#include "race/FrontEnd.h" // PadInput::SetPadStates
#include "race/input/PadState.h"
#include "race/input/Input.h"

// The slot a device record sits in.
int32_t SlotOf(const InputDevice& device);
// Reads the mouse and every slot's device; sets each slot's acquired flag.
void ReadInputDevices();
// Evaluates port 0..3 into its PlayerControlState and its pad record's menu bits.
void EvaluatePort(int32_t port, PadState* pad);
// Sets up, updates or tears down the slot's force-feedback effects.
void UpdateForceFeedback(InputDevice& device);
// Axis 0..7 (X, Y, Z, RX, RY, RZ, slider 0, slider 1) of a joystick state as -1..1.
float JoyAxisValue(const DIJOYSTATE& state, int32_t axis);
// Sets a device-wide DWORD property.
void SetDeviceDword(IDirectInputDevice8* device, REFGUID property, DWORD value);
// Whether the binding's key, button or POV direction is held (axis and unbound bindings: false).
bool BindingHeld(const ActionBinding& binding, int32_t slot);
