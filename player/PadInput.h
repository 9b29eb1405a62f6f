#pragma once
// The gamepad records of the front end: the input poll hands over the four ports' active words and records
// each frame; the previous ones are kept for the press and release tests. Also the two switches that the
// script statement "FilterPorts" writes.
#include "QUIMCommon/NVQ/QueuedMessage.h"
#include "race/FrontEnd.h"       // PadInput::SetPadStates, the input poll's hand-over
#include "race/input/PadState.h" // the pad record

#include <array>
#include <cstdint>

namespace PadInput {

// A held direction repeats every kRepeatMs, the first time kFirstRepeatMs after it was pressed; the
// keyboard's held keys are paced the same in the menus.
constexpr uint32_t kRepeatMs = 150;
constexpr uint32_t kFirstRepeatMs = 2 * kRepeatMs;

extern std::array<uintptr_t, 4> g_PreviousActive;
extern std::array<uintptr_t, 4> g_CurrentActive;
extern std::array<PadState, 4> g_PreviousStates;
extern std::array<PadState, 4> g_CurrentStates;
extern bool g_PadLost;

// Whether events are filtered per port, and whether the held-direction repeaters are to be cleared.
extern uint8_t g_PortsFiltered;
extern uint8_t g_ClearRepeaters;

// Per port 0..4, bit n for event code n: the pads' buttons and directions down now, and those held since
// before the screen shown opened, whose release is not posted.
extern std::array<uint32_t, 5> g_PadsHeld;
extern std::array<uint32_t, 5> g_PadsHeldFromBefore;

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
// The screen changed: what the pads hold now stops repeating, and its release is not posted.
void HoldOverScreenChange();

} // namespace PadInput
