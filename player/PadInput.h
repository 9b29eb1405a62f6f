#pragma once
// The gamepad records of the front end: the input poll hands over the four ports' active words and records
// each frame; the previous ones are kept for the press and release tests. Also the two switches that the
// script statement "FilterPorts" writes.
#include "QUIMCommon/NVQ/QueuedMessage.h"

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

// A held direction repeats every kRepeatMs, the first time kFirstRepeatMs after it was pressed; the
// keyboard's held keys are paced the same in the menus.
constexpr uint32_t kRepeatMs = 150;
constexpr uint32_t kFirstRepeatMs = 2 * kRepeatMs;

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

// One held direction of a pad: due time (GetTickCount milliseconds) and the pressed message it repeats.
struct RepeatEntry {
    uint8_t held = 0;
    uint32_t due = 0;
    NVQ::QueuedMessage message;
};
// A pad's four repeat entries: 0 left, 1 right, 2 up, 3 down.
struct PadRepeater {
    std::array<RepeatEntry, 4> entries;
    int32_t pad = 0;
};
extern std::array<PadRepeater, 4> g_Repeaters;

// Once a frame: pad buttons and directions become gamepad events, held directions repeat (first after
// more than 300 ms, then every 150 ms). Nothing while the front end's input switch is off.
void UpdateAll();
// Press and release events of the pad's menu buttons (only when it is active and its stamp changed).
void Buttons(int32_t pad);
// The pad's own direction changes, for ports filtered.
void Directions(int32_t pad);
// The direction of the first active pad that gives one, for all pads steering as one player on port 1.
void CombinedDirections();
// 0 none, 1 left, 2 right, 3 up, 4 down; later tests win (down over up over right over left).
int32_t GetDirection(const PadState& state);
// -1, 0 or +1 for one stick axis, after a dead zone of a quarter of the travel.
int32_t StickSign(int16_t axis);
// Stops every entry of the pad, then holds the direction's entry, due in 150 ms.
void StartRepeat(int32_t pad, int32_t direction);
void StopRepeat(int32_t pad, int32_t direction);
void StopAllRepeats();

} // namespace PadInput
