#pragma once
// The front end's view of the controller ports: the device mode and whether a device is assigned, read
// from the race's input port tables.
#include <cstdint>

class PadState {
public:
    // The device mode of port 0..3; 0 for any other number.
    static uint32_t Get(int32_t port);
    // Whether a device is assigned to port 0..3; false for any other number.
    static bool IsActive(int32_t port);
};
