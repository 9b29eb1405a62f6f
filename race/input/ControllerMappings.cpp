// Default bindings by device class, binding names, the in-use test, GUID texts and POV directions.
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"

#include "engine/EngineDebugPrint.h"

#include <cstdio>
#include <cstring>

namespace {

// One row of a default table holds the same type, device and index as ActionBinding, without the
// name, so the tables can be constexpr.
struct DefaultBinding {
    int16_t type, device, index;
};
// U leaves an action unbound. Each table ends with three U entries, one for each of actions
// 13..15.
constexpr DefaultBinding U{kBindingUnbound, 0, 0};
constexpr DefaultBinding Key(int16_t code) {
    return {kBindingButton, kBindingKeyboard, code};
}
constexpr DefaultBinding Button(int16_t n) {
    return {kBindingButton, kBindingOwnDevice, n};
}
constexpr DefaultBinding Axis(int16_t n) {
    return {kBindingAxis, kBindingOwnDevice, n};
}

using DefaultTable = DefaultBinding[kActionCount];
// Each table holds kActionCount rows in action order. Every stored action of the keyboard table is
// a key.
constexpr DefaultTable kKeyboardTable = {Key(0xCB), Key(0xCD), Key(0xC8), Key(0xD0), Key(0x10), Key(0x11),
                                         Key(0x19), Key(0x38), Key(0x3B), Key(0x2A), Key(0x1D), Key(0x13),
                                         Key(0x39), U,         U,         U};
// Both steering actions share axis 0, and throttle and brake are buttons 0 and 1. Look left and
// look right are unbound, and actions 6, 7, 8, 11 and 12 keep the same keys as the keyboard table.
constexpr DefaultTable kJoystickTable = {Axis(0),   Axis(0),   Button(0), Button(1), U,         U,
                                         Key(0x19), Key(0x38), Key(0x3B), Button(2), Button(3), Key(0x13),
                                         Key(0x39), U,         U,         U};
// A one-pedal wheel puts throttle and brake on the same axis 1, while the pedals table gives brake
// axis 2. These axis numbers are ordinal, and RemapWheelAxes turns them into real axes.
constexpr DefaultTable kWheelOnePedalTable = {
    Axis(0),   Axis(0),   Axis(1),   Axis(1),   U,         U, Key(0x19), Key(0x38),
    Key(0x3B), Button(0), Button(1), Key(0x13), Key(0x39), U, U,         U};
constexpr DefaultTable kWheelPedalsTable = {Axis(0),   Axis(0),   Axis(1),   Axis(2),   U,         U,
                                            Key(0x19), Key(0x38), Key(0x3B), Button(0), Button(1), Key(0x13),
                                            Key(0x39), U,         U,         U};

// objectMask holds buttons in bits 0..15, axes in bits 16..23 and POV hats in bits 24..27.
constexpr uint32_t kAxisMaskShift = 16;
// Indexed by POV direction 0..3, it gives the sign placed before a hat binding's name.
constexpr char kPovSigns[] = "^>v<";

BindingSet& SetOf(InputDevice& device, bool editing) {
    return editing ? device.editing : device.active;
}

// Which buttons 0..15, axes and POV hats the device reports.
void ScanObjects(InputDevice& d) {
    d.objectMask = 0;
    d.buttonCount = 0;
    DIDEVICEOBJECTINSTANCE object{};
    object.dwSize = sizeof object;
    // A successful GetObjectInfo at an offset means the device has that object. Each button is
    // probed on its own, so gaps are counted right: buttons 0, 1 and 3 give mask 0b1011 and count
    // 3.
    for (int32_t n = 0; n < 16; ++n) {
        if (SUCCEEDED(d.device->GetObjectInfo(&object, DIJOFS_BUTTON(n), DIPH_BYOFFSET))) {
            d.objectMask |= 1u << n;
            ++d.buttonCount;
        }
    }
    // Offsets 0..28 are the eight axis LONGs of DIJOYSTATE and 32..44 its four POV DWORDs, so
    // object k sets bit 16+k.
    for (int32_t k = 0; k < 12; ++k) // eight axes, then four hats
        if (SUCCEEDED(d.device->GetObjectInfo(&object, DWORD(4 * k), DIPH_BYOFFSET)))
            d.objectMask |= 1u << (kAxisMaskShift + k);
    EngineDebugPrint("Number of buttons: %i\n", d.buttonCount);
}

// The wheels' axis n means the n-th axis the device has.
void RemapWheelAxes(const InputDevice& d, DefaultBinding* table) {
    // Only rows 0..3 (steering, throttle and brake) are rewritten; the later rows stay as the
    // table gives them.
    for (int32_t a = 0; a < 4; ++a) {
        DefaultBinding& b = table[a];
        if (b.type != kBindingAxis && b.type != kBindingPov) continue;
        int32_t seen = 0, axis = -1;
        // The loop walks the present axes in order until it reaches the index-th one. With axes 0,
        // 2 and 5 present, index 1 maps to axis 2. When fewer than index+1 axes are present, the
        // action becomes unbound.
        for (int32_t bit = 0; bit < 8 && axis < 0; ++bit)
            if ((d.objectMask >> (kAxisMaskShift + bit)) & 1u) {
                if (seen == b.index) axis = bit;
                ++seen;
            }
        b = axis < 0 ? U : DefaultBinding{b.type, b.device, int16_t(axis)};
    }
}

// The default table and mode of a joystick-class device.
const DefaultBinding* JoystickDefaults(const InputDevice& d, int32_t* mode) {
    const DWORD type = d.instance.dwDevType;
    *mode = kInputModeJoystick;
    // Gamepads get kInputModeKeyboard, and wheels with a known pedal subtype get kInputModeWheel.
    // Every other class keeps kInputModeJoystick and uses kJoystickTable.
    switch (GET_DIDEVICE_TYPE(type)) {
    case DI8DEVTYPE_GAMEPAD:
        EngineDebugPrint("Is a gamepad\n");
        *mode = kInputModeKeyboard;
        return kJoystickTable;
    case DI8DEVTYPE_DRIVING:
        EngineDebugPrint("Is Racingwheel -> ");
        switch (GET_DIDEVICE_SUBTYPE(type)) {
        case DI8DEVTYPEDRIVING_LIMITED:
        case DI8DEVTYPEDRIVING_COMBINEDPEDALS:
            EngineDebugPrint("simple old style\n");
            *mode = kInputModeWheel;
            return kWheelOnePedalTable;
        case DI8DEVTYPEDRIVING_DUALPEDALS:
        case DI8DEVTYPEDRIVING_THREEPEDALS:
            EngineDebugPrint(GET_DIDEVICE_SUBTYPE(type) == DI8DEVTYPEDRIVING_DUALPEDALS
                                 ? "2 seperate pedals\n"
                                 : "3 seperate pedals\n");
            *mode = kInputModeWheel;
            return kWheelPedalsTable;
        default: // hand-held, and subtypes no driver reports
            EngineDebugPrint("handheld\n");
            return kJoystickTable;
        }
    case DI8DEVTYPE_FLIGHT:
        EngineDebugPrint("Is Flightstick\n");
        return kJoystickTable;
    case DI8DEVTYPE_1STPERSON:
        EngineDebugPrint("Is 1st Person controller\n");
        return kJoystickTable;
    default:
        EngineDebugPrint("Is some kind of joystick\n");
        return kJoystickTable;
    }
}

} // namespace

void CreateDefaultMapping(InputDevice& device, bool editing) {
    EngineDebugPrint("Create defaults for: %s\n", device.instance.tszInstanceName);
    BindingSet& set = SetOf(device, editing);
    set.DeadZone = 10;
    set.AutoRueck = 1;
    set.UseFF = device.ffCapable ? 1 : 0;
    DefaultBinding table[kActionCount];
    int32_t mode = kInputModeKeyboard;
    if (!device.isJoystick) {
        std::memcpy(table, kKeyboardTable, sizeof table);
    } else {
        // The scan calls GetObjectInfo on device.device, so it is skipped when there is no
        // DirectInput interface.
        if (device.device) ScanObjects(device);
        // The table is copied into a local so RemapWheelAxes can rewrite wheel rows without
        // touching the constexpr tables every device shares.
        std::memcpy(table, JoystickDefaults(device, &mode), sizeof table);
        if (mode == kInputModeWheel) RemapWheelAxes(device, table);
    }
    for (int32_t a = 0; a < kActionCount; ++a) {
        // Names are left empty here and filled by BuildBindingNames below, for the same set.
        set.action[a] = ActionBinding{table[a].type, table[a].device, table[a].index, {}};
    }
    set.mode = mode;
    BuildBindingNames(device, editing);
}

void BuildBindingNames(InputDevice& device, bool editing) {
    EngineDebugPrint("----- NAMES -----\n");
    for (ActionBinding& b : SetOf(device, editing).action) {
        if (b.type == kBindingUnbound) {
            std::snprintf(b.name, sizeof b.name, "---");
            EngineDebugPrint("%s\n", b.name);
            continue;
        }
        IDirectInputDevice8* target = device.device;
        DWORD offset = 0;
        // Keyboard bindings, and every binding of a device that is not a joystick, are named
        // through slot 0 with the key code as the offset. If slot 0 is a joystick, target is null
        // and the fallback name is used.
        if (b.device == kBindingKeyboard || !device.isJoystick) {
            // Keys are named by the keyboard, which is slot 0 when there is one.
            target = g_InputDevices[0].isJoystick ? nullptr : g_InputDevices[0].device;
            offset = DWORD(int32_t(b.index));
        } else if (b.type == kBindingButton) {
            offset = DIJOFS_BUTTON(b.index);
        } else if (b.type == kBindingAxis) {
            offset = DWORD(4 * int32_t(b.index));
        } else {
            offset = DIJOFS_POV(0);
        }
        DIDEVICEOBJECTINSTANCE object{};
        object.dwSize = sizeof object;
        // POV directions outside 0..3 are rejected before they index kPovSigns, and no negative
        // index reaches GetObjectInfo.
        const bool povOk = b.type != kBindingPov || (b.index >= 0 && b.index < 4);
        if (target && povOk && b.index >= 0 &&
            SUCCEEDED(target->GetObjectInfo(&object, offset, DIPH_BYOFFSET))) {
            // The 32-byte name holds the sign and a space plus at most 29 characters, or at most
            // 31 characters, always with room for the terminator.
            if (b.type == kBindingPov)
                std::snprintf(b.name, sizeof b.name, "%c %.29s", kPovSigns[b.index], object.tszName);
            else
                std::snprintf(b.name, sizeof b.name, "%.31s", object.tszName);
        } else {
            // When the object cannot be named, the type and index are shown instead. For example,
            // type 1 with index 3 gives "?1#$03?".
            std::snprintf(b.name, sizeof b.name, "?%01d#$%02x?", int(b.type), unsigned(b.index));
        }
        EngineDebugPrint("%s\n", b.name);
    }
}

bool IsBindingInUse(int32_t port, int32_t action, int16_t type, int16_t device, int16_t index) {
    if (port < 0 || port >= kInputPortCount || !InputPortDevice[port]) return false;
    // Only the editing set is searched, since ConfigPortBinding writes its result there.
    const ActionBinding* set = InputPortDevice[port]->editing.action;
    for (int32_t a = 0; a < kActionCount; ++a) {
        if (a == action) continue;
        // Only axis bindings get this pass. Binding brake (3) to a button that throttle (2)
        // already has still counts as in use.
        if (type == kBindingAxis && a == (action ^ 1)) continue; // one axis serves both actions of a pair
        if (set[a].type == type && set[a].device == device && set[a].index == index) return true;
    }
    return false;
}

std::string GuidToText(const GUID& g) {
    char text[40];
    // Data4 is printed as 2 then 6 bytes. The 38 characters plus the terminator fit in text[40].
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

bool PovCentred(uint32_t angle) {
    // Only the low word is tested, so any angle whose low 16 bits are 0xFFFF reads as centred.
    return (angle & 0xFFFF) == 0xFFFF;
}

// Neighbours share their bounds: angle 4500 points both up (0) and right (1).
bool PovPointsInclusive(uint32_t angle, int32_t direction) {
    if (PovCentred(angle)) return false;
    switch (direction) {
    case 0:
        return angle <= 4500 || angle >= 31500;
    case 1:
        return angle >= 4500 && angle <= 13500;
    case 2:
        return angle >= 13500 && angle <= 22500;
    case 3:
        return angle >= 22500 && angle <= 31500;
    default:
        return false;
    }
}

// Exact diagonals 4500, 13500, 22500 and 31500 pass no test and give -1, so FindInput never binds
// a diagonal. Angle 9000 gives 1, and angle 0 gives 0.
int32_t PovDirectionStrict(uint32_t angle) {
    if (PovCentred(angle)) return -1;
    if (angle < 4500 || angle > 31500) return 0;
    if (angle > 4500 && angle < 13500) return 1;
    if (angle > 13500 && angle < 22500) return 2;
    if (angle > 22500 && angle < 31500) return 3;
    return -1;
}
