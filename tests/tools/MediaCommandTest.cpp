/*
 * Runs video make and audio make with good and bad arguments and checks each exit status. Argument
 * errors such as a zero or unparsable size, a missing value or an unknown subcommand give 2. Jobs
 * that fail, such as an oversized frame or a missing folder, give 1.
 */
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(MediaCommand, ExitStatusesOfVideoMakeAndAudioMake) {
    TempDir dir(true);
    struct Case {
        const char* args;
        int status;
    };
    for (const Case& c :
         {Case{"video make v.wmv", 0},
          Case{"video make t.WMV --size 64x48 --frames 5 --fps 10 --tone 500", 0},
          Case{"video make v.wmv --size 0x48", 2}, Case{"video make v.wmv --size big", 2},
          Case{"video make v.wmv --frames", 2}, Case{"video make", 2}, Case{"video spin x", 2},
          Case{"video make v.wmv --size 9000x64", 1}, Case{"video make no/such/dir/v.wmv", 1},
          Case{"audio make m.mp3", 0}, Case{"audio make m.OGG --seconds 0.5 --rate 22050 --channels 1", 0},
          Case{"audio make m.wma --tone 1000", 0}, Case{"audio make m.wav", 2},
          Case{"audio make m.mp3 --channels 3", 2}, Case{"audio make no/such/dir/m.ogg", 1}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(RunTool(std::string(c.args) + " 2>/dev/null"), c.status);
    }
    // Each successful case must leave its file in dir with over 1000 bytes; t.WMV and m.OGG show
    // extensions are matched regardless of case.
    for (const char* made : {"v.wmv", "t.WMV", "m.mp3", "m.OGG", "m.wma"})
        EXPECT_GT(std::filesystem::file_size(dir.file(made)), 1000u) << made;
}
