#pragma once
// The gamepad records of the front end: the input poll hands over the four ports' active words and records
// each frame; the previous ones are kept for the press and release tests. Also the two switches that the
// script statement "FilterPorts" writes.
#include <array>
#include <cstdint>

// One pad's record as the input poll delivers it. The two accessors read the race's input port tables.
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

namespace PadInput {

// Takes the four active words (non-zero: a controller on that port; pointer-wide, as the poll may pass its
// device pointers) and records; the current ones become the previous ones. A port that was active and is
// no longer sets the pad-lost flag.
void SetPadStates(const uintptr_t active[4], const PadState states[4]);

extern std::array<uintptr_t, 4> g_PreviousActive;
extern std::array<uintptr_t, 4> g_CurrentActive;
extern std::array<PadState, 4> g_PreviousStates;
extern std::array<PadState, 4> g_CurrentStates;
extern bool g_PadLost;

// Whether events are filtered per port, and whether the held-direction repeaters are to be cleared.
extern uint8_t g_PortsFiltered;
extern uint8_t g_ClearRepeaters;

} // namespace PadInput
