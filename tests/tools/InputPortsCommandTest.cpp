// dravo-tool input ports, bindings, config and save: the game's input over a script's devices.
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The lines of the output that contain the text.
std::string LinesWith(const std::string& out, const std::string& text) {
    // Keeps, in order, every output line that contains the text anywhere, each followed by a
    // newline. The result is empty when nothing matches, so a mismatch shows as an empty string in
    // the failed comparison.
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) kept += line + "\n";
    return kept;
}

// Five idle polls come before select 1. Then a burst of input on the keyboard (0), the pad (1) and
// the force-feedback wheel (2) is read by the sixth poll, which runs with frametime 0.05. The
// seventh poll adds no new input.
const char* kPorts = "device keyboard\n"
                     "device gamepad name=\"Pad\"\n"
                     "device wheel name=\"Wheel\" ff=1\n"
                     "poll\npoll\npoll\npoll\npoll\n"
                     "select 1\n"
                     "key 0x01 1\n"
                     "axis 1 X 0\n"
                     "button 1 2 1\n"
                     "force 2 0.5 0.25\n"
                     "fake 0 1\n"
                     "key 0xC9 1\n"
                     "poll frametime=0.05\n"
                     "poll\n";

// By poll 4, all five records are still idle, the four pads are unassigned and there is neither a
// default nor a preferred port. Yet the wheel's constant force is already listed.
TEST(InputPortsCommand, PortsPrintsRecordsPadsPortsEventsAndForceFeedback) {
    TempDir dir(true);
    dir.write("s.txt", kPorts);
    std::string out;
    ASSERT_EQ(RunTool("input ports --script s.txt", &out), 0);
    EXPECT_EQ(LinesWith(out, "poll 4 "),
              "poll 4 rec 0 steer 0.0000 throttle 0.0000 brake 0.0000 look 0.0000 pressed 0x00000000 changed "
              "0x00000000 connected 0 ff 0 wheel 0\n"
              "poll 4 rec 1 steer 0.0000 throttle 0.0000 brake 0.0000 look 0.0000 pressed 0x00000000 changed "
              "0x00000000 connected 0 ff 0 wheel 0\n"
              "poll 4 rec 2 steer 0.0000 throttle 0.0000 brake 0.0000 look 0.0000 pressed 0x00000000 changed "
              "0x00000000 connected 0 ff 0 wheel 0\n"
              "poll 4 rec 3 steer 0.0000 throttle 0.0000 brake 0.0000 look 0.0000 pressed 0x00000000 changed "
              "0x00000000 connected 0 ff 0 wheel 0\n"
              "poll 4 rec 4 steer 0.0000 throttle 0.0000 brake 0.0000 look 0.0000 pressed 0x00000000 changed "
              "0x00000000 connected 0 ff 0 wheel 0\n"
              "poll 4 pad 0 assigned 0 counter 0 bits 0x00000000\n"
              "poll 4 pad 1 assigned 0 counter 0 bits 0x00000000\n"
              "poll 4 pad 2 assigned 0 counter 0 bits 0x00000000\n"
              "poll 4 pad 3 assigned 0 counter 0 bits 0x00000000\n"
              "poll 4 default -1 preferred -1\n"
              "poll 4 ff 2 constant 0 1\n");
    // Pad events appear once, at poll 5, and only for pads 1 to 3.
    EXPECT_EQ(LinesWith(out, "event"),
              "poll 5 event 2 0 0 pad 1\npoll 5 event 2 0 0 pad 2\npoll 5 event 2 0 0 pad 3\n");
    // Device 2's force feedback is set up during the first poll in a fixed order: autocentre off,
    // the constant effect created and started, the sine effect created and started, then the
    // constant set to 0.
    EXPECT_EQ(LinesWith(out, "poll 1 ff"), "poll 1 ff 2 autocenter 0\npoll 1 ff 2 create constant\n"
                                           "poll 1 ff 2 start constant\npoll 1 ff 2 create sine\n"
                                           "poll 1 ff 2 start sine\npoll 1 ff 2 constant 0 1\n");
    // The pad steers left at the limited rate (mode 0), Escape pauses, button 2 shifts up.
    EXPECT_EQ(LinesWith(out, "poll 6 rec 0"),
              "poll 6 rec 0 steer -0.4000 throttle 0.0000 brake 0.0000 look 0.0000 "
              "pressed 0x00040001 changed 0x00040001 connected 1 ff 0 wheel 0\n");
    // The changed field holds the bits that differ from the previous poll. So record 3 at poll 7
    // keeps 0x00040000 in pressed while changed is 0.
    EXPECT_EQ(LinesWith(out, "poll 7 rec 3"),
              "poll 7 rec 3 steer 0.0000 throttle 0.4444 brake 0.4444 look 0.0000 "
              "pressed 0x00040000 changed 0x00000000 connected 1 ff 1 wheel 1\n");
    // Pads 0 to 2 become assigned at poll 6, one for each of the three declared devices, while pad
    // 3 stays unassigned.
    EXPECT_EQ(LinesWith(out, "poll 6 pad"), "poll 6 pad 0 assigned 1 counter 2 bits 0x00000000\n"
                                            "poll 6 pad 1 assigned 1 counter 2 bits 0x00000820\n"
                                            "poll 6 pad 2 assigned 1 counter 2 bits 0x00000000\n"
                                            "poll 6 pad 3 assigned 0 counter 0 bits 0x00000000\n");
    // After select 1, both the default and the preferred port read 1.
    EXPECT_EQ(LinesWith(out, "poll 6 default"), "poll 6 default 1 preferred 1\n");
    // The script's force 2 0.5 0.25 comes out scaled by 10000: the sine at 2500 in poll 6, and the
    // constant at 5000 one poll later.
    EXPECT_EQ(LinesWith(out, "ff 2 sine"), "poll 6 ff 2 sine 2500\n");
    EXPECT_EQ(LinesWith(out, "poll 7 ff"), "poll 7 ff 2 constant 5000 1\n");
}

// The same script played through SDL's virtual devices must print exactly the headless output.
// Axis X at 65535 and Y at 0 give steer and throttle of 0.3200 at poll 7.
TEST(InputPortsCommand, AVirtualDevicePlaysThroughSdlAsOnTheHeadlessBackend) {
    TempDir dir(true);
    dir.write("s.txt", "device keyboard\ndevice gamepad\npoll\npoll\npoll\npoll\npoll\nselect 1\n"
                       "axis 1 X 65535\naxis 1 Y 0\nbutton 1 0 1\npov 1 0 27000\nkey 0xC8 1\npoll\npoll\n");
    std::string headless, sdl;
    ASSERT_EQ(RunTool("input ports --script s.txt", &headless), 0);
    ASSERT_EQ(RunTool("input ports --script s.txt --backend sdl", &sdl), 0);
    EXPECT_EQ(sdl, headless);
    EXPECT_NE(sdl.find("poll 7 rec 0 steer 0.3200 throttle 0.3200"), std::string::npos) << sdl;
}

// Taps that begin and end between two polls, on SDL: each reaches the port's record as a press and a
// release, in polls of their own. Two camera taps (F1) in one frame press the camera twice, a poll apart;
// an Escape tap pauses on its release.
TEST(InputPortsCommand, TapsBetweenTwoPollsReachTheRecordOnePressEach) {
    TempDir dir(true);
    // Both F1 taps are queued before poll 6, and the Escape tap is queued between polls 9 and 10.
    dir.write("s.txt", "device keyboard\npoll\npoll\npoll\npoll\npoll\nselect 0\n"
                       "key 0x3B 1\nkey 0x3B 0\nkey 0x3B 1\nkey 0x3B 0\npoll\npoll\npoll\npoll\n"
                       "key 0x01 1\nkey 0x01 0\npoll\npoll\n");
    std::string out;
    ASSERT_EQ(RunTool("input ports --script s.txt --backend sdl", &out), 0);
    std::string bits;
    // For record 1 at polls 6 to 11, only the pressed and changed part of each line is kept.
    for (int poll = 6; poll <= 11; ++poll) {
        const std::string line = LinesWith(out, "poll " + std::to_string(poll) + " rec 1 ");
        ASSERT_NE(line.find(" connected"), std::string::npos) << out;
        // The substring runs from "pressed" up to but excluding " connected".
        bits += line.substr(line.find("pressed"), line.find(" connected") - line.find("pressed")) + "\n";
    }
    // The two queued F1 taps are spread over polls 6-7 and 8-9 rather than merged into one.
    // Escape's tap gives polls 10-11. Each release shows only in changed.
    EXPECT_EQ(bits, "pressed 0x00000004 changed 0x00000004\n"
                    "pressed 0x00000000 changed 0x00000004\n"
                    "pressed 0x00000004 changed 0x00000004\n"
                    "pressed 0x00000000 changed 0x00000004\n"
                    "pressed 0x00040000 changed 0x00040000\n"
                    "pressed 0x00000000 changed 0x00040000\n")
        << out;
}

// The script lines select 4 and force 0 2 0 are rejected, as are an extra argument, --editing with
// a value, and the listed config and save argument forms.
TEST(InputPortsCommand, WrongArgumentsAndBadScriptLinesExitWithTwo) {
    TempDir dir(true);
    dir.write("s.txt", "device keyboard\npoll\n");
    dir.write("bad.txt", "device keyboard\nselect 4\npoll\n");
    dir.write("bad2.txt", "device keyboard\nforce 0 2 0\npoll\n");
    const char* commands[] = {"input ports",
                              "input ports --script bad.txt",
                              "input ports --script bad2.txt",
                              "input ports --script s.txt extra",
                              "input bindings --script s.txt --editing 1",
                              "input config --script s.txt 0 1",
                              "input config --script s.txt 1 13",
                              "input config --script s.txt 1",
                              "input save --script s.txt 5"};
    for (const char* c : commands)
        EXPECT_EQ(RunTool(c), 2) << c;
    // A script file that cannot be read is no wrong argument.
    for (const char* c : {"input ports --script missing.txt", "input save --script missing.txt 1"})
        EXPECT_EQ(RunTool(std::string(c) + " 2>/dev/null"), 1) << c;
}

// With only a mouse and a wheel declared, slot 0 is the wheel. Unbound actions show type -1 and
// the name "---".
TEST(InputPortsCommand, BindingsPrintTheActiveOrEditingSetPerSlot) {
    TempDir dir(true);
    dir.write("s.txt", "device mouse\ndevice wheel name=\"Wheel\" subtype=1 axes=X,Y buttons=2 ff=1\npoll\n");
    std::string out;
    ASSERT_EQ(RunTool("input bindings --script s.txt", &out), 0);
    EXPECT_EQ(out, "slot 0 \"Wheel\" mode 2 deadzone 10 autorueck 1 useff 1 mask 0x00030003 buttons 2 ff 1\n"
                   "action 00 type 1 device 1 index 0 \"X Axis\"\n"
                   "action 01 type 1 device 1 index 0 \"X Axis\"\n"
                   "action 02 type 1 device 1 index 1 \"Y Axis\"\n"
                   "action 03 type 1 device 1 index 1 \"Y Axis\"\n"
                   "action 04 type -1 device 0 index 0 \"---\"\n"
                   "action 05 type -1 device 0 index 0 \"---\"\n"
                   "action 06 type 0 device 0 index 25 \"?0#$19?\"\n" // no keyboard to name the keys
                   "action 07 type 0 device 0 index 56 \"?0#$38?\"\n"
                   "action 08 type 0 device 0 index 59 \"?0#$3b?\"\n"
                   "action 09 type 0 device 1 index 0 \"Button 1\"\n"
                   "action 10 type 0 device 1 index 1 \"Button 2\"\n"
                   "action 11 type 0 device 0 index 19 \"?0#$13?\"\n"
                   "action 12 type 0 device 0 index 57 \"?0#$39?\"\n"
                   "action 13 type -1 device 0 index 0 \"---\"\n"
                   "action 14 type -1 device 0 index 0 \"---\"\n"
                   "action 15 type -1 device 0 index 0 \"---\"\n");
    // --editing prints the set being edited instead. Mode, dead zone and flags are zero and action
    // names are empty, while the device's mask, buttons and ff values stay the same.
    ASSERT_EQ(RunTool("input bindings --script s.txt --editing", &out), 0);
    EXPECT_EQ(LinesWith(out, "slot"),
              "slot 0 \"Wheel\" mode 0 deadzone 0 autorueck 0 useff 0 mask 0x00030003 buttons 2 ff 1\n");
    EXPECT_EQ(LinesWith(out, "action 00"), "action 00 type -1 device 0 index 0 \"\"\n");
}

// The binding comes from input in the polls after the fifth. Key 0x22 binds action 11 to keyboard
// index 34 (0x22) named "G" with result 1, while the pad's button press binds action 9 to device 1
// with result 0.
TEST(InputPortsCommand, ConfigBindsOneActionFromTheFollowingPolls) {
    TempDir dir(true);
    const std::string start = "device keyboard\ndevice gamepad\npoll\npoll\npoll\npoll\npoll\n";
    dir.write("key.txt", start + "poll\nkey 0x22 1\npoll\nkey 0x22 0\npoll\npoll\n");
    dir.write("used.txt", start + "poll\nbutton 1 3 1\npoll\nbutton 1 3 0\npoll\npoll\n");
    dir.write("short.txt", start + "poll\npoll\n");
    std::string out;
    ASSERT_EQ(RunTool("input config --script key.txt 2 11", &out), 0);
    EXPECT_EQ(out, "result 1\naction 11 type 0 device 0 index 34 \"G\"\n");
    ASSERT_EQ(RunTool("input config --script used.txt 2 9", &out), 0);
    EXPECT_EQ(out, "result 0\naction 09 type 0 device 1 index 2 \"X\"\n");
    // A script that ends without any input to bind gives status 3, and 3 as the first number gives
    // 1.
    EXPECT_EQ(RunTool("input config --script short.txt 2 11", &out), 3);
    EXPECT_EQ(RunTool("input config --script key.txt 3 11", &out), 1);
}

TEST(InputPortsCommand, SaveWritesThePortsActiveSetThatTheNextStartReads) {
    TempDir dir(true);
    const std::string devices =
        "device keyboard\ndevice gamepad name=\"Pad\" id={0000AAAA-0000-0000-0000-00000000BBBB}\n";
    dir.write("s.txt", devices + "poll\npoll\npoll\npoll\npoll\n");
    // Saving with 3 fails with status 1 and leaves no CtrlMappings.ini behind.
    EXPECT_EQ(RunTool("input save --script s.txt 3"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("CtrlMappings.ini")));
    ASSERT_EQ(RunTool("input save --script s.txt 2"), 0);
    const std::string text = dir.read("CtrlMappings.ini");
    const std::string head =
        "[{0000AAAA-0000-0000-0000-00000000BBBB}]\r\nMyName=\"Pad\"\r\nExist=1\r\nUseMode=0\r\n"
        "DeadZone=10\r\nAutoRueck=1\r\nUseFF=0\r\nAction00_Typ=1\r\n";
    // The file begins with the pad's section, headed by its GUID, with CRLF line ends and the
    // default dead zone of 10.
    EXPECT_EQ(text.substr(0, head.size()), head);
    std::string edited = text;
    // 11 is the length of "DeadZone=10", so only the value changes.
    edited.replace(edited.find("DeadZone=10"), 11, "DeadZone=33");
    dir.write("CtrlMappings.ini", edited);
    std::string out;
    ASSERT_EQ(RunTool("input bindings --script s.txt", &out), 0);
    // The edited dead zone of 33 shows on slot 1, so bindings reads the saved file back from the
    // current folder.
    EXPECT_EQ(LinesWith(out, "deadzone 33"),
              "slot 1 \"Pad\" mode 0 deadzone 33 autorueck 1 useff 0 mask 0x011F07FF buttons 11 ff 0\n");
}

} // namespace
