/*
 * Checks which source the cat command reads a backslash path from: a VDR archive or the loose
 * files beside it. An exact-case name comes from the archive and an upper-case name from the loose
 * file. A name found only loose is read from disk. A truncated packed entry fails with status 1
 * and prints nothing, and does not fall back to the loose file.
 */
#include "tests/support/TempDir.h"
#include "tools/formats/VdrWriter.h"

#include <gtest/gtest.h>
#include <string>

TEST(CatCommand, ReadsAsTheEngineDoes) {
    TempDir dir(true);
    std::string archive, error;
    ASSERT_TRUE(BuildVdrArchive({{"c.txt", "packed c"}, {"broken.txt", "data"}}, &archive, &error));
    // Make the second entry claim more bytes than its stream holds.
    archive[128 + 56] = 100;
    dir.write("A/B/B.VDR", archive);
    dir.write("A/B/c.txt", "loose c");
    dir.write("A/B/broken.txt", "loose broken");
    dir.write("A/B/only.txt", "loose only");
    struct Case {
        const char* path;
        int status;
        std::string out;
    } cases[] = {
        {"'A\\B\\c.txt'", 0, "packed c"},      {"'A\\B\\C.TXT'", 0, "loose c"},
        {"'A\\B\\only.txt'", 0, "loose only"}, {"'A\\B\\broken.txt'", 1, ""},
        {"'A\\B\\none.txt'", 1, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(std::string("cat ") + c.path + " 2>/dev/null", &out), c.status) << c.path;
        EXPECT_EQ(out, c.out) << c.path;
    }
}
