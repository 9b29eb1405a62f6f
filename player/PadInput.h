#pragma once
// The gamepad records of the front end: the input poll hands over the four ports' active words and records
// each frame; the previous ones are kept for the press and release tests. Also the two switches that the
// script statement "FilterPorts" writes.
#include <array>
#include <cstdint>

struct PadState {
    uint32_t pollCounter = 0;
    uint32_t buttons = 0; // menu bits 0x0002 to 0x1000
    int16_t axes[4] = {};
};

namespace PadInput {

// Takes the four active words (non-zero: a controller on that port) and records; the current ones become
// the previous ones. A port that was active and is no longer sets the pad-lost flag.
void SetPadStates(const void* const active[4], const PadState states[4]);

extern std::array<const void*, 4> g_PreviousActive;
extern std::array<const void*, 4> g_CurrentActive;
extern std::array<PadState, 4> g_PreviousStates;
extern std::array<PadState, 4> g_CurrentStates;
extern bool g_PadLost;

// Whether events are filtered per port, and whether the held-direction repeaters are to be cleared.
extern uint8_t g_PortsFiltered;
extern uint8_t g_ClearRepeaters;

} // namespace PadInput
