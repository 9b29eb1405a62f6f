#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

// A half-second video (five frames at 10 per second) played on the manual clock: its end is seen at the
// first timer tick, Enter or Space end it at once, and the loop gives up after --seconds.
TEST(VideoPlayCommandThreadTest, PrintsStartFramesAndEnd) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("video make clip.wmv --size 64x48 --frames 5 --fps 10"), 0);
    dir.write("text.wmv", "no video\n");
    struct Case {
        const char* args;
        int status;
        const char* out;
    } cases[] = {
        {"clip.wmv", 0, "play 1\nframes 5\nend 1000\n"},
        {"clip.wmv --ms 250", 0, "play 1\nframes 2\nend 1000\n"},
        {"clip.wmv --key 200:VK_SPACE --key 100:27", 0, "play 1\nframes 3\nend 200\n"},
        {"clip.wmv --key 300:13", 0, "play 1\nframes 4\nend 300\n"},
        {"clip.wmv --seconds 0.3", 0, "play 1\nframes 4\nend timeout\n"},
        {"missing.wmv", 1, "play 0\n"},
        {"text.wmv", 1, "play 0\n"},
        {"", 2, ""},
        {"clip.wmv --ms 0", 2, ""},
        {"clip.wmv --seconds", 2, ""},
        {"clip.wmv --key 100", 2, ""},
        {"clip.wmv --key 100:VK_NOPE", 2, ""},
        {"clip.wmv --key x:13", 2, ""},
        {"clip.wmv other.wmv", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(RunTool(std::string("video play ") + c.args + " 2>/dev/null", &out), c.status);
        EXPECT_EQ(out, c.out);
    }
}

// A video that does not start names its file and why on standard error.
TEST(VideoPlayCommand, AFileThatDoesNotPlayIsNamedWithTheReason) {
    TempDir dir(true);
    dir.write("text.wmv", "no video in here\n");
    std::filesystem::create_directory(dir.file("folder.wmv"));
    const struct {
        const char* name;
        const char* told;
    } cases[] = {
        {"missing.wmv", "video play: missing.wmv: there is no such file\n"},
        {"folder.wmv", "video play: folder.wmv: it is a folder, not a file\n"},
        {"text.wmv", "video play: text.wmv: it is not a video or sound file the game can play\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(std::string("video play ") + c.name + " 2> err.txt", &out), 1) << c.name;
        EXPECT_EQ(out, "play 0\n") << c.name;
        const std::string err = dir.read("err.txt");
        EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
}
