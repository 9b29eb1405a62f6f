// dravo-tool input: device lists and readings per poll, on the headless backend and on SDL's virtual
// devices.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

// Declares five devices, numbered 0 to 4 in the order they appear. Each poll line ends a frame,
// and the lines between polls set the state that the next poll reads. After the second poll,
// unplug 4, focus 0, focus 1, plug 4 and close change what polls 3 and 4 report.
const char* kScript = "device mouse\n"
                      "device keyboard\n"
                      "device gamepad name=\"Pad\"\n"
                      "device wheel name=\"Wheel\" povs=1\n"
                      "device joystick name=\"Stick\" axes=X,Y,Z buttons=3\n"
                      "poll\n"
                      "key 0xCB 1\n"
                      "key 0x39 1\n"
                      "mouse 5 -3 1\n"
                      "axis 2 X 0\n"
                      "axis 2 Z 65535\n"
                      "button 2 10 1\n"
                      "pov 2 0 13500\n"
                      "axis 3 RZ 1000\n"
                      "pov 3 0 31500\n"
                      "button 4 2 1\n"
                      "poll frametime=0.02\n"
                      "unplug 4\n"
                      "key 0xCB 0\n"
                      "focus 0\n"
                      "poll\n"
                      "focus 1\n"
                      "plug 4\n"
                      "close\n"
                      "poll\n";

// Both backends must print byte-identical text. Each line holds the poll number, the device index,
// a status and the device's reading, and every device is reported at every poll.
TEST(InputCommand, StatePrintsEveryDeviceAtEveryPollTheSameOnBothBackends) {
    TempDir dir(true);
    dir.write("s.txt", kScript);
    std::string headless, sdl;
    ASSERT_EQ(RunTool("input state --script s.txt", &headless), 0);
    ASSERT_EQ(RunTool("input state --script s.txt --backend sdl", &sdl), 0);
    EXPECT_EQ(headless, sdl);
    // An idle joystick-style reading: all eight axes at the centre value 32768, four centred povs
    // and no buttons.
    const std::string rest =
        " ok axes 32768 32768 32768 32768 32768 32768 32768 32768 povs centre centre centre "
        "centre buttons 0x00000000\n";
    // Poll 2: device 2's X at 0 and Z at 65535 appear as its first and third axes, button 10 as
    // bit 0x400, and pov 13500 as its first pov. Poll 3: after focus 0, devices 0 to 3 are
    // notacquired and the unplugged device 4 is lost. Poll 4: mouse motion is back to 0 0 while
    // its button stays 1, and only 0x39 is held because 0xCB was released.
    EXPECT_EQ(headless,
              "poll 1 0 ok mouse 0 0 0\n"
              "poll 1 1 ok keys -\n"
              "poll 1 2" +
                  rest + "poll 1 3" + rest + "poll 1 4" + rest +
                  "poll 2 0 ok mouse 5 -3 1\n"
                  "poll 2 1 ok keys 0x39,0xCB\n"
                  "poll 2 2 ok axes 0 32768 65535 32768 32768 32768 32768 32768 povs 13500 centre "
                  "centre centre buttons 0x00000400\n"
                  "poll 2 3 ok axes 32768 32768 32768 32768 32768 1000 32768 32768 povs 31500 centre "
                  "centre centre buttons 0x00000000\n"
                  "poll 2 4 ok axes 32768 32768 32768 32768 32768 32768 32768 32768 povs centre centre "
                  "centre centre buttons 0x00000004\n"
                  "poll 3 0 notacquired\n"
                  "poll 3 1 notacquired\n"
                  "poll 3 2 notacquired\n"
                  "poll 3 3 notacquired\n"
                  "poll 3 4 lost\n"
                  "poll 4 0 ok mouse 0 0 1\n"
                  "poll 4 1 ok keys 0x39\n"
                  "poll 4 2 ok axes 0 32768 65535 32768 32768 32768 32768 32768 povs 13500 centre "
                  "centre centre buttons 0x00000400\n"
                  "poll 4 3 ok axes 32768 32768 32768 32768 32768 1000 32768 32768 povs 31500 centre "
                  "centre centre buttons 0x00000000\n"
                  "poll 4 4 ok axes 32768 32768 32768 32768 32768 32768 32768 32768 povs centre centre "
                  "centre centre buttons 0x00000004\n");
}

TEST(InputCommand, ListPrintsTheEnumeratedDevices) {
    TempDir dir(true);
    dir.write("s.txt", kScript);
    std::string out;
    ASSERT_EQ(RunTool("input list --script s.txt", &out), 0);
    // Instance and product identifiers are braced uppercase GUIDs; they are matched by pattern
    // because their values are not fixed by the script.
    const std::string guid = "\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}";
    const char* rest[] = {
        "\"mouse 0\" axes X,Y,Z buttons 4 povs 0 ff 0",    "\"keyboard 1\" axes - buttons [0-9]+ povs 0 ff 0",
        "\"Pad\" axes X,Y,Z,RX,RY buttons 11 povs 1 ff 0", "\"Wheel\" axes X,Y,RZ buttons 8 povs 1 ff 0",
        "\"Stick\" axes X,Y,Z buttons 3 povs 0 ff 0",
    };
    // The expected type field for each of the five script devices, in script order.
    const char* types[] = {"0x0012", "0x0013", "0x0015", "0x0316", "0x0014"};
    std::istringstream lines(out);
    std::string line;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(std::regex_match(
            line, std::regex(std::to_string(i) + " " + types[i] + " " + guid + " " + guid + " " + rest[i])))
            << line;
    }
    // Exactly five lines are expected, so nothing may follow the last device.
    EXPECT_FALSE(std::getline(lines, line));

    // Without a script the SDL backend lists the system mouse and keyboard (and any joysticks).
    ASSERT_EQ(RunTool("input list", &out), 0);
    // rfind with position 0 succeeds only at the start, so this checks that the first listed
    // device is a mouse at index 0.
    EXPECT_EQ(out.rfind("0 0x0012 {", 0), 0u) << out;
}

TEST(InputCommand, WrongArgumentsAndBadScriptsExitWithTwo) {
    TempDir dir(true);
    // The blank second line still counts, so the out-of-range key code sits on the script's third
    // line.
    dir.write("bad.txt", "device mouse\n\nkey 300 1\n");
    std::string out;
    struct Case {
        const char* args;
        int status;
    };
    for (const Case& c :
         {Case{"input", 2}, Case{"input frobnicate", 2}, Case{"input list --backend opengl", 2},
          Case{"input list --script", 2}, Case{"input state", 2}, Case{"input state --script missing.txt", 1},
          Case{"input state --script bad.txt", 2}, Case{"input list --backend headless", 0}})
        EXPECT_EQ(RunTool(std::string(c.args) + " 2>err.txt", &out), c.status) << c.args;
    RunTool("input state --script bad.txt 2>err.txt", &out);
    // The message names the file and the 1-based script line, followed by the rule that the key
    // code broke.
    EXPECT_EQ(dir.read("err.txt"), "bad.txt:3: key code must be 0..255\n");
}

} // namespace
