#pragma once
// Controller bindings: the 16 action bindings of an input device, the defaults by device class, their
// display names, the interactive binding of the controller menu, and CtrlMappings.ini, where each device's
// active bindings are kept under its instance GUID.
#include "platform/Guid.h"

#include <cstdint>
#include <string>

struct InputDevice;

// Binding types.
constexpr int16_t kBindingUnbound = -1;
constexpr int16_t kBindingButton = 0; // a key (device 0) or a button of the set's own device (device 1)
constexpr int16_t kBindingAxis = 1;
constexpr int16_t kBindingPov = 2; // a direction of POV hat 0: 0 up, 1 right, 2 down, 3 left

// Binding devices.
constexpr int16_t kBindingKeyboard = 0;
constexpr int16_t kBindingOwnDevice = 1;

// Actions: 00..05 analog (steer left, steer right, throttle, brake, look left, look right), 06..12 the
// action bits of PlayerControlState::pressed; 13..15 are kept unbound.
constexpr int32_t kActionCount = 16;
constexpr int32_t kStoredActionCount = 13;
constexpr int32_t kAnalogActionCount = 6;

struct ActionBinding {
    int16_t type = kBindingUnbound;
    int16_t device = 0;
    int16_t index = 0; // key code 0..255, button 0..15, axis 0..7 or POV direction 0..3
    char name[32] = {};
};

// The file the bindings are kept in, in the working directory.
inline constexpr const char* kControllerMappingsFile = "CtrlMappings.ini";

// Fills the active set (editing false) or the editing set (editing true) with the defaults of the
// device's class, with DeadZone 10, AutoRueck 1 and UseFF from the device's force-feedback capability.
// Scans the device's objects (objectMask, buttonCount) first.
void CreateDefaultMapping(InputDevice& device, bool editing);
// Fills the display names of the 16 bindings of the chosen set.
void BuildBindingNames(InputDevice& device, bool editing);
// Binds one action (0..12) of the port's editing set to the next input the user gives, blocking and
// polling every 50 ms; Escape unbinds it. False when that input is already bound to another action.
// True at once when the program is asked to quit while it waits.
bool ConfigPortBinding(int32_t port, int32_t action);
// Whether another action of the port's editing set has this binding (one axis may serve both actions of a
// pair: 00/01, 02/03, 04/05).
bool IsBindingInUse(int32_t port, int32_t action, int16_t type, int16_t device, int16_t index);
// Writes the port's active set to CtrlMappings.ini; only for ports 0..3 with a device. False when the
// file could not be written (a full disk): the file then holds what it held before the failed write, and
// *why (when given) the file and the reason, e.g. "CtrlMappings.ini: the disk is full".
bool SaveControllerMappings(int32_t port, std::string* why = nullptr);
// Reads the slot's active set from CtrlMappings.ini; false when the file holds no entry for the device.
bool LoadControllerMappings(int32_t slot);
// Names CtrlMappings.ini once on standard error when one of its entries lacks what every save writes, is
// named by no instance GUID (a damaged section header) or holds values out of range (MappingSettingInRange,
// MappingBindingValid), or when none of its entries is for a device attached now (the devices in the slots),
// with what the game does instead.
void ReportDamagedControllerMappings();
// The ranges of the settings read from CtrlMappings.ini: UseMode 0..2, DeadZone 0..99 (percent), AutoRueck
// and UseFF 0 or 1. A setting out of range is not taken: the device keeps its default.
bool MappingSettingInRange(const std::string& key, int32_t value);
// Whether a binding read from the file indexes something that exists: types -1..2, and for a bound type
// devices 0 and 1, key codes 0..255, buttons 0..15, axes 0..7 and POV directions 0..3. Another binding is
// read as unbound.
bool MappingBindingValid(int32_t type, int32_t device, int32_t index);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidToText(const GUID& guid);

// POV hat directions from an angle in hundredths of a degree (centred: low 16 bits 0xFFFF). In play the
// ranges are inclusive, so an exact diagonal presses both neighbours; for binding and the menu bits they are
// strict, so a diagonal gives no direction.
bool PovCentred(uint32_t angle);
bool PovPointsInclusive(uint32_t angle, int32_t direction);
int32_t PovDirectionStrict(uint32_t angle); // 0..3, or -1

// Called right before each poll of ConfigPortBinding (tools and tests change the devices' state there);
// null for none.
using BindingPollHook = void (*)(void* user);
void SetBindingPollHook(BindingPollHook hook, void* user);
