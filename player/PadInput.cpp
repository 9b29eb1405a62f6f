/*
 * Turns each frame's gamepad records into front-end input events. SetPadStates moves the current
 * records to the previous slots, stores the new ones and flags any pad that dropped out. UpdateAll
 * then compares current with previous for each pad. Changed button bits post press (state 2) or
 * release (state 1) events. A direction change posts the old direction's release and the new one's
 * press and arms a repeater. Without port filtering, all pads' directions are combined onto port 1
 * and pad 0's repeater. Post tracks held bits per port, so a release of something held across a
 * screen change is swallowed.
 */
#include "player/PadInput.h"

#include "platform/Time.h"
#include "player/QUIMPlayer.h"

namespace PadInput {

std::array<uintptr_t, 4> g_PreviousActive{};
std::array<uintptr_t, 4> g_CurrentActive{};
std::array<PadState, 4> g_PreviousStates{};
std::array<PadState, 4> g_CurrentStates{};
// Set by SetPadStates when a pad goes from active to inactive; only CombinedDirections clears it,
// after stopping every repeat.
bool g_PadLost = false;
uint8_t g_PortsFiltered = 0;
uint8_t g_ClearRepeaters = 0;
std::array<uint32_t, 5> g_PadsHeld{};
std::array<uint32_t, 5> g_PadsHeldFromBefore{};

namespace {

// Direction d (1 left, 2 right, 3 up, 4 down) has this event code; its repeat entry is d - 1.
constexpr uint8_t kDirectionCode[5] = {0, 11, 12, 9, 10};

// The repeat table with its ready-made messages, built once.
std::array<PadRepeater, 4> MakeRepeaters() {
    std::array<PadRepeater, 4> repeaters;
    for (int32_t pad = 0; pad < 4; ++pad) {
        repeaters[static_cast<size_t>(pad)].pad = pad;
        for (size_t entry = 0; entry < 4; ++entry) {
            NVQ::QueuedMessage& m = repeaters[static_cast<size_t>(pad)].entries[entry].message;
            // Entry e repeats direction e + 1, hence the shifted index: entry 2 (up) gets code 9.
            // State 2 makes each repeat a fresh press.
            m.primary = {2, kDirectionCode[entry + 1], 2};
            m.port = static_cast<uint8_t>(pad + 1);
        }
    }
    return repeaters;
}

void Post(uint8_t code, uint8_t state, int32_t port) {
    // Only ports 0..4 and codes below 32 fit the held bitmasks; anything else is posted untracked.
    // Code 9 on port 1, for example, uses bit 0x200 of g_PadsHeld[1].
    if (port >= 0 && port < int32_t(g_PadsHeld.size()) && code < 32) {
        const uint32_t bit = 1u << code;
        const size_t p = static_cast<size_t>(port);
        if (state == 2) {
            g_PadsHeld[p] |= bit;
            g_PadsHeldFromBefore[p] &= ~bit; // pressed again here
        } else {
            g_PadsHeld[p] &= ~bit;
            // A release of something held since before the screen change clears the mark and posts
            // nothing.
            if (g_PadsHeldFromBefore[p] & bit) {
                g_PadsHeldFromBefore[p] &= ~bit;
                return;
            }
        }
    }
    NVQ::QueuedMessage m;
    m.primary = {2, code, state};
    m.port = static_cast<uint8_t>(port);
    g_Player.PostEvent(m);
}

bool ValidPad(int32_t pad) {
    return pad >= 0 && pad < 4;
}

} // namespace

std::array<PadRepeater, 4> g_Repeaters = MakeRepeaters();

void SetPadStates(const uintptr_t active[4], const PadState states[4]) {
    g_PreviousActive = g_CurrentActive;
    g_PreviousStates = g_CurrentStates;
    for (int i = 0; i < 4; ++i) {
        g_CurrentActive[i] = active ? active[i] : 0;
        // Null arrays leave every pad inactive with a default record.
        g_CurrentStates[i] = states ? states[i] : PadState();
        if (g_PreviousActive[i] && !g_CurrentActive[i]) g_PadLost = true;
    }
}

int32_t StickSign(int16_t axis) {
    // Axis values are scaled to about -1..1, and the quarter dead zone is removed with the rest
    // stretched back to full range. The result counts only past half. 32767 gives about (1 - 0.25)
    // * 4/3 = 1, so +1. 16384 gives (0.5 - 0.25) * 4/3 = 0.33, so 0. A push therefore needs more
    // than 0.625 of the travel, above about 20480.
    float v = static_cast<float>(axis) / 32768.0f;
    if (v < 0) {
        v = (v + 0.25f) * 4.0f / 3.0f;
        if (v > 0) v = 0;
    } else {
        v = (v - 0.25f) * 4.0f / 3.0f;
        if (v < 0) v = 0;
    }
    return v < -0.5f ? -1 : (v > 0.5f ? 1 : 0);
}

int32_t GetDirection(const PadState& state) {
    const int32_t x = StickSign(state.stickX), y = StickSign(state.stickY);
    int32_t direction = 0;
    if (x == -1 || (state.buttons & 0x0800)) direction = 1;
    if (x == 1 || (state.buttons & 0x1000)) direction = 2;
    if (y == 1 || (state.buttons & 0x0200)) direction = 3;
    if (y == -1 || (state.buttons & 0x0400)) direction = 4;
    return direction;
}

void StopRepeat(int32_t pad, int32_t direction) {
    if (!ValidPad(pad) || direction < 1 || direction > 4) return;
    RepeatEntry& entry = g_Repeaters[static_cast<size_t>(pad)].entries[static_cast<size_t>(direction - 1)];
    entry.held = 0;
    entry.due = 0;
}

void StartRepeat(int32_t pad, int32_t direction) {
    if (!ValidPad(pad) || direction < 1 || direction > 4) return;
    for (int32_t d = 1; d <= 4; ++d)
        StopRepeat(pad, d);
    RepeatEntry& entry = g_Repeaters[static_cast<size_t>(pad)].entries[static_cast<size_t>(direction - 1)];
    entry.held = 1;
    // UpdateAll fires once due + kRepeatMs has passed, so the first repeat comes after more than 2
    // * kRepeatMs.
    entry.due = GetTickCount() + kRepeatMs;
}

void HoldOverScreenChange() {
    // Marks everything down now as held from before, so Post swallows its coming release.
    for (size_t p = 0; p < g_PadsHeld.size(); ++p)
        g_PadsHeldFromBefore[p] |= g_PadsHeld[p];
    StopAllRepeats();
}

void StopAllRepeats() {
    for (int32_t pad = 0; pad < 4; ++pad)
        for (int32_t d = 1; d <= 4; ++d)
            StopRepeat(pad, d);
}

void Buttons(int32_t pad) {
    if (!ValidPad(pad)) return;
    const size_t i = static_cast<size_t>(pad);
    // An unchanged stamp means no new record, so no edges are looked for.
    if (!g_CurrentActive[i] || g_CurrentStates[i].changeStamp == g_PreviousStates[i].changeStamp) return;
    static constexpr struct {
        uint32_t bit;
        uint8_t code;
    } kButtons[] = {{0x0002, 1}, {0x0004, 2}, {0x0020, 5}, {0x0040, 6},
                    {0x0100, 8}, {0x0080, 7}, {0x0008, 3}, {0x0010, 4}};
    const uint32_t now = g_CurrentStates[i].buttons, before = g_PreviousStates[i].buttons;
    for (const auto& button : kButtons) {
        // The XOR keeps only bits that differ from last frame. A set bit now is a press, a cleared
        // one a release, posted on port pad + 1.
        if (((now ^ before) & button.bit) == 0) continue;
        Post(button.code, (now & button.bit) ? 2 : 1, pad + 1);
    }
}

void Directions(int32_t pad) {
    if (!ValidPad(pad)) return;
    const size_t i = static_cast<size_t>(pad);
    // An inactive pad only loses its repeats; no release is posted for its last direction.
    if (!g_CurrentActive[i]) {
        for (int32_t d = 1; d <= 4; ++d)
            StopRepeat(pad, d);
        return;
    }
    if (g_CurrentStates[i].changeStamp == g_PreviousStates[i].changeStamp) return;
    const int32_t now = GetDirection(g_CurrentStates[i]), before = GetDirection(g_PreviousStates[i]);
    if (now == before) return;
    // The old direction is released before the new one is pressed. StartRepeat also clears every
    // other entry of the pad.
    if (before != 0) {
        Post(kDirectionCode[before], 1, pad + 1);
        StopRepeat(pad, before);
    }
    if (now != 0) {
        Post(kDirectionCode[now], 2, pad + 1);
        StartRepeat(pad, now);
    }
}

void CombinedDirections() {
    if (g_PadLost) {
        // A lost pad may have given the combined direction, so all repeats stop rather than pad
        // 0's alone.
        StopAllRepeats();
        g_PadLost = false;
    }
    // The direction of the first pad that was active with the record and whose record gives one.
    auto first = [](const std::array<uintptr_t, 4>& active, const std::array<PadState, 4>& states) {
        for (size_t i = 0; i < 4; ++i) {
            if (!active[i]) continue;
            if (const int32_t d = GetDirection(states[i])) return d;
        }
        return 0;
    };
    // Unlike Directions, no stamp test is made, so the combined direction is compared every frame.
    const int32_t before = first(g_PreviousActive, g_PreviousStates),
                  now = first(g_CurrentActive, g_CurrentStates);
    if (now == before) return;
    if (before != 0) {
        Post(kDirectionCode[before], 1, 1);
        StopRepeat(0, before);
    }
    if (now != 0) {
        Post(kDirectionCode[now], 2, 1);
        StartRepeat(0, now);
    }
}

void UpdateAll() {
    // While input is off no events post and no repeats fire. The records are still shifted by
    // SetPadStates.
    if (!g_FrontEndInputEnable) return;
    // A one-shot request: cleared as soon as it is honoured.
    if (g_ClearRepeaters) {
        g_ClearRepeaters = 0;
        StopAllRepeats();
    }
    // Unfiltered, buttons still post on each pad's own port, but directions go through the
    // combined pad on port 1.
    if (!g_PortsFiltered) {
        for (int32_t pad = 0; pad < 4; ++pad)
            Buttons(pad);
        CombinedDirections();
    } else {
        for (int32_t pad = 0; pad < 4; ++pad) {
            Buttons(pad);
            Directions(pad);
        }
    }
    const uint32_t now = GetTickCount();
    for (PadRepeater& repeater : g_Repeaters)
        for (RepeatEntry& entry : repeater.entries)
            if (entry.held && entry.due + kRepeatMs < now) {
                g_Player.PostEvent(entry.message);
                entry.due = now;
            }
}

} // namespace PadInput
