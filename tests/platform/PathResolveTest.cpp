#include "platform/PathResolve.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(PathResolve, MatchesComponentsCaseInsensitively) {
    TempDir dir(true);
    dir.write("Scenarios/Alpine/V1/Track.LVL", "x");
    EXPECT_EQ(ResolveGamePath("scenarios\\ALPINE\\v1\\track.lvl"), "Scenarios/Alpine/V1/Track.LVL");
    EXPECT_TRUE(GamePathExists("SCENARIOS\\alpine"));
    // Missing components are kept as written so new files can be named.
    EXPECT_EQ(ResolveGamePath("scenarios\\New\\file.txt"), "Scenarios/New/file.txt");
    EXPECT_FALSE(GamePathExists("scenarios\\New"));
}

TEST(PathResolve, ExactMatchWinsOverOtherCase) {
    TempDir dir(true);
    dir.write("data/a.txt", "lower");
    dir.write("data/A.txt", "upper");
    EXPECT_EQ(ResolveGamePath("data\\A.txt"), "data/A.txt");
    EXPECT_EQ(ResolveGamePath("data\\a.txt"), "data/a.txt");
    // No exact match: the first case-insensitive match in name order.
    EXPECT_EQ(ResolveGamePath("DATA\\a.TXT"), "data/A.txt");
}
