#include "player/PadInput.h"

#include "QUIMCommon/NVQ/CF_Processor.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int16_t kFull = 32767;

// One frame of pad records: which pads are active and their records; stamps count up unless kept.
struct Pad {
    bool active = false;
    uint32_t buttons = 0;
    int16_t x = 0, y = 0;
    bool keepStamp = false;
};

struct Frame {
    const char* what;
    uint32_t ms; // clock advance before the frame
    std::vector<Pad> pads;
    std::vector<std::string> posted; // "device,code,state port"
    bool filterPorts = false;
    bool screenChange = false; // the open dialogs changed in the frame before
};

std::vector<std::string> TakeEvents() {
    std::vector<std::string> out;
    for (const NVQ::QueuedMessage& m : g_Player.GetProcessor().GetMessages())
        out.push_back(std::to_string(m.primary.device) + "," + std::to_string(m.primary.code) + "," +
                      std::to_string(m.primary.state) + " " + std::to_string(m.port));
    g_Player.GetProcessor().GetMessages().clear();
    return out;
}

void RunFrames(const std::vector<Frame>& frames) {
    TakeEvents(); // the queue starts empty: an earlier race frame may have left a key's release in it
    // No pad, held direction or switch left behind by an earlier test.
    PadInput::g_PreviousActive = {};
    PadInput::g_CurrentActive = {};
    PadInput::g_PreviousStates = {};
    PadInput::g_CurrentStates = {};
    PadInput::g_PadLost = false;
    PadInput::g_PortsFiltered = 0;
    PadInput::g_ClearRepeaters = 1; // the first frame stops every repeat
    PadInput::g_PadsHeld = {};
    PadInput::g_PadsHeldFromBefore = {};
    UseManualClock(10000);
    uint32_t stamps[4] = {};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        AdvanceManualClock(f.ms);
        uintptr_t active[4] = {};
        PadState states[4] = {};
        for (size_t i = 0; i < f.pads.size() && i < 4; ++i) {
            active[i] = f.pads[i].active ? 1 : 0;
            if (!f.pads[i].keepStamp) ++stamps[i];
            states[i] = {stamps[i], f.pads[i].buttons, f.pads[i].x, f.pads[i].y, 0};
        }
        if (PadInput::g_PortsFiltered != f.filterPorts) PadInput::g_ClearRepeaters = 1;
        PadInput::g_PortsFiltered = f.filterPorts;
        if (f.screenChange) PadInput::HoldOverScreenChange();
        PadInput::SetPadStates(active, states);
        PadInput::UpdateAll();
        EXPECT_EQ(TakeEvents(), f.posted);
    }
    UseRealClock();
    PadInput::g_PadsHeld = {};
    PadInput::g_PadsHeldFromBefore = {};
}

TEST(PadInput, StickSignsAndDirections) {
    EXPECT_EQ(PadInput::StickSign(static_cast<int16_t>(0.6 * kFull)), 0);
    EXPECT_EQ(PadInput::StickSign(static_cast<int16_t>(0.7 * kFull)), 1);
    EXPECT_EQ(PadInput::StickSign(static_cast<int16_t>(-0.7 * kFull)), -1);
    EXPECT_EQ(PadInput::StickSign(-32768), -1);
    const struct {
        PadState state;
        int32_t direction;
    } cases[] = {
        {{0, 0, -kFull, -kFull, 0}, 4}, // down-left gives down
        {{0, 0x0800 | 0x1000, 0, 0, 0}, 2}, {{0, 0x0200 | 0x1000, 0, 0, 0}, 3},
        {{0, 0x0200 | 0x0400, 0, 0, 0}, 4}, {{0, 0x0001 | 0x2000, 0, 0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadInput::GetDirection(c.state), c.direction);
}

TEST(PadInput, ButtonsDirectionsAndRepeatsOverFrames) {
    const Pad centred{true};
    Pad right{true};
    right.x = kFull;
    Pad confirm{true, 0x0002};
    const Pad releasedUnstamped{true, 0, 0, 0, true};
    Pad left{true};
    left.x = -kFull;
    Pad up{true};
    up.y = kFull;
    Pad stickAt06{true};
    stickAt06.x = static_cast<int16_t>(0.6 * kFull);

    RunFrames({
        {"nothing yet", 16, {centred}, {}},
        {"a stick at 0.6 gives nothing", 16, {stickAt06}, {}},
        {"held right: a press at once", 16, {right}, {"2,12,2 1"}},
        {"no repeat at 300 ms", 284, {right}, {}},
        {"the first repeat after more than 300 ms", 17, {right}, {"2,12,2 1"}},
        {"not 150 ms later", 150, {right}, {}},
        {"then every 150 ms", 1, {right}, {"2,12,2 1"}},
        {"one release", 100, {centred}, {"2,12,1 1"}},
        {"the repeat has stopped", 500, {centred}, {}},
        {"confirm pressed on the pad's port", 16, {centred, confirm}, {"2,1,2 2"}},
        {"a release with the stamp kept posts nothing", 16, {centred, releasedUnstamped}, {}},
        {"against that record confirm is pressed again", 16, {centred, confirm}, {"2,1,2 2"}},
        {"released", 16, {centred, centred}, {"2,1,1 2"}},
        // Combined directions follow the first pad in order that gives one, on port 1.
        {"pad 1 left", 16, {centred, left}, {"2,11,2 1"}},
        {"pad 0 up takes over", 16, {up, left}, {"2,11,1 1", "2,9,2 1"}},
        {"FilterPorts clears the repeats", 16, {up, left}, {}, true},
        {"no repeat after clearing", 400, {up, left}, {}, true},
        // Filtered: each pad's own direction on its own port.
        {"pad 1 right, filtered", 16, {up, right}, {"2,11,1 2", "2,12,2 2"}, true},
        {"filtered, pad 0's stamp kept: no direction", 16, {Pad{true, 0, 0, 0, true}, right}, {}, true},
        {"pad 1 unplugged: its repeat stops", 16, {Pad{true, 0, 0, kFull, true}, Pad{}}, {}, true},
        {"nothing repeats for it", 400, {Pad{true, 0, 0, kFull, true}, Pad{}}, {}, true},
    });
}

// A button and a direction held while a new screen opens: the direction stops repeating there and neither
// release is posted; pressed again, each acts as before.
TEST(PadInput, WhatIsHeldOverAScreenChangeWaitsForItsRelease) {
    Pad centred{true};
    Pad right{true};
    right.x = kFull;
    Pad rightAndConfirm{true, 0x0002};
    rightAndConfirm.x = kFull;
    RunFrames({
        {"right and confirm pressed", 16, {rightAndConfirm}, {"2,1,2 1", "2,12,2 1"}},
        {"a new screen: right does not repeat", 400, {rightAndConfirm}, {}, false, true},
        {"both let go there: nothing", 16, {centred}, {}},
        {"right pressed again", 16, {right}, {"2,12,2 1"}},
        {"and let go", 16, {centred}, {"2,12,1 1"}},
        {"right pressed once more", 16, {right}, {"2,12,2 1"}},
        {"a new screen as right is let go: nothing", 16, {centred}, {}, false, true},
        {"right once more", 16, {right}, {"2,12,2 1"}},
        {"released", 16, {centred}, {"2,12,1 1"}},
    });
}

TEST(PadInput, NothingWhileInputIsOff) {
    g_FrontEndInputEnable = 0;
    Pad right{true};
    right.x = kFull;
    RunFrames({{"off", 16, {Pad{true}}, {}}, {"still off", 16, {right}, {}}});
    g_FrontEndInputEnable = 1;
}

} // namespace
