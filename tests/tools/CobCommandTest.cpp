// dravo-tool cob make and cob info.
#include "tests/support/TempDir.h"
#include "tools/formats/CobWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(CobCommand, MakeWritesABoxHullThatInfoReads) {
    TempDir dir(true);
    // The written file must match BuildCob of the same box byte for byte.
    ASSERT_EQ(RunTool("cob make box.cob -8.75 8.75 0 10.25 -22.875 22.75"), 0);
    EXPECT_EQ(dir.read("box.cob"), BuildCob(BoxHull(-8.75f, 8.75f, 0, 10.25f, -22.875f, 22.75f)));
    std::string out;
    ASSERT_EQ(RunTool("cob info 'box.mox'", &out), 0);
    EXPECT_EQ(out, "vertices 8 triangles 12 bounds -8.7500 8.7500 0.0000 10.2500 -22.8750 22.7500\n");

    // A hull file cut to its first 100 bytes cannot be read, so info fails with status 1.
    dir.write("broken.cob", BuildCob(BoxHull(0, 1, 0, 1, 0, 1)).substr(0, 100));
    EXPECT_EQ(RunTool("cob info broken.cob 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("cob info missing.cob 2>/dev/null"), 1);
    // An output path in a folder that does not exist fails with status 1. Wrong or missing
    // arguments and unknown subcommands fail with status 2.
    EXPECT_EQ(RunTool("cob make nofolder/x.cob 0 1 0 1 0 1 2>/dev/null"), 1);
    for (const char* args : {"cob", "cob make a.cob 0 1 0 1 0", "cob make a.cob 0 1 0 1 0 x", "cob info",
                             "cob info a b", "cob bogus"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
    // Bounds that would turn the hull inside out, or are no number, are refused and nothing is written;
    // a flat box is a box.
    const struct {
        const char* args;
        const char* told;
    } refused[] = {
        {"1 0 0 1 0 1", "cob make: minx 1 is above maxx 0"},
        {"0 1 0 1 5 -5", "cob make: minz 5 is above maxz -5"},
        {"0 1 0 inf 0 1", "cob make: maxy inf is not a finite number"},
        {"0 1 nan 1 0 1", "cob make: miny nan is not a finite number"},
        {"0 1 0 1e39 0 1", "cob make: maxy 1e39 is not a finite number"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(RunTool(std::string("cob make bad.cob ") + c.args + " 2> err.txt"), 2) << c.args;
        // The message must start at position 0 with the tool's name, "dravo-tool ", followed by
        // the subcommand's text.
        EXPECT_EQ(dir.read("err.txt").find("dravo-tool " + std::string(c.told)), 0u) << dir.read("err.txt");
        EXPECT_FALSE(std::filesystem::exists(dir.file("bad.cob"))) << c.args;
    }
    // Here miny equals maxy, both 2, and the box is still accepted.
    EXPECT_EQ(RunTool("cob make flat.cob 0 1 2 2 0 1"), 0);
}
