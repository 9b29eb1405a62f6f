// The controller menu's engine commands over scripted headless devices.
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "race/commands/EngineCommands.h"
#include "race/GameOptions.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Rumble.h"
#include "tests/race/DataSetCells.h"
#include "tests/race/InputTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>

namespace {

class EnginePortCommandsTest : public InputTestBase {
protected:
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Column 2 of rows 1..17 of table 101.
    static std::vector<int32_t> PortInfoValues() {
        std::vector<int32_t> out;
        for (int32_t r = 1; r <= 17; ++r)
            out.push_back(CellLong(101, 2, r));
        return out;
    }
    static void FillPortInfos(int32_t value) {
        for (int32_t r = 1; r <= 17; ++r) {
            SetCell(101, 2, r, value);
            SetCellText(101, 1, r, "-");
        }
        SetCell(1, 5, 1, value);
    }
};

// Presses the key at the binding's second poll and lets it go at the third.
struct KeyAtSecondPoll {
    uint8_t code;
    int32_t polls = 0;
};

void PressKey(void* user) {
    auto* k = static_cast<KeyAtSecondPoll*>(user);
    ++k->polls;
    if (k->polls == 2) GetHeadlessInput().SetKey(k->code, true);
    if (k->polls == 3) GetHeadlessInput().SetKey(k->code, false);
}

} // namespace

TEST_F(EnginePortCommandsTest, PortInfosRoundTripThroughTable101) {
    Start("device keyboard\ndevice gamepad name=\"Pad\"\n");
    FillPortInfos(77);
    SetCell(64, 1, 1, 2); // port 1: the gamepad
    ExecEngine("GetPortInfos");
    EXPECT_EQ(CellText(101, 1, 1), "Pad");
    // Device flag, the 13 actions as type + 1, dead zone 10, automatic reverse and force feedback + 1.
    const std::vector<int32_t> shown = {1, 2, 2, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 10, 2, 1};
    EXPECT_EQ(PortInfoValues(), shown);
    EXPECT_EQ(CellText(101, 1, 6), "---");
    InputDevice* pad = InputPortDevice[1];
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(CellText(101, 1, 4), pad->active.action[2].name);
    EXPECT_EQ(pad->editing.DeadZone, pad->active.DeadZone);

    // The menu changes the editing copy and the settings; saving makes them active and writes the file.
    pad->editing.action[4] = pad->editing.action[2];
    SetCell(101, 2, 15, 25);
    SetCell(101, 2, 16, 1);
    SetCell(101, 2, 17, 2);
    SetCell(1, 5, 1, 1);
    ExecEngine("SavePortInfos");
    for (const BindingSet* set : {&pad->active, &pad->editing}) {
        EXPECT_EQ(set->DeadZone, 25);
        EXPECT_EQ(set->AutoRueck, 0u);
        EXPECT_EQ(set->UseFF, 1u);
        EXPECT_EQ(set->mode, 1);
    }
    EXPECT_EQ(pad->active.action[4].type, pad->active.action[2].type);
    const std::string ini = ReadFile("CtrlMappings.ini");
    EXPECT_NE(ini.find("DeadZone=25"), std::string::npos) << ini;
    EXPECT_NE(ini.find("UseMode=1"), std::string::npos) << ini;

    // The defaults replace the editing copy only.
    ExecEngine("DefaultPortInfos");
    EXPECT_EQ(CellLong(101, 2, 15), 10);
    EXPECT_EQ(CellLong(101, 2, 6), 0);
    EXPECT_EQ(CellLong(1, 5, 1), 0);
    EXPECT_EQ(pad->editing.DeadZone, 10);
    EXPECT_EQ(pad->active.DeadZone, 25);
    // Reading the port again shows the active copy and starts editing from it.
    ExecEngine("GetPortInfos");
    EXPECT_EQ(CellLong(101, 2, 15), 25);
    EXPECT_EQ(CellLong(101, 2, 6), CellLong(101, 2, 4));
    EXPECT_EQ(pad->editing.DeadZone, 25);
}

// A save that cannot be written raises the menu's failure flag, gives the file and why for the main menu's
// footer, and leaves CtrlMappings.ini as the last good save wrote it; the temporary file of a killed save
// goes at the next save.
TEST_F(EnginePortCommandsTest, FailedSaveRaisesTheFailureFlagAndKeepsTheFile) {
    Start("device keyboard\ndevice gamepad name=\"Pad\"\n");
    SetCell(64, 1, 1, 2);
    ExecEngine("GetPortInfos");
    SetCell(3, 1, 15, 0);
    SetCellText(3, 2, 5, "");
    ExecEngine("SavePortInfos");
    ASSERT_EQ(CellLong(3, 1, 15), 0);
    EXPECT_EQ(CellText(3, 2, 5), "");
    const std::string good = ReadFile("CtrlMappings.ini");
    SetCell(101, 2, 15, 35);
    for (FileWriteFault fault :
         {FileWriteFault::kWrite, FileWriteFault::kClose, FileWriteFault::kKillBeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SetFileWriteFault(fault);
        ExecEngine("SavePortInfos");
        EXPECT_EQ(CellLong(3, 1, 15), 1);
        EXPECT_EQ(CellText(3, 2, 5), "CtrlMappings.ini: the disk is full");
        EXPECT_EQ(ReadFile("CtrlMappings.ini"), good);
        SetCell(3, 1, 15, 0);
    }
    SetFileWriteFault(FileWriteFault::kNone);
    ExecEngine("SavePortInfos");
    EXPECT_EQ(CellLong(3, 1, 15), 0);
    EXPECT_NE(ReadFile("CtrlMappings.ini").find("DeadZone=35"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A save writes the file once: whether a write, flush, close or rename fails at any point (a full disk) or
// the process is killed at any change to the disk, CtrlMappings.ini holds the old set or the new one, never
// part of each, and a save that did not land raises the failure flag.
TEST_F(EnginePortCommandsTest, SaveLeavesTheOldSetOrTheNewWhereverItStops) {
    Start("device keyboard\ndevice gamepad name=\"Pad\"\n");
    SetCell(64, 1, 1, 2);
    ExecEngine("GetPortInfos");
    ExecEngine("SavePortInfos");
    const std::string old = ReadFile("CtrlMappings.ini");
    InputDevice* pad = InputPortDevice[1];
    ASSERT_NE(pad, nullptr);
    // The new set moves two actions and the dead zone: a file holding one but not the others is a mixture.
    const BindingSet oldSet = pad->active;
    pad->editing.action[0] = oldSet.action[5];
    pad->editing.action[11] = oldSet.action[1];
    SetCell(101, 2, 15, 35);
    auto save = [&](FileWriteFault fault, int nth) {
        std::ofstream(kControllerMappingsFile, std::ios::binary) << old;
        SetCell(3, 1, 15, 0);
        SetFileWriteFault(fault, nth);
        ExecEngine("SavePortInfos");
        const bool alive = DeleteFileA("none.ini") || GetLastError() == ERROR_FILE_NOT_FOUND;
        SetFileWriteFault(FileWriteFault::kNone);
        return std::pair<bool, std::string>(alive, ReadFile("CtrlMappings.ini"));
    };
    const std::string fresh = save(FileWriteFault::kNone, 1).second;
    ASSERT_NE(fresh, old);
    for (FileWriteFault fault :
         {FileWriteFault::kWrite, FileWriteFault::kFlush, FileWriteFault::kClose, FileWriteFault::kRename}) {
        for (int nth : {1, 2, 10, 40}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(fault) << " #" << nth);
            const std::string file = save(fault, nth).second;
            EXPECT_TRUE(file == old || file == fresh) << file;
            EXPECT_EQ(CellLong(3, 1, 15), file == old ? 1 : 0);
        }
    }
    bool alive = false;
    for (int nth = 1; !alive; ++nth) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 20);
        std::string file;
        std::tie(alive, file) = save(FileWriteFault::kKill, nth);
        EXPECT_TRUE(file == old || file == fresh) << file;
    }
}

TEST_F(EnginePortCommandsTest, PortCommandsDoNothingForPortsWithoutADevice) {
    Start("device keyboard\ndevice gamepad\n");
    for (int32_t cell : {0, 3, 4, 5, -1, INT32_MIN}) {
        SCOPED_TRACE(cell);
        SetCell(64, 1, 1, cell);
        SetCell(3, 1, 14, 3);
        SetCell(3, 1, 15, 0);
        FillPortInfos(77);
        for (const char* command : {"GetPortInfos", "DefaultPortInfos", "SavePortInfos", "ConfigPort"})
            ExecEngine(command);
        EXPECT_EQ(PortInfoValues(), std::vector<int32_t>(17, 77));
        EXPECT_EQ(CellLong(1, 5, 1), 77);
        EXPECT_EQ(CellLong(3, 1, 15), 0);
        EXPECT_FALSE(std::filesystem::exists("CtrlMappings.ini"));
    }
}

TEST_F(EnginePortCommandsTest, ConfigPortBindsInteractivelyAndReportsARefusal) {
    Start("device keyboard\n");
    FillPortInfos(77);
    SetCell(64, 1, 1, 1);
    ExecEngine("GetPortInfos");
    InputDevice* keyboard = InputPortDevice[0];
    ASSERT_NE(keyboard, nullptr);
    KeyAtSecondPoll key{0xCB}; // left arrow: already steers left
    SetBindingPollHook(PressKey, &key);
    // Rows outside 2..14 ask for nothing.
    for (int32_t row : {15, 1, 0}) {
        SetCell(3, 1, 14, row);
        SetCell(3, 1, 15, 0);
        ExecEngine("ConfigPort");
        EXPECT_EQ(key.polls, 0) << row;
        EXPECT_EQ(CellLong(3, 1, 15), 0) << row;
    }
    // Steer right onto the key that steers left: refused, the binding stays.
    SetCell(3, 1, 14, 3);
    const std::string before = CellText(101, 1, 3);
    ExecEngine("ConfigPort");
    EXPECT_GT(key.polls, 2);
    EXPECT_EQ(CellLong(3, 1, 15), 1);
    EXPECT_EQ(keyboard->editing.action[1].index, 0xCD);
    EXPECT_EQ(CellText(101, 1, 3), before);
    EXPECT_EQ(CellLong(101, 2, 3), 1);
    // A free key binds; the refusal flag is left for the menu to clear.
    key = KeyAtSecondPoll{0x2C};
    ExecEngine("ConfigPort");
    EXPECT_EQ(keyboard->editing.action[1].type, kBindingButton);
    EXPECT_EQ(keyboard->editing.action[1].index, 0x2C);
    EXPECT_EQ(CellText(101, 1, 3), keyboard->editing.action[1].name);
    EXPECT_EQ(CellLong(3, 1, 15), 1);
    // The menu shows the name of the key "[" as it is, not as a cell reference.
    key = KeyAtSecondPoll{0x1A};
    ExecEngine("ConfigPort");
    EXPECT_EQ(keyboard->editing.action[1].index, 0x1A);
    EXPECT_EQ(g_Player.GetDataSet().GetCellText(CellAddress(101, 1, 3)), "[");
    SetBindingPollHook(nullptr, nullptr);
}

TEST_F(EnginePortCommandsTest, RumbleDrivesThePortsDevice) {
    Start("device gamepad name=\"Pad\" rumble=1\n");
    UseManualClock(5000);
    SetCell(64, 1, 1, 1);
    SetCell(64, 3, 1, 2);
    Devices().ClearRecords();
    ExecEngine("Rumble");
    AdvanceManualClock(250);
    UpdateRumble();
    AdvanceManualClock(250);
    UpdateRumble();
    UpdateRumble();
    std::vector<std::pair<float, float>> rumble;
    for (const HeadlessInput::Record& r : Devices().Records())
        if (r.kind == HeadlessInput::Record::Kind::Rumble) rumble.emplace_back(r.low, r.high);
    const std::vector<std::pair<float, float>> expected = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    EXPECT_EQ(rumble, expected);
    EXPECT_EQ(RumbleEnd[0], 0u);
    UseRealClock();
}

TEST_F(EnginePortCommandsTest, OptionsKeepEachPortsAutomaticReverse) {
    Start("device keyboard\ndevice gamepad\n");
    InputPortDevice[1]->active.AutoRueck = 0;
    ReadOptionsFromFrontEnd(g_Player.GetDataSet());
    EXPECT_EQ(AutoReverse[1], 1); // the defaults set it
    EXPECT_EQ(AutoReverse[2], 0);
    EXPECT_EQ(AutoReverse[3], 0); // no device
    EXPECT_EQ(AutoReverse[0], 0); // no selected port yet
    SelectPort(0);
    ReadOptionsFromFrontEnd(g_Player.GetDataSet());
    EXPECT_EQ(AutoReverse[0], 1);
    SelectPort(1);
    ReadOptionsFromFrontEnd(g_Player.GetDataSet());
    EXPECT_EQ(AutoReverse[0], 0);
}
