/*
 * Builds three tone files and a music data set for them, then runs music play and compares its
 * event log. The log lists start, volume, open, end and stop events with millisecond times, plus a
 * closing summary. Options add commands and cell writes at given times, shorten the run and write
 * the mixed sound to a WAV file. Failures must print nothing on stdout and exit 1 for bad files or
 * 2 for bad arguments.
 */
#include "tests/race/MusicTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Makes Song1 to Song3 in three formats under MyMusic/Album, writes a data set text listing them
// with backslash paths and builds music.nds from it.
void MakeFixtures(const TempDir& dir) {
    std::filesystem::create_directories(dir.file("MyMusic/Album"));
    ASSERT_EQ(RunTool("audio make MyMusic/Album/Song1.mp3 --tone 440 2>/dev/null"), 0);
    ASSERT_EQ(RunTool("audio make MyMusic/Album/Song2.ogg --tone 660 2>/dev/null"), 0);
    ASSERT_EQ(RunTool("audio make MyMusic/Album/Song3.wma --tone 880 2>/dev/null"), 0);
    const std::vector<std::string> songs{"MyMusic\\Album\\Song1.mp3", "MyMusic\\Album\\Song2.ogg",
                                         "MyMusic\\Album\\Song3.wma"};
    dir.write("music.txt", MusicDataSetText(songs, songs));
    ASSERT_EQ(RunTool("ndds build music.txt music.nds"), 0);
}

} // namespace

TEST(MusicCommand, PlaysTheShuffleForTenSeconds) {
    TempDir dir(true);
    MakeFixtures(dir);
    std::string out;
    // With no --seconds the run lasts ten seconds, so the log ends with stop 10000.
    ASSERT_EQ(RunTool("music play music.nds 2>/dev/null", &out), 0);
    // Each title opens 50 ms after the last one ended. The five finished titles give 3 × 88200 + 2
    // × 88064 = 440728 frames, so the sixth, cut by the stop, adds 30720 frames to reach 471448.
    EXPECT_EQ(out, "start 0\n"
                   "volume 0 -270\n"
                   "open 0 \"MyMusic\\Album\\Song1.mp3\" index 0 source 44100 2\n"
                   "end 1300 \"MyMusic\\Album\\Song1.mp3\" frames 88200\n"
                   "open 1350 \"MyMusic\\Album\\Song3.wma\" index 2 source 44100 2\n"
                   "end 3300 \"MyMusic\\Album\\Song3.wma\" frames 88064\n"
                   "open 3350 \"MyMusic\\Album\\Song1.mp3\" index 0 source 44100 2\n"
                   "end 5300 \"MyMusic\\Album\\Song1.mp3\" frames 88200\n"
                   "open 5350 \"MyMusic\\Album\\Song2.ogg\" index 1 source 44100 2\n"
                   "end 7300 \"MyMusic\\Album\\Song2.ogg\" frames 88200\n"
                   "open 7350 \"MyMusic\\Album\\Song3.wma\" index 2 source 44100 2\n"
                   "end 9300 \"MyMusic\\Album\\Song3.wma\" frames 88064\n"
                   "open 9350 \"MyMusic\\Album\\Song2.ogg\" index 1 source 44100 2\n"
                   "stop 10000\n"
                   "summary titles 6 failures 0 frames 471448\n");
}

TEST(MusicCommand, CommandsAndCellsAtTheirTimes) {
    TempDir dir(true);
    MakeFixtures(dir);
    std::string out;
    // At 500 the cell write and PlayTrack restart playback: the first title stops, a new start
    // follows 50 ms later, and the opened title is marked forced instead of carrying an index.
    ASSERT_EQ(RunTool("music play music.nds --seconds 1 --exec 0:SoundVolume --exec 0:StartPlayList "
                      "--cell 500:3,1,10=2 --exec 500:PlayTrack --wav out.wav 2>/dev/null",
                      &out),
              0);
    EXPECT_EQ(out, "start 0\n"
                   "volume 0 -270\n"
                   "open 0 \"MyMusic\\Album\\Song1.mp3\" index 0 source 44100 2\n"
                   "stop 500\n"
                   "start 550\n"
                   "volume 550 -270\n"
                   "open 550 \"MyMusic\\Album\\Song2.ogg\" forced 2 source 44100 2\n"
                   "stop 1000\n"
                   "summary titles 2 failures 0 frames 106496\n");
    // 44-byte header and one second of 44100 Hz stereo.
    EXPECT_EQ(dir.read("out.wav").size(), 44u + 44100u * 4u);
}

TEST(MusicCommand, FailuresPrintNothing) {
    TempDir dir(true);
    struct Case {
        const char* args;
        int status;
    };
    // Each failing run must leave stdout empty: a missing data set gives 1; unknown options, a
    // missing file name, zero seconds and malformed --exec or --cell values give 2.
    for (const Case c : {Case{"music play missing.nds", 1}, Case{"music play music.nds --bogus", 2},
                         Case{"music play", 2}, Case{"music stop x", 2}, Case{"music play a --seconds 0", 2},
                         Case{"music play a --exec 5", 2}, Case{"music play a --cell 0:1,2=3", 2}}) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(RunTool(std::string(c.args) + " 2>/dev/null", &out), c.status);
        EXPECT_EQ(out, "");
    }
}

// A data set the play list cannot come from names its file and why, with status 1.
TEST(MusicCommand, AnUnusableDataSetIsNamedWithTheReason) {
    TempDir dir(true);
    dir.write("garbage.nds", "\x1b[2J not a data set\n");
    // A folder named like a data set must be told apart from a missing file and from an unreadable
    // one.
    std::filesystem::create_directory(dir.file("folder.nds"));
    const struct {
        const char* name;
        const char* told;
    } cases[] = {
        {"missing.nds", "music play: missing.nds: there is no such file\n"},
        {"folder.nds", "music play: folder.nds: it is a folder, not a file\n"},
        {"garbage.nds", "music play: garbage.nds: it is not a data set: its tables cannot be read\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Only stderr goes to err.txt, so out captures stdout, which must stay empty.
        EXPECT_EQ(RunTool(std::string("music play ") + c.name + " 2> err.txt", &out), 1) << c.name;
        EXPECT_EQ(out, "") << c.name;
        EXPECT_EQ(dir.read("err.txt"), c.told);
    }
}
