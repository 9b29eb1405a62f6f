#include "platform/WinUser.h"
#include "tests/support/TempDir.h"
#include "tools/FeInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// The lines of a run's report that start with a word.
std::vector<std::string> Lines(const std::string& out, const std::string& word) {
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
    EXPECT_EQ(Lines(out, "sound"),
              (std::vector<std::string>{"sound 0 FrontEnd\\\\Sounds\\\\click.wav -322"}));
    EXPECT_NE(out.find("\n--\nProject 1::Demo\n"), std::string::npos);

    dir.write("input.txt", "# a comment\n\n2 close\n");
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 9 --input input.txt", &out), 0);
    EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1)), "frames 2\nexit close");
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
          "fe run p.qvx --shot 0:a.bmp --backend gl", "fe run p.qvx --input missing.txt",
          "fe run FrontEnd/runtime.qvx --input bad.txt"})
        EXPECT_EQ(RunTool(args), 2) << args;
}

TEST(FeInput, LinesAndTheirEvents) {
    std::vector<FeInputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseFeInput("1 key down VK_RETURN\n2 key up 0x41\n2 key down Q\n3 char 228\n"
                             "4 mouse move 10 20\n4 mouse ldown\n5 pad 1 65535 32768 9000 1f\n6 unplug 1\n"
                             "7 plug 1\n8 engine QuitRace\n9 close\n10 key down VK_F12\n",
                             &events, &error))
        << error;
    ASSERT_EQ(events.size(), 12u);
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
