/*
 * Defines the port tables, every port starting with device mode 0 and no device.
 */
#include "race/input/InputPorts.h"

uint32_t InputPortDeviceMode[kInputPortCount] = {0, 0, 0, 0};
InputDevice* InputPortDevice[kInputPortCount] = {nullptr, nullptr, nullptr, nullptr};
