#pragma once
// The objects of a device by data offset, with the names both backends give them: keys by their SDL
// position names, joystick axes, buttons and hats by number, gamepad objects by the controller's names.
#include "platform/input/InputBackend.h"

// Fills the object at a data offset of the device's format; false when the device has no such object.
bool FindInputObject(const InputDeviceInfo& info, DWORD offset, DIDEVICEOBJECTINSTANCE* object);
// The buttons, axes and hats a device reports in its capabilities.
void CountInputObjects(const InputDeviceInfo& info, DWORD* axes, DWORD* buttons, DWORD* povs);
