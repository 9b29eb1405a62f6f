#pragma once
// The input port tables: per controller port 0 to 3 the device mode of the assigned input device and the
// assigned device itself, 0 and null while no device is assigned. The input start-up and the per-frame
// input update write them; the front end reads them through its pad states.
#include <cstdint>

struct InputDevice;

constexpr int32_t kInputPortCount = 4;

extern uint32_t InputPortDeviceMode[kInputPortCount];
extern InputDevice* InputPortDevice[kInputPortCount];
