// dravo-tool race play: its arguments and exit codes (the races it runs are in RacePlayThreadTest).
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(RacePlay, ArgumentsAndExitCodes) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    dir.write("bad.txt", "poll\nfly away\n");
    // Wrong arguments and a bad script: 2.
    for (const char* args :
         {"race play", "race play a.nds b.nds", "race play x.nds --frames", "race play x.nds --frames -1",
          "race play x.nds --ms x", "race play x.nds --every 0", "race play x.nds --exec LoadEngine",
          "race play x.nds --exec 0:LoadEngine", "race play x.nds --menu 3:x",
          "race play x.nds --key 3:VK_NOPE", "race play x.nds --backend vulkan", "race play x.nds --size 10",
          "race play x.nds --shot 1:a.bmp", "race play x.nds --bogus", "race play x.nds --replay 1",
          "race play FrontEnd/runtime.nds --script bad.txt"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
    // A data set or a script that cannot be read: 1.
    EXPECT_EQ(RunTool("race play missing.nds 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("race play FrontEnd/runtime.nds --script missing.txt 2>/dev/null"), 1);
    // Nothing to load: no race lines, the closing line after the frames asked for.
    std::string out;
    ASSERT_EQ(RunTool("race play FrontEnd/runtime.nds --frames 3 --exec 2:VersionNo", &out), 0);
    EXPECT_EQ(out, "end frames 3 loaded 0 allowed 1 thread 0 cars 0 samples 0 objects 0\n");
    // The replay lines need a loaded race.
    ASSERT_EQ(RunTool("race play FrontEnd/runtime.nds --frames 3 --replay --exec 2:VersionNo", &out), 0);
    EXPECT_EQ(out, "end frames 3 loaded 0 allowed 1 thread 0 cars 0 samples 0 objects 0\n");
}
