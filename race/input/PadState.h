#pragma once
// One pad's record as the input poll delivers it to the front end's menu navigation (PadInput).
#include <cstdint>

struct PadState {
    // The device mode of port 0..3; 0 for any other number.
    static uint32_t Get(int32_t port);
    // Whether a device is assigned to port 0..3; false for any other number.
    static bool IsActive(int32_t port);

    uint32_t changeStamp = 0; // equal to the previous record's: the pad is unchanged
    uint32_t buttons = 0;     // menu bits 0x0002 to 0x1000
    int16_t stickX = 0;       // positive to the right
    int16_t stickY = 0;       // positive up
    uint32_t unused = 0;
};
