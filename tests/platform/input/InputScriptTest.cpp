// Input scripts: device defaults, refused lines with their place, and added statements.
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

namespace {

// A device without a name takes its class word and its position among all devices (keyboard 0,
// wheel 1). product follows name when it is not given.
TEST(InputScriptTest, DevicesTakeTheirDefaultsAndSettings) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("device keyboard\n"
                         "device wheel   # defaults\n"
                         "device joystick name=\"My # Stick\" product=\"Stick\" axes=X,RZ,S1 buttons=32 "
                         "povs=4 ff=1 rumble=1 subtype=5\n"
                         "device gamepad id={0123ABCD-4567-89EF-0123-456789ABCDEF}\n"
                         "device gamepad\n",
                         "d.txt", &script, &error))
        << error;
    ASSERT_EQ(script.devices.size(), 5u);
    const auto& kb = script.devices[0];
    const auto& wheel = script.devices[1];
    const auto& stick = script.devices[2];
    EXPECT_EQ(kb.name, "keyboard 0");
    EXPECT_EQ(wheel.name, "wheel 1");
    EXPECT_EQ(wheel.product, "wheel 1");
    // These are a wheel's defaults: subtype 3, the 0x23 axis mask, eight buttons and no force
    // feedback. WheelSubtype also gives 3 for three axes.
    EXPECT_EQ(wheel.subtype, 3);
    EXPECT_EQ(wheel.axes, 0x23);
    EXPECT_EQ(wheel.buttons, 8);
    EXPECT_FALSE(wheel.forceFeedback);
    EXPECT_EQ(stick.name, "My # Stick");
    EXPECT_EQ(stick.product, "Stick");
    // axes=X,RZ,S1 becomes a mask; 0xA1 sets bits 0, 5 and 7.
    EXPECT_EQ(stick.axes, 0xA1);
    EXPECT_EQ(stick.buttons, 32);
    EXPECT_EQ(stick.povs, 4);
    EXPECT_TRUE(stick.forceFeedback && stick.rumble);
    EXPECT_EQ(stick.subtype, 5);
    EXPECT_EQ(script.devices[3].instance.Data1, 0x0123ABCDu);
    EXPECT_EQ(script.devices[4].axes, 0x1F);
    EXPECT_EQ(script.devices[4].buttons, 11);
    // A gamepad without id= gets a generated, non-zero instance that differs from the one given by
    // id=.
    EXPECT_NE(script.devices[4].instance, GUID{});
    EXPECT_NE(script.devices[4].instance, script.devices[3].instance);
    EXPECT_TRUE(script.polls.empty());
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirPlace) {
    const std::string head = "device keyboard\ndevice joystick buttons=4 povs=1\n";
    struct Case {
        std::string line;
        const char* message;
    };
    const Case cases[] = {
        {"key 256 1", "key code must be 0..255"},
        {"key 0x00 1", "no key has code 0x00"},
        {"key 0xCB 2", "key state must be 0 or 1"},
        {"axis 2 X 5", "no device 2"},
        {"axis -1 X 5", "no device -1"},
        {"axis 0 X 5", "device 0 is not a joystick"},
        {"axis 1 RZ 5", "device 1 has no axis RZ"},
        {"axis 1 8 5", "device 1 has no axis 8"},
        {"axis 1 X 65536", "axis value must be 0..65535"},
        {"button 1 4 1", "device 1 has no button 4"},
        {"button 1 32 1", "device 1 has no button 32"},
        {"pov 1 1 0", "device 1 has no hat 1"},
        {"pov 1 0 36000", "pov must be 0..35999 or centre"},
        {"mouse 1 2 16", "mouse buttons must be 0..15"},
        {"focus", "focus takes 1 values"},
        {"poll frametime=-1", "bad frame time \"-1\""},
        {"poll\ndevice mouse", "devices come before the first poll"},
        {"device stick", "unknown device class \"stick\""},
        {"device keyboard buttons=3", "a keyboard takes no buttons"},
        {"device gamepad axes=X", "a gamepad has the fixed gamepad layout"},
        {"device joystick buttons=33", "buttons must be 0..32"},
        {"device joystick axes=X,Q", "bad axes \"X,Q\""},
        {"device joystick name=\"open", "unterminated text"},
        {"jump 1", "unknown statement \"jump\""},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(ParseInputScript(head + c.line + "\n", "s.txt", &script, &error)) << c.line;
        const int line = c.line.find('\n') == std::string::npos ? 3 : 4;
        EXPECT_EQ(error, "s.txt:" + std::to_string(line) + ": " + c.message);
    }
    InputScript script;
    std::string error;
    EXPECT_FALSE(LoadInputScript("/nonexistent/input.txt", &script, &error));
    EXPECT_EQ(error, "/nonexistent/input.txt:0: cannot read the script");
}

// The added statement's action reports through this global. The test expects exactly 2, so nothing
// else may add to it.
int g_added = 0;

TEST(InputScriptTest, StatesApplyAtTheNextPollAndAddedStatementsJoinIn) {
    // Registration stays in force for every later ParseInputScript call, including the b.txt one
    // below. The handler gets the words after the statement name and the script as parsed so far,
    // and it returns an action that runs when its poll is applied.
    RegisterInputScriptStatement("count", [](const std::vector<std::string>& words, const InputScript& script,
                                             InputScriptAction* action, std::string* error) {
        int32_t device = 0;
        if (words.size() != 1 || !ParseScriptDevice(words[0], script, &device)) {
            *error = "count needs a device";
            return false;
        }
        *action = [device](InputScriptTarget&) { g_added += device + 1; };
        return true;
    });
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("device mouse\ndevice gamepad\npoll\nbutton 1 3 1\ncount 1\npov 1 0 centre\n"
                                 "poll frametime=0.25\nunplug 1\nmouse 4 5 3\n",
                                 "a.txt", &script, &error))
        << error;
    ASSERT_EQ(script.polls.size(), 2u);
    EXPECT_EQ(script.polls[1].frameTime, 0.25);
    EXPECT_EQ(script.polls[1].line, 7);
    EXPECT_EQ(script.polls[1].actions.size(), 3u); // statements after the last poll never take effect

    HeadlessInput& hl = GetHeadlessInput();
    hl.Reset();
    HeadlessInputScriptTarget target;
    // The script's devices go into hl in script order, so index 1 is the gamepad.
    ASSERT_TRUE(InstallInputScriptDevices(script, target));
    ASSERT_EQ(hl.DeviceCount(), 2);
    const GUID pad = hl.Devices()[1].instance;
    // Applying polls[0] runs no actions, so button 3 is still up. Applying polls[1] presses it and
    // runs count once.
    ApplyInputScriptPoll(script.polls[0], target);
    DIJOYSTATE s;
    ASSERT_TRUE(hl.ReadJoystick(pad, &s));
    EXPECT_EQ(s.rgbButtons[3], 0);
    ApplyInputScriptPoll(script.polls[1], target);
    ASSERT_TRUE(hl.ReadJoystick(pad, &s));
    EXPECT_EQ(s.rgbButtons[3], 0x80);
    EXPECT_EQ(g_added, 2);

    // With one device, "count 3" fails ParseScriptDevice, and the handler's own message comes out
    // with the file and line.
    EXPECT_FALSE(ParseInputScript("device mouse\ncount 3\n", "b.txt", &script, &error));
    EXPECT_EQ(error, "b.txt:2: count needs a device");
}

} // namespace
