// dravo-tool video texture: the engine's video player on a headless device.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

// The clip is made as Intro.WMV but asked for as Intro.avi. The error messages below show the
// command looking under the .WMV name in place of the .avi one.
TEST(VideoTextureCommand, PrintsTexturesQuadFramesAndResult) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("video make Intro.WMV --size 320x240 --frames 6"), 0);
    struct Case {
        const char* args;
        const char* out;
    };
    // 320x240 without non-power-of-two sizes needs a 512x256 texture: u1 = 320/512 = 0.625 and s =
    // 240/256 = 0.9375. With --wide 1 on 1024x576, the 4:3 picture is 768 wide and centred, from
    // 128 to 896. --crop trims an eighth from the top and bottom, and --release 3 stops after
    // three frames with result 0.
    const Case cases[] = {
        {"video texture Intro.avi --nonpow2 0",
         "texture 512x256 u1 0.6250 s 0.9375\nquad x 0.0000 800.0000 v 0.0000 0.9375\nframes 6\nresult 1\n"},
        {"video texture Intro.avi --wide 1 --viewport 1024x576",
         "texture 320x240 u1 1.0000 s 1.0000\nquad x 128.0000 896.0000 v 0.0000 1.0000\nframes 6\nresult "
         "1\n"},
        {"video texture Intro.avi --wide 1 --crop 1 --dynamic 0 --release 3",
         "texture 320x240 u1 1.0000 s 1.0000\nquad x 0.0000 800.0000 v 0.1250 0.8750\nframes 3\nresult 0\n"},
        {"video texture Intro.avi --playvideos 0",
         "quad x 0.0000 0.0000 v 0.0000 0.0000\nframes 0\nresult 0\n"},
    };
    // Each case must exit 0 and match the whole standard output.
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(c.args, &out), 0) << c.args;
        EXPECT_EQ(out, c.out) << c.args;
    }
    // Exit 2 for a missing name, --wide 2, an extra word, a viewport without a height, and
    // --release 0.
    for (const char* bad : {"video texture", "video texture Intro.avi --wide 2", "video texture a b",
                            "video texture Intro.avi --viewport 800", "video texture Intro.avi --release 0"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
}

// A video that cannot be shown names its file and why, with status 1.
TEST(VideoTextureCommand, AnUnplayableFileIsNamedWithTheReason) {
    TempDir dir(true);
    dir.write("Text.WMV", "no video in here\n");
    std::filesystem::create_directory(dir.file("Folder.WMV"));
    const struct {
        const char* name;
        const char* told;
    } cases[] = {
        {"Missing.avi", "video texture: Missing.WMV: there is no such file\n"},
        {"Folder.avi", "video texture: Folder.WMV: it is a folder, not a file\n"},
        {"Text.avi", "video texture: Text.WMV: it is not a video or sound file the game can play\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(std::string("video texture ") + c.name + " 2> err.txt", &out), 1) << c.name;
        // Even a failed start prints a zero quad, no frames and result 0.
        EXPECT_EQ(out, "quad x 0.0000 0.0000 v 0.0000 0.0000\nframes 0\nresult 0\n") << c.name;
        const std::string err = dir.read("err.txt");
        // Compares only the tail of standard error. std::min keeps substr from starting past the
        // end when err is shorter than the message, so the comparison simply fails.
        EXPECT_EQ(err.substr(err.size() - std::min(err.size(), std::strlen(c.told))), c.told) << err;
    }
}
