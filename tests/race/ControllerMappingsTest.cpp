// Default bindings, binding names, the interactive binding and CtrlMappings.ini.
#include "engine/shell/ShellGlobals.h"
#include "platform/ProfileIni.h"
#include "platform/Time.h"
#include "platform/input/DInputKeys.h"
#include "tests/race/InputTestSupport.h"
#include "tools/formats/CtrlMappingsWriter.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// One expected binding in the tests' numbering: type -1 is unbound, 0 a key or button, 1 an axis,
// 2 a hat; device 0 is the keyboard and 1 the device itself.
struct ExpectedBinding {
    int16_t type, device, index;
};

// Checks every action up to kActionCount. Device and index are compared only when the expected
// type is bound, so whatever an unbound action keeps there does not matter.
void ExpectBindings(const BindingSet& set, const std::vector<ExpectedBinding>& expected,
                    const std::string& what) {
    for (size_t a = 0; a < kActionCount; ++a) {
        // Actions past the end of the list must be unbound. With the 13-entry tables below, action
        // 13 onward must be unbound.
        const ExpectedBinding t = a < expected.size() ? expected[a] : ExpectedBinding{-1, 0, 0};
        EXPECT_EQ(set.action[a].type, t.type) << what << " action " << a;
        if (t.type == kBindingUnbound) continue;
        EXPECT_EQ(set.action[a].device, t.device) << what << " action " << a;
        EXPECT_EQ(set.action[a].index, t.index) << what << " action " << a;
    }
}

// Shorthands for the three bound kinds: a keyboard key, a button of the device itself, and an axis
// of the device itself.
constexpr ExpectedBinding KeyBind(int16_t code) {
    return {0, 0, code};
}
constexpr ExpectedBinding ButtonBind(int16_t n) {
    return {0, 1, n};
}
constexpr ExpectedBinding AxisBind(int16_t n) {
    return {1, 1, n};
}
constexpr ExpectedBinding kNoBind{-1, 0, 0};

using ControllerDefaultsTest = InputTestBase;

// Each device line gives the defaults of one class. A gamepad keeps keyboard mode but takes the
// joystick table. A wheel of subtype 5 is handled as a joystick. Wheels of subtypes 1 to 4 take
// pedal axes from the axes they report.
TEST_F(ControllerDefaultsTest, DefaultsPerDeviceClass) {
    const std::vector<ExpectedBinding> keyboard = {KeyBind(0xCB), KeyBind(0xCD), KeyBind(0xC8), KeyBind(0xD0),
                                                   KeyBind(0x10), KeyBind(0x11), KeyBind(0x19), KeyBind(0x38),
                                                   KeyBind(0x3B), KeyBind(0x2A), KeyBind(0x1D), KeyBind(0x13),
                                                   KeyBind(0x39)};
    // Both steering actions share axis 0. Actions 6 to 8, 11 and 12 keep the keyboard's keys, and
    // actions 4 and 5 stay unbound.
    const std::vector<ExpectedBinding> joystick = {AxisBind(0),   AxisBind(0),   ButtonBind(0), ButtonBind(1),
                                                   kNoBind,       kNoBind,       KeyBind(0x19), KeyBind(0x38),
                                                   KeyBind(0x3B), ButtonBind(2), ButtonBind(3), KeyBind(0x13),
                                                   KeyBind(0x39)};
    // Shared by the wheel cases that differ only in the two pedal actions. Axis numbers follow the
    // order X=0, Y=1, Z=2, RX=3, RY=4, RZ=5, so axes X,Y,RZ give throttle 1 and brake 5.
    auto wheel = [](ExpectedBinding throttle, ExpectedBinding brake) {
        return std::vector<ExpectedBinding>{AxisBind(0),   AxisBind(0),   throttle,      brake,
                                            kNoBind,       kNoBind,       KeyBind(0x19), KeyBind(0x38),
                                            KeyBind(0x3B), ButtonBind(0), ButtonBind(1), KeyBind(0x13),
                                            KeyBind(0x39)};
    };
    struct Case {
        const char* device;
        int32_t mode;
        std::vector<ExpectedBinding> table;
        uint32_t useFF;
    };
    // Only joystick ff=1 expects UseFF 1. The RX,RY wheel puts both pedal actions on RY, and a
    // wheel with only X leaves both pedals unbound.
    const Case cases[] = {
        {"device keyboard", kInputModeKeyboard, keyboard, 0},
        {"device gamepad", kInputModeKeyboard, joystick, 0},
        {"device joystick ff=1", kInputModeJoystick, joystick, 1},
        {"device flight", kInputModeJoystick, joystick, 0},
        {"device firstperson", kInputModeJoystick, joystick, 0},
        {"device wheel subtype=5", kInputModeJoystick, joystick, 0},
        {"device wheel subtype=3 axes=X,Y,RZ", kInputModeWheel, wheel(AxisBind(1), AxisBind(5)), 0},
        {"device wheel subtype=4 axes=Y,Z,S1",
         kInputModeWheel,
         {AxisBind(1), AxisBind(1), AxisBind(2), AxisBind(7), kNoBind, kNoBind, KeyBind(0x19), KeyBind(0x38),
          KeyBind(0x3B), ButtonBind(0), ButtonBind(1), KeyBind(0x13), KeyBind(0x39)},
         0},
        {"device wheel subtype=2 axes=RX,RY",
         kInputModeWheel,
         {AxisBind(3), AxisBind(3), AxisBind(4), AxisBind(4), kNoBind, kNoBind, KeyBind(0x19), KeyBind(0x38),
          KeyBind(0x3B), ButtonBind(0), ButtonBind(1), KeyBind(0x13), KeyBind(0x39)},
         0},
        {"device wheel subtype=1 axes=X", kInputModeWheel, wheel(kNoBind, kNoBind), 0},
    };
    // Resetting the devices and shutting input down after each case makes g_InputDevices[0] the
    // case's own device.
    for (const Case& c : cases) {
        Devices().Reset();
        AddDevices(std::string(c.device) + "\n");
        InitInput();
        const InputDevice& d = g_InputDevices[0];
        ExpectBindings(d.active, c.table, c.device);
        EXPECT_EQ(d.active.mode, c.mode) << c.device;
        EXPECT_EQ(d.active.DeadZone, 10) << c.device;
        EXPECT_EQ(d.active.AutoRueck, 1u) << c.device;
        EXPECT_EQ(d.active.UseFF, c.useFF) << c.device;
        ShutdownInput();
    }
}

// A device reporting 20 buttons is scanned with 16. CreateDefaultMapping with true writes the
// defaults into the editing set only: active keeps DeadZone 50 while editing gets 10.
TEST_F(ControllerDefaultsTest, ObjectScanAndEditingSet) {
    AddDevices("device keyboard\ndevice wheel subtype=3 axes=X,Y,RZ buttons=20 povs=2\n");
    InitInput();
    InputDevice& wheel = g_InputDevices[1];
    EXPECT_EQ(wheel.buttonCount, 16);
    // Bits 0 to 15 are buttons, axis n is bit 16+n (X 16, Y 17, RZ 21), and hat n is bit 24+n,
    // which gives 0x0323FFFF.
    EXPECT_EQ(wheel.objectMask, 0x0323FFFFu); // 16 buttons, X Y RZ, hats 0 and 1
    wheel.active.DeadZone = 50;
    CreateDefaultMapping(wheel, true);
    EXPECT_EQ(wheel.active.DeadZone, 50);
    EXPECT_EQ(wheel.editing.DeadZone, 10);
    ExpectBindings(wheel.editing,
                   {AxisBind(0), AxisBind(0), AxisBind(1), AxisBind(5), kNoBind, kNoBind, KeyBind(0x19),
                    KeyBind(0x38), KeyBind(0x3B), ButtonBind(0), ButtonBind(1), KeyBind(0x13), KeyBind(0x39)},
                   "editing");
}

// Objects the device lacks are named "?type#$index?" with the index in two lowercase hex digits.
// Button indexes are named one-based, and on the first hat index 0 reads "^" and 3 reads "<".
TEST_F(ControllerDefaultsTest, BindingNames) {
    AddDevices("device keyboard\ndevice joystick buttons=8 povs=1\n");
    InitInput();
    InputDevice& stick = g_InputDevices[1];
    ActionBinding* set = stick.active.action;
    set[0] = ActionBinding{kBindingAxis, kBindingOwnDevice, 1, {}};
    set[1] = ActionBinding{kBindingAxis, kBindingOwnDevice, 2, {}}; // no Z axis
    set[2] = ActionBinding{kBindingButton, kBindingOwnDevice, 7, {}};
    set[3] = ActionBinding{kBindingButton, kBindingOwnDevice, 15, {}}; // no button 16
    set[4] = ActionBinding{kBindingPov, kBindingOwnDevice, 0, {}};
    set[5] = ActionBinding{kBindingPov, kBindingOwnDevice, 3, {}};
    set[6] = ActionBinding{kBindingButton, kBindingKeyboard, DIK_ESCAPE, {}};
    set[7] = ActionBinding{kBindingButton, kBindingKeyboard, 0x00, {}}; // no such key
    BuildBindingNames(stick, false);
    const char* names[] = {"Y Axis",  "?1#$02?", "Button 8", "?0#$0f?",
                           "^ Hat 1", "< Hat 1", "Escape",   "?0#$00?"};
    for (int a = 0; a < 8; ++a)
        EXPECT_STREQ(set[a].name, names[a]) << a;
    // Action 13 has no joystick default, so it is named with the unbound text.
    EXPECT_STREQ(set[13].name, "---");
}

// A key binding on a joystick is only named as a key when a keyboard is attached. It is not named
// as the joystick button that shares its offset, while action 9's default button 2 is still named
// "Button 3".
TEST_F(ControllerDefaultsTest, WithoutAKeyboardKeysAreNotNamedByAJoystick) {
    AddDevices("device joystick buttons=16\n");
    InitInput();
    // Key 0x38 has the offset of button 9 on a joystick.
    EXPECT_STREQ(g_InputDevices[0].active.action[7].name, "?0#$38?");
    EXPECT_STREQ(g_InputDevices[0].active.action[9].name, "Button 3");
}

// Data4 is split after its second byte, and hex digits are upper case with leading zeros kept, so
// 0x0123abcd gives 0123ABCD.
TEST(ControllerGuidTest, GuidToTextIsUpperCaseWithBraces) {
    const GUID g = {0x0123abcd, 0x4e5f, 0x0a0b, {0xc1, 0xd2, 0x03, 0x04, 0xe5, 0xf6, 0x07, 0x08}};
    EXPECT_EQ(GuidToText(g), "{0123ABCD-4E5F-0A0B-C1D2-0304E5F60708}");
}

// The interactive binding, with the device states of each of its polls given by a list of steps.
class ControllerBindingTest : public InputTestBase {
protected:
    // Each poll of the binding loop runs the step for the current poll count before counting it,
    // so the first poll runs steps_[0] and polls past the list do nothing.
    void SetUp() override {
        InputTestBase::SetUp();
        UseManualClock(0);
        SetBindingPollHook(
            [](void* user) {
                auto* self = static_cast<ControllerBindingTest*>(user);
                if (self->polls_ < self->steps_.size()) self->steps_[self->polls_]();
                // On the 101st poll the quit flag is raised, which ends a binding that would
                // otherwise wait forever.
                if (++self->polls_ > 100) g_QuitRequested = 1; // a binding that never ends
            },
            this);
    }
    // The hook is cleared first because it holds this fixture's pointer. The quit flag and clock
    // are reset so the next test starts unaffected.
    void TearDown() override {
        SetBindingPollHook(nullptr, nullptr);
        g_QuitRequested = 0;
        UseRealClock();
        InputTestBase::TearDown();
    }
    // Binds the action of the port with one press given at the second poll and let go at the third.
    bool Bind(int32_t port, int32_t action, std::function<void(bool)> press) {
        // Poll 0 sees nothing pressed, poll 1 the press and poll 2 its release.
        steps_ = {[] {}, [press] { press(true); }, [press] { press(false); }};
        polls_ = 0;
        InputDevice& d = *InputPortDevice[port];
        // The binding works on the editing set. Copying active into it first makes every case
        // start from the active bindings, so earlier cases never carry over.
        d.editing = d.active;
        return ConfigPortBinding(port, action);
    }
    const ActionBinding& Editing(int32_t port, int32_t action) {
        return InputPortDevice[port]->editing.action[action];
    }

    std::vector<std::function<void()>> steps_;
    size_t polls_ = 0;
};

// All cases share one start-up with a keyboard on port 0 and a joystick on port 1.
TEST_F(ControllerBindingTest, KeysButtonsHatsAndAxes) {
    Start("device keyboard\ndevice joystick axes=X,Y buttons=5 povs=1\n");
    struct Case {
        const char* what;
        int32_t port, action;
        std::function<void(bool)> press;
        bool result;
        ExpectedBinding binding;
        const char* name;
    };
    // A key pressed on the pad's port binds as a keyboard key (device 0). A hat at 9000 binds type
    // 2 index 1. Moving the Y axis from centre to 0 binds axis 1. With two keys down the lower
    // code is taken. A key already in use is refused and the action keeps W. Escape unbinds the
    // action and still returns true.
    const Case cases[] = {
        {"key on the pad's port", 1, 9, [](bool on) { Devices().SetKey(DIK_G, on); }, true, KeyBind(DIK_G),
         "G"},
        {"button", 1, 12, [](bool on) { Devices().SetButton(1, 4, on); }, true, ButtonBind(4), "Button 5"},
        {"hat",
         1,
         8,
         [](bool on) { Devices().SetPov(1, 0, on ? 9000 : kPovCentred); },
         true,
         {2, 1, 1},
         "> Hat 1"},
        {"axis", 1, 4, [](bool on) { Devices().SetAxis(1, 1, on ? 0 : kAxisCentre); }, true, AxisBind(1),
         "Y Axis"},
        {"lowest key", 0, 5,
         [](bool on) {
             Devices().SetKey(DIK_Z, on);
             Devices().SetKey(DIK_A, on);
         },
         true, KeyBind(DIK_A), "A"},
        {"key in use", 0, 5, [](bool on) { Devices().SetKey(DIK_UP, on); }, false, KeyBind(0x11), "W"},
        {"escape unbinds", 0, 2, [](bool on) { Devices().SetKey(DIK_ESCAPE, on); }, true, kNoBind, "---"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bind(c.port, c.action, c.press), c.result) << c.what;
        const ActionBinding& b = Editing(c.port, c.action);
        EXPECT_EQ(b.type, c.binding.type) << c.what;
        if (c.binding.type >= 0) {
            EXPECT_EQ(b.device, c.binding.device) << c.what;
            EXPECT_EQ(b.index, c.binding.index) << c.what;
        }
        EXPECT_STREQ(b.name, c.name) << c.what;
        // A raised quit flag would mean the binding only ended on the poll limit rather than by
        // itself.
        EXPECT_EQ(g_QuitRequested, 0) << c.what;
    }
}

// Steering left and right, actions 0 and 1, may share one axis; any other action may not.
TEST_F(ControllerBindingTest, OneAxisServesBothActionsOfAPairOnly) {
    Start("device joystick axes=X,Y buttons=4\n");
    auto moveX = [](bool on) { Devices().SetAxis(0, 0, on ? 65535 : kAxisCentre); };
    // Action 1 is cleared first, so its binding to X shows the pair rule rather than an unchanged
    // default.
    InputPortDevice[0]->active.action[1] = ActionBinding{};
    EXPECT_TRUE(Bind(0, 1, moveX)); // steer left already uses X
    EXPECT_EQ(Editing(0, 1).type, kBindingAxis);
    EXPECT_EQ(Editing(0, 1).index, 0);
    // Action 2 is refused X because actions 0 and 1 use it, and the call returns false with the
    // binding unchanged.
    EXPECT_FALSE(Bind(0, 2, moveX));
    EXPECT_EQ(Editing(0, 2).type, kBindingButton); // unchanged
    // Action 9 ignores axis movement, so only the hook's poll limit ends it. It still returns true
    // and leaves the binding as it was.
    EXPECT_TRUE(Bind(0, 9, moveX)); // a button action takes no axis: it waits until the quit flag
    EXPECT_EQ(g_QuitRequested, 1);
    g_QuitRequested = 0;
    EXPECT_EQ(Editing(0, 9).type, kBindingButton);
    // IsBindingInUse(port, action, type, device, index) reports X in use for action 2, not for its
    // pair partner action 1, and not at all on port 5, which has no device here.
    EXPECT_TRUE(IsBindingInUse(0, 2, kBindingAxis, 1, 0));
    EXPECT_FALSE(IsBindingInUse(0, 1, kBindingAxis, 1, 0));
    EXPECT_FALSE(IsBindingInUse(5, 1, kBindingAxis, 1, 0));
}

// A hat at 4500 sits between two directions and is not taken. The loop keeps polling until the
// quit flag, raised on the 13th poll, and then returns true with action 9 unchanged.
TEST_F(ControllerBindingTest, AHatOnTheDiagonalBindsNothingAndTheQuitFlagEndsWithTrue) {
    Start("device joystick povs=1\n");
    const ActionBinding before = InputPortDevice[0]->active.action[9];
    steps_ = {[] {}, [] { Devices().SetPov(0, 0, 4500); }};
    for (int i = 0; i < 10; ++i)
        steps_.push_back([] {});
    steps_.push_back([] { g_QuitRequested = 1; });
    polls_ = 0;
    InputPortDevice[0]->editing = InputPortDevice[0]->active;
    EXPECT_TRUE(ConfigPortBinding(0, 9));
    // Equal counts show the loop stopped on the very poll that raised the flag.
    EXPECT_EQ(polls_, steps_.size());
    EXPECT_EQ(Editing(0, 9).type, before.type);
    EXPECT_EQ(Editing(0, 9).index, before.index);
}

// A key held when binding starts must be released before any press is taken, so the later J is
// bound and K never is.
TEST_F(ControllerBindingTest, WaitsUntilEverythingIsReleasedFirst) {
    Start("device keyboard\n");
    Devices().SetKey(DIK_K, true); // held from before
    steps_ = {[] {},
              [] {},
              [] { Devices().SetKey(DIK_K, false); },
              [] {},
              [] { Devices().SetKey(DIK_J, true); },
              [] { Devices().SetKey(DIK_J, false); }};
    polls_ = 0;
    InputPortDevice[0]->editing = InputPortDevice[0]->active;
    EXPECT_TRUE(ConfigPortBinding(0, 11));
    EXPECT_EQ(Editing(0, 11).index, DIK_J);
    EXPECT_EQ(polls_, 7u); // three while K was held, two waiting, one until J was let go, one after
}

using ControllerMappingsFileTest = InputTestBase;

constexpr const char* kPadId = "{11111111-2222-3333-4444-555555555555}";

// Binary mode keeps the file's CR LF line ends, which the comparisons below rely on.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Saving port 1 writes the stick's section keyed by its instance GUID. The bytes equal the
// writer's output, so keys come out in its order with only the kStoredActionCount stored actions.
TEST_F(ControllerMappingsFileTest, SaveWritesEveryKeyInOrderAndLoadReadsTheSameSet) {
    Start(std::string("device keyboard\ndevice joystick name=\"Stick\" povs=1 id=") + kPadId + "\n");
    InputDevice& stick = g_InputDevices[1];
    BindingSet& set = stick.active;
    set.mode = 2;
    set.DeadZone = 45;
    set.AutoRueck = 0;
    set.UseFF = 1;
    set.action[3] = ActionBinding{kBindingPov, kBindingOwnDevice, 2, {}};
    set.action[4] = ActionBinding{kBindingButton, kBindingKeyboard, 255, {}};
    set.action[13] = ActionBinding{kBindingAxis, kBindingOwnDevice, 1, {}}; // not stored
    BuildBindingNames(stick, false);
    const BindingSet saved = set;
    SaveControllerMappings(1);
    // Saving also copies the set's mode into the port's mode.
    EXPECT_EQ(InputPortDeviceMode[1], 2u);

    std::vector<CtrlMappingsBinding> actions;
    for (int a = 0; a < kStoredActionCount; ++a)
        actions.push_back({set.action[a].type, set.action[a].device, set.action[a].index});
    EXPECT_EQ(ReadAll("CtrlMappings.ini"),
              CtrlMappingsSectionText(kPadId, CtrlMappingsDeviceEntries("Stick", 2, 45, 0, 1, actions)));

    // Resetting to defaults and then reloading shows the values come back from the file. Action 13
    // is set by hand again because loading never touches unstored actions, while the comparison
    // below covers all of them.
    CreateDefaultMapping(stick, false);
    set.action[13] = ActionBinding{kBindingAxis, kBindingOwnDevice, 1, {}};
    EXPECT_TRUE(LoadControllerMappings(1));
    EXPECT_EQ(set.mode, 2);
    EXPECT_EQ(set.DeadZone, 45);
    EXPECT_EQ(set.AutoRueck, 0u);
    EXPECT_EQ(set.UseFF, 1u);
    for (int a = 0; a < kActionCount; ++a) {
        EXPECT_EQ(set.action[a].type, saved.action[a].type) << a;
        EXPECT_EQ(set.action[a].index, saved.action[a].index) << a;
        EXPECT_STREQ(set.action[a].name, saved.action[a].name) << a;
    }
    // Loading a port with no section in the file, or with no device, returns false. The saves that
    // follow are on ports with no device.
    EXPECT_FALSE(LoadControllerMappings(0)); // the keyboard has no section
    EXPECT_FALSE(LoadControllerMappings(3)); // no device
    SaveControllerMappings(3);
    SaveControllerMappings(-1);
}

// A mapping file written before start-up, and the stick's active set after it.
class ControllerMappingsLoadTest : public InputTestBase {
protected:
    // The old file is removed so the new one holds only this section. ASSERT_TRUE in a void helper
    // ends just the helper on failure.
    void StartWith(const CtrlMappingsEntries& entries) {
        Devices().Reset();
        std::remove("CtrlMappings.ini");
        ASSERT_TRUE(AppendCtrlMappingsSection("CtrlMappings.ini", kPadId, entries));
        AddDevices(std::string("device joystick name=\"Stick\" id=") + kPadId + "\n");
        InitInput();
    }
    const BindingSet& Set() const { return g_InputDevices[0].active; }
};

// A section with Exist 0 is ignored. With Exist 1, missing entries do not take the device
// defaults: DeadZone reads 2, UseMode 0, and every missing stored action reads unbound, even where
// the joystick has a default key.
TEST_F(ControllerMappingsLoadTest, MissingEntriesAndReadDefaults) {
    StartWith({{"Exist", "0"}, {"DeadZone", "50"}});
    EXPECT_EQ(Set().DeadZone, 10); // the defaults
    ShutdownInput();
    StartWith({{"Exist", "1"},
               {"Action00_Typ", "-1"},
               {"Action00_Device", "1"},
               {"Action00_Index", "3"},
               {"Action02_Typ", "1"},
               {"Action02_Index", "4"}});
    EXPECT_EQ(Set().DeadZone, 2);
    EXPECT_EQ(Set().mode, 0);
    EXPECT_EQ(Set().AutoRueck, 1u);
    EXPECT_EQ(Set().UseFF, 0u);
    EXPECT_EQ(Set().action[0].type, kBindingUnbound);
    EXPECT_STREQ(Set().action[0].name, "---");
    EXPECT_EQ(Set().action[2].type, kBindingAxis);
    EXPECT_EQ(Set().action[2].device, 0); // a missing Device reads 0
    EXPECT_EQ(Set().action[2].index, 4);
    EXPECT_EQ(Set().action[6].type, kBindingUnbound); // every stored action is read
    ShutdownInput();
    Devices().Reset();
    std::remove("CtrlMappings.ini");
    AddDevices(std::string("device joystick id=") + kPadId + "\n");
    InitInput();
    EXPECT_EQ(Set().DeadZone, 10); // no file
}

// A setting out of its range keeps the device's default; one in range is taken.
TEST_F(ControllerMappingsLoadTest, SettingsOutOfRangeKeepTheDefaults) {
    StartWith({{"Exist", "1"}, {"UseMode", "3"}, {"DeadZone", "-100"}, {"AutoRueck", "2"}, {"UseFF", "-1"}});
    EXPECT_EQ(Set().mode, 1); // a joystick's own mode
    EXPECT_EQ(Set().DeadZone, 10);
    EXPECT_EQ(Set().AutoRueck, 1u);
    EXPECT_EQ(Set().UseFF, 0u);
    ShutdownInput();
    StartWith({{"Exist", "1"}, {"UseMode", "2"}, {"DeadZone", "99"}, {"AutoRueck", "0"}, {"UseFF", "1"}});
    EXPECT_EQ(Set().mode, 2);
    EXPECT_EQ(Set().DeadZone, 99);
    EXPECT_EQ(Set().AutoRueck, 0u);
    EXPECT_EQ(Set().UseFF, 1u);
    ShutdownInput();
    StartWith({{"Exist", "1"}, {"DeadZone", "100"}});
    EXPECT_EQ(Set().DeadZone, 10);
}

TEST_F(ControllerMappingsLoadTest, BrokenValuesLeaveTheActionUnbound) {
    struct Case {
        const char *type, *device, *index;
        bool kept;
    };
    // Type 0 takes index 0 to 255 on device 0 and 0 to 15 on device 1. Type 1 takes 0 to 7 and
    // type 2 takes 0 to 3 on either device, and device must be 0 or 1. The values are checked
    // whole: 65539 and 65536 are refused although their low 16 bits would be 3 and 0.
    const Case cases[] = {
        {"3", "1", "0", false},  {"-2", "1", "0", false},    {"0", "2", "0", false},
        {"0", "-1", "0", false}, {"0", "0", "255", true},    {"0", "0", "256", false},
        {"0", "0", "-1", false}, {"0", "1", "15", true},     {"0", "1", "16", false},
        {"1", "1", "7", true},   {"1", "0", "7", true},      {"1", "1", "8", false},
        {"1", "1", "-1", false}, {"2", "1", "3", true},      {"2", "0", "3", true},
        {"2", "1", "4", false},  {"2", "1", "65539", false}, {"0", "65536", "0", false},
    };
    for (const Case& c : cases) {
        StartWith({{"Exist", "1"},
                   {"Action00_Typ", c.type},
                   {"Action00_Device", c.device},
                   {"Action00_Index", c.index}});
        const ActionBinding& b = Set().action[0];
        if (c.kept) {
            EXPECT_EQ(b.type, std::stoi(c.type)) << c.type << " " << c.device << " " << c.index;
            EXPECT_EQ(b.index, std::stoi(c.index));
        } else {
            EXPECT_EQ(b.type, kBindingUnbound) << c.type << " " << c.device << " " << c.index;
            EXPECT_STREQ(b.name, "---");
        }
        // With a frame time set, UpdateInput reads whichever binding was loaded, kept or unbound,
        // after each case.
        FrameTime = 0.02f;
        UpdateInput(false); // evaluating whatever was loaded stays in bounds
        ShutdownInput();
    }
}

// Each CR, LF and tab in a device name is written as one space. The name therefore stays on its
// MyName line, and its "[Evil]" and "Exist=0" cannot start a section or key.
TEST_F(ControllerMappingsFileTest, ADeviceNameWithLineBreaksWritesOneLine) {
    InputDeviceInfo info;
    info.deviceClass = InputDeviceClass::Gamepad;
    info.axes = 0x03;
    info.buttons = 4;
    info.name = "Pad\r\n[Evil]\r\nExist=0\t";
    std::vector<InputDeviceInfo> list{info};
    AssignInputDeviceIds(list);
    Devices().AddDevice(list[0]);
    InitInput();
    for (int i = 0; i < 5; ++i)
        UpdateInput(false);
    SaveControllerMappings(0);
    const std::string text = ReadAll("CtrlMappings.ini");
    EXPECT_NE(text.find("MyName=\"Pad  [Evil]  Exist=0 \"\r\nExist=1\r\n"), std::string::npos) << text;
    char sections[256];
    // With null section and key, GetPrivateProfileString lists the section names, each ending in a
    // null. A single GUID entry shows the name added no section.
    DWORD n = GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, "CtrlMappings.ini");
    EXPECT_EQ(std::string(sections, n), GuidToText(list[0].instance) + '\0');
}

} // namespace
