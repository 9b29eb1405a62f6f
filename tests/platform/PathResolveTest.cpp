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

TEST(PathResolve, GamePathsBecomeUtf8DiskNames) {
    TempDir dir(true);
    dir.write("M\xC3\xBCsic/Mot\xC3\xB6rhead.mp3", "x");
    dir.write("M\xC3\xBCsic/\xD0\x96uk.mp3", "x");
    struct Case {
        const char* game;
        const char* host;
    };
    const Case cases[] = {
        {"m\xDCSIC\\MOT\xD6RHEAD.MP3", "M\xC3\xBCsic/Mot\xC3\xB6rhead.mp3"}, // folds accented letters
        {"M\xFCsic\\Neu\\\x80.txt", "M\xC3\xBCsic/Neu/\xE2\x82\xAC.txt"},    // kept as written, converted
        {"/tmp/\xE4", "/tmp/\xC3\xA4"},                                      // absolute paths too
        {"M\xFCsic\\\xC3\x96", "M\xC3\xBCsic/\xC3\x83\xE2\x80\x93"}, // UTF-8 given is read as Windows-1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveGamePath(c.game), c.host) << c.game;
    EXPECT_TRUE(EqualsNoCase("\xC4rger \x8A", "\xE4RGER \x9A"));
    EXPECT_FALSE(EqualsNoCase("\xD7", "\xF7")); // multiplication and division signs are not letters
}
