/*
 * Maps a data offset in a device's DirectInput format to the object at that offset, giving its
 * type word and display name, and counts the objects a device reports. A keyboard has one offset
 * per key code. A mouse has three 4-byte axes and then button bytes starting at offset 12.
 * Joysticks follow the DIJOYSTATE layout of LONG axes, then hats, then button bytes. Gamepad
 * objects take the controller's names where the tables have them, and numbered names otherwise.
 */
#include "platform/input/InputObjects.h"
#include "platform/sdl/SdlKeyCodes.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kJoystickAxisNames[kInputAxes] = {"X Axis",     "Y Axis",     "Z Axis",   "X Rotation",
                                                        "Y Rotation", "Z Rotation", "Slider 1", "Slider 2"};
// A null entry means no gamepad name, and the joystick name is used instead.
constexpr const char* kGamepadAxisNames[kInputAxes] = {
    "Left Stick X", "Left Stick Y", "Triggers", "Right Stick X", "Right Stick Y", nullptr, nullptr, nullptr};
constexpr const char* kGamepadButtonNames[] = {
    "A",    "B",     "X",          "Y",           "Left Shoulder", "Right Shoulder",
    "Back", "Start", "Left Stick", "Right Stick", "Guide"};
constexpr const char* kMouseObjectNames[] = {"X Axis", "Y Axis", "Wheel"};
constexpr DWORD kMouseButtons = 4;

DWORD ObjectType(DWORD kind, DWORD instance) {
    // The instance number goes in bits 8 and up: axis 2 gives kind | 0x200.
    return kind | (instance << 8);
}

bool Fill(DIDEVICEOBJECTINSTANCE* object, DWORD offset, DWORD type, const std::string& name) {
    object->guidType = GUID{};
    object->dwOfs = offset;
    object->dwType = type;
    object->dwFlags = 0;
    // Names longer than the buffer are cut off.
    std::snprintf(object->tszName, sizeof object->tszName, "%s", name.c_str());
    return true;
}

bool FindJoystickObject(const InputDeviceInfo& info, DWORD offset, DIDEVICEOBJECTINSTANCE* object) {
    const bool pad = info.deviceClass == InputDeviceClass::Gamepad;
    if (offset < DIJOFS_POV(0)) {
        // Axes are 4-byte LONGs, so offset 8 is axis 2 (Z). Misaligned offsets and axes missing
        // from the mask fail.
        DWORD axis = offset / 4;
        if (offset % 4 != 0 || !(info.axes & (1u << axis))) return false;
        const char* name = pad ? kGamepadAxisNames[axis] : kJoystickAxisNames[axis];
        return Fill(object, offset, ObjectType(DIDFT_ABSAXIS, axis), name ? name : kJoystickAxisNames[axis]);
    }
    if (offset < DIJOFS_BUTTON(0)) {
        // Hat n sits at DIJOFS_POV(0) + 4n.
        DWORD hat = (offset - DIJOFS_POV(0)) / 4;
        if (offset % 4 != 0 || hat >= DWORD(info.povs)) return false;
        return Fill(object, offset, ObjectType(DIDFT_POV, hat),
                    pad ? "D-Pad" : "Hat " + std::to_string(hat + 1));
    }
    // Buttons are one byte each, so the distance from the first button is the button index.
    DWORD button = offset - DIJOFS_BUTTON(0);
    if (button >= DWORD(info.buttons)) return false;
    // Buttons past the name table fall back to numbered names: index 11 becomes "Button 12".
    std::string name = pad && button < std::size(kGamepadButtonNames)
                           ? kGamepadButtonNames[button]
                           : "Button " + std::to_string(button + 1);
    return Fill(object, offset, ObjectType(DIDFT_PSHBUTTON, button), name);
}

} // namespace

bool FindInputObject(const InputDeviceInfo& info, DWORD offset, DIDEVICEOBJECTINSTANCE* object) {
    switch (info.deviceClass) {
    case InputDeviceClass::Keyboard: {
        // For a keyboard the offset is the key code, and a code whose name is empty has no object.
        if (offset > 255) return false;
        std::string name = KeyCodeName(uint8_t(offset));
        return !name.empty() && Fill(object, offset, ObjectType(DIDFT_PSHBUTTON, offset), name);
    }
    case InputDeviceClass::Mouse:
        if (offset < 12) {
            if (offset % 4 != 0) return false;
            return Fill(object, offset, ObjectType(DIDFT_RELAXIS, offset / 4), kMouseObjectNames[offset / 4]);
        }
        // The subtraction is unsigned, so only offsets 12..15 pass, as buttons 0..3.
        if (offset - 12 >= kMouseButtons) return false;
        return Fill(object, offset, ObjectType(DIDFT_PSHBUTTON, offset - 12),
                    "Button " + std::to_string(offset - 12 + 1));
    default:
        return FindJoystickObject(info, offset, object);
    }
}

void CountInputObjects(const InputDeviceInfo& info, DWORD* axes, DWORD* buttons, DWORD* povs) {
    switch (info.deviceClass) {
    case InputDeviceClass::Keyboard: {
        DWORD keys = 0;
        // Keys are counted as the codes that map to a known SDL scancode.
        for (DWORD code = 0; code < 256; ++code)
            if (ScancodeFromKeyCode(uint8_t(code)) != SDL_SCANCODE_UNKNOWN) ++keys;
        *axes = 0, *buttons = keys, *povs = 0;
        return;
    }
    case InputDeviceClass::Mouse:
        *axes = 3, *buttons = kMouseButtons, *povs = 0;
        return;
    default:
        *axes = DWORD(std::popcount(info.axes));
        *buttons = DWORD(info.buttons);
        *povs = DWORD(info.povs);
        return;
    }
}
