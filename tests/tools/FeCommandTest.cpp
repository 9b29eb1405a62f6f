#include "platform/WinUser.h"
#include "tests/support/TempDir.h"
#include "tools/harness/FeInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// The lines of a run's report that start with a word.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& word) {
    std::vector<std::string> lines;
    std::istringstream in(out.substr(0, out.find("\n--\n")));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(word + " ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(FeCommand, DemoWritesTheBundledMenu) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo menu"), 0);
    for (const char* file : {"runtime.qvx", "runtime.nds", "Fonts/sans.tga", "Bitmaps/logo.tga",
                             "Sounds/click.wav", "Sounds/confirm.wav"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(std::string("menu/") + file))) << file;
    // Only ASCII in the texts.
    for (unsigned char c : dir.read("menu/runtime.qvx"))
        ASSERT_LT(c, 0x80);
    dir.write("blocker", "x");
    EXPECT_EQ(RunTool("fe demo blocker"), 1);
    EXPECT_EQ(RunTool("fe demo"), 2);
    EXPECT_EQ(RunTool("fe demo a b"), 2);
    EXPECT_EQ(RunTool("fe"), 2);
}

TEST(FeCommand, RunStartsTheMenu) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    std::string out;
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 3 --state", &out), 0);
    EXPECT_EQ(out.substr(0, out.find("sound ")), "frames 3\nexit frames\ndialogs 100::Main\n"
                                                 "focus 0 101::Options\nfocus 1 101::Options\n"
                                                 "focus 2 101::Options\nfocus 3 101::Options\n"
                                                 "focus 4 101::Options\n");
    // The start dialog's focus handler plays the click at the data set's volume step 80.
    EXPECT_EQ(LinesStartingWith(out, "sound"),
              (std::vector<std::string>{"sound 0 FrontEnd\\\\Sounds\\\\click.wav -322"}));
    EXPECT_NE(out.find("\n--\nProject 1::Demo\n"), std::string::npos);

    dir.write("input.txt", "# a comment\n\n2 close\n");
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 9 --input input.txt", &out), 0);
    EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1)), "frames 2\nexit close");
}

// The bundled menu driven through one input file: focus moves, the options with the volume slider and the
// name, the list stepped over its empty rows, and Quit.
const char kMenuInput[] =
    "# down to the list entry and back up\n"
    "2 key down VK_DOWN\n3 key up VK_DOWN\n4 key down VK_UP\n5 key up VK_UP\n"
    "# Enter opens the options; the volume's upper arrow (logical 556,155: client 452,155)\n"
    "6 key down VK_RETURN\n7 key up VK_RETURN\n"
    "8 mouse move 452 155\n9 mouse ldown\n10 mouse lup\n"
    "# the name: Enter starts the edit, two characters, a click on Done commits it\n"
    "11 key down VK_RETURN\n12 key up VK_RETURN\n13 char 66\n13 char 111\n"
    "14 mouse move 320 314\n15 mouse ldown\n16 mouse lup\n"
    "# the list: two steps over empty rows, then back\n"
    "18 key down VK_DOWN\n20 key down VK_RETURN\n22 key down VK_RETURN\n24 key down VK_RETURN\n"
    "26 key down VK_BACK\n"
    "# down twice to Quit\n"
    "28 key down VK_DOWN\n29 key down VK_DOWN\n30 key down VK_RETURN\n";

TEST(FeCommand, RunDrivesTheBundledMenu) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    dir.write("input.txt", kMenuInput);
    std::string out;
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 100 --input input.txt --cells cells.txt", &out),
              0);
    EXPECT_EQ(out.substr(0, out.find("sound ")), "frames 31\nexit script\ndialogs 100::Main\n"
                                                 "focus 0 103::Quit\nfocus 1 103::Quit\nfocus 2 103::Quit\n"
                                                 "focus 3 103::Quit\nfocus 4 103::Quit\n");
    const std::string click = "FrontEnd\\\\Sounds\\\\click.wav",
                      confirm = "FrontEnd\\\\Sounds\\\\confirm.wav";
    // Focus clicks at volume step 80 until the slider's arrow raised it to 90 (-152).
    const std::vector<std::string> sounds = LinesStartingWith(out, "sound");
    ASSERT_GE(sounds.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 6),
              (std::vector<std::string>{"sound 0 " + click + " -322", "sound 3 " + click + " -322",
                                        "sound 5 " + click + " -322", "sound 7 " + confirm + " -322",
                                        "sound 7 " + click + " -322", "sound 15 " + click + " -152"}));
    // The keyboard's messages reach the scheduler in the frame after they were pumped.
    const std::vector<std::string> messages = LinesStartingWith(out, "message");
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 4),
              (std::vector<std::string>{"message 3 4,10,2 1", "message 4 4,10,1 1", "message 5 4,9,2 1",
                                        "message 6 4,9,1 1"}));
    const std::string cells = dir.read("cells.txt");
    EXPECT_NE(cells.find("      13, 90\n"), std::string::npos);           // the volume
    EXPECT_NE(cells.find("      1, \"PlayerBo\",\n"), std::string::npos); // the name
    EXPECT_NE(cells.find("      2, 6,\n"), std::string::npos);            // the list's index: 1, 3, 6
}

TEST(FeCommand, RunWithPads) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    // Two pads; pad 0's stick down, then pad 1's hat down (both steer port 1's focus), then the window
    // closes.
    dir.write("input.txt", "1 pad 0 32768 32768 -1 0\n1 pad 1 32768 32768 -1 0\n"
                           "8 pad 0 32768 65535 -1 0\n10 pad 0 32768 32768 -1 0\n"
                           "12 pad 1 32768 32768 18000 0\n14 pad 1 32768 32768 -1 0\n16 close\n");
    std::string out;
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 100 --input input.txt", &out), 0);
    EXPECT_EQ(out.substr(0, out.find("sound ")), "frames 16\nexit close\ndialogs 100::Main\n"
                                                 "focus 0 103::Quit\nfocus 1 103::Quit\nfocus 2 103::Quit\n"
                                                 "focus 3 103::Quit\nfocus 4 103::Quit\n");
    // The pads come up on the fifth poll (frame 5), so the scheduler sees them in frame 6.
    EXPECT_EQ(
        LinesStartingWith(out, "message"),
        (std::vector<std::string>{"message 6 2,0,0 1", "message 6 2,0,0 2", "message 9 2,10,2 1",
                                  "message 11 2,10,1 1", "message 13 2,10,2 1", "message 15 2,10,1 1"}));
}

TEST(FeCommand, RunPicturesAndDeviceRecords) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 2 --draws 2:draws.txt"), 0);
    const std::string draws = dir.read("draws.txt");
    EXPECT_EQ(draws.find("clear 0xFF101830\n"), draws.find("clear ")); // the main dialog's colour
    EXPECT_NE(draws.find("\npresent"), std::string::npos);

    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 2 --backend gl --shot 2:shot.bmp"), 0);
    const std::string bmp = dir.read("shot.bmp");
    ASSERT_GT(bmp.size(), 54u);
    auto pixel = [&](int x, int y) {
        // 24-bit rows from the bottom, each 640 x 3 bytes, behind the header's pixel offset.
        const size_t offset = uint8_t(bmp[10]) | size_t(uint8_t(bmp[11])) << 8;
        const size_t at = offset + size_t(479 - y) * 640 * 3 + size_t(x) * 3;
        return (uint32_t(uint8_t(bmp[at + 2])) << 16) | (uint32_t(uint8_t(bmp[at + 1])) << 8) |
               uint8_t(bmp[at]);
    };
    struct Sample {
        int x, y;
        uint32_t rgb;
    } samples[] = {
        {500, 300, 0x101830}, // the main dialog's colour
        {5, 5, 0xFFFFFF},     // the mouse pointer, at the window's corner
        {50, 50, 0x2060E0},   // the logo's centre
        {30, 40, 0xFFB000},   // its ring
    };
    for (const Sample& s : samples)
        EXPECT_EQ(pixel(s.x, s.y), s.rgb) << s.x << "," << s.y;
    // The band's gradient runs from blue on the left to green on the right.
    EXPECT_GT(pixel(5, 120) & 0xFF, pixel(635, 120) & 0xFF);
    EXPECT_LT((pixel(5, 120) >> 8) & 0xFF, (pixel(635, 120) >> 8) & 0xFF);
}

TEST(FeCommand, RunExitCodes) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    dir.write("bad.txt", "1 key down VK_NOPE\n");
    EXPECT_EQ(RunTool("fe run missing.qvx"), 1);
    for (const char* args :
         {"fe run", "fe run p.qvx --frames", "fe run p.qvx --frames x", "fe run p.qvx --ms -1",
          "fe run p.qvx --size 10", "fe run p.qvx --backend vulkan", "fe run p.qvx --bogus 1",
          "fe run p.qvx --shot 1:a.bmp", "fe run p.qvx --backend gl --draws 1:d.txt",
          "fe run p.qvx --shot 0:a.bmp --backend gl", "fe run FrontEnd/runtime.qvx --input bad.txt"})
        EXPECT_EQ(RunTool(args), 2) << args;
    // A file that cannot be read is no wrong argument.
    for (const char* args : {"fe run p.qvx --input missing.txt", "fe run p.qvx --devices missing.txt"})
        EXPECT_EQ(RunTool(args), 1) << args;
}

// An input script's keyboard takes the first port; an interactive binding takes the script's polls, and a
// binding that finds none left ends the run instead of waiting.
TEST(FeCommand, RunBindsWithTheDeviceScript) {
    TempDir dir(true);
    dir.write("bind.txt",
              "NDDataSet Bind\n{\n  NDTabelle Engine\n  {\n    ID( 3 );\n    Spalte C\n    {\n"
              "      ID( 1 );\n      Data\n      {\n        0, 0,\n        14, 2,\n        15, 0\n"
              "      }\n    }\n  }\n  NDTabelle Options\n  {\n    ID( 64 );\n    Spalte C\n    {\n"
              "      ID( 1 );\n      Data\n      {\n        0, 0,\n        1, 1\n      }\n    }\n  }\n"
              "  NDTabelle Ports\n  {\n    ID( 101 );\n    Spalte Text\n    {\n      ID( 1 );\n"
              "      Data\n      {\n        0, \"\",\n        2, \"\"\n      }\n    }\n    Spalte Value\n"
              "    {\n      ID( 2 );\n      Data\n      {\n        0, 0,\n        2, 0\n      }\n    }\n"
              "  }\n}\n");
    ASSERT_EQ(RunTool("demo tables bind.nds bind.txt"), 0);
    dir.write("bind.qvx", "Project 1::Bind\n{\n  DatensetPfad(\"bind.nds\"); StartDialog(10::Main);\n"
                          "  Script 20::Bind { ExecEngine(\"ConfigPort\"); }\n"
                          "  Script 21::Init { SetzeFokus(11::Go, 1); }\n"
                          "  Dialog 10::Main { Position(104,0,0); Groesse(640,480,0);\n"
                          "    Event 12::Open { Launch( 21::Init ); EventID(1,17,0); } }\n"
                          "  Text 11::Go { Position(200,200,0); Groesse(50,20,0); Tabstop(true);\n"
                          "    Event 13::Ok { Launch( 20::Bind ); EventID(4,1,2); } }\n"
                          "  Hierarchie { 10::Main :11::Go }\n}\n");
    dir.write("keys.txt",
              "device keyboard name=\"Keyboard\"\npoll\nkey 0x1E 1\npoll\nkey 0x1E 0\npoll\npoll\n");
    dir.write("input.txt",
              "8 key down VK_RETURN\n9 key up VK_RETURN\n12 key down VK_RETURN\n13 key up VK_RETURN\n");
    std::string out;
    ASSERT_EQ(
        RunTool("fe run bind.qvx --frames 20 --input input.txt --devices keys.txt --cells cells.txt", &out),
        0);
    EXPECT_EQ(LinesStartingWith(out, "engine"),
              (std::vector<std::string>{"engine 9 ConfigPort", "engine 13 ConfigPort"}));
    EXPECT_EQ(out.substr(0, out.find("dialogs")), "frames 13\nexit device\n");
    const std::string cells = dir.read("cells.txt");
    // The binding's name is the device's own: a literal text, shown as it is.
    EXPECT_NE(cells.find("2, literal \"A\""), std::string::npos) << cells;
}

TEST(FeInput, LinesAndTheirEvents) {
    std::vector<FeInputEvent> events;
    std::string error;
    ASSERT_TRUE(
        ParseFeInput("1 key down VK_RETURN\n2 key up 0x41\n2 key down Q\n3 char 228\n"
                     "4 mouse move 10 20\n4 mouse ldown\n5 pad 1 65535 32768 9000 1f\n6 unplug 1\n"
                     "7 plug 1\n8 engine QuitRace\n9 close\n10 key down VK_F12\n11 key repeat VK_F12\n",
                     &events, &error))
        << error;
    ASSERT_EQ(events.size(), 13u);
    // Down, up and the keyboard's repeat differ in "was down before" and "being released".
    EXPECT_EQ(events[0].lParam, 1);
    EXPECT_EQ(events[1].lParam, intptr_t(0xC0000001u));
    EXPECT_EQ(events[12].message, WM_KEYDOWN);
    EXPECT_EQ(events[12].lParam, intptr_t(0x40000001));
    EXPECT_EQ(events[0].message, WM_KEYDOWN);
    EXPECT_EQ(events[0].wParam, uintptr_t(VK_RETURN));
    EXPECT_EQ(events[1].wParam, 0x41u);
    EXPECT_EQ(events[2].wParam, uintptr_t('Q'));
    EXPECT_EQ(events[3].message, WM_CHAR);
    EXPECT_EQ(events[3].wParam, 228u);
    EXPECT_EQ(events[5].message, WM_LBUTTONDOWN);
    EXPECT_EQ(events[5].lParam, MAKELPARAM(10, 20)); // at the last mouse position
    EXPECT_EQ(events[6].kind, FeInputEvent::Kind::Pad);
    EXPECT_EQ(events[6].buttons, 0x1Fu);
    EXPECT_EQ(events[6].pov, 9000);
    EXPECT_EQ(events[7].kind, FeInputEvent::Kind::Unplug);
    EXPECT_EQ(events[9].name, "QuitRace");
    EXPECT_EQ(events[10].message, WM_CLOSE);
    EXPECT_EQ(events[11].wParam, uintptr_t(VK_F12));
    for (const char* bad : {"0 close", "x close", "1 key down", "1 key sideways A", "1 char 256",
                            "1 mouse move 1", "1 mouse mdown", "1 pad 4 0 0 -1 0", "1 pad 0 70000 0 -1 0",
                            "1 pad 0 0 0 -1 xyz", "1 unplug 9", "1 dance"}) {
        events.clear();
        EXPECT_FALSE(ParseFeInput(bad, &events, &error)) << bad;
    }
}

} // namespace
