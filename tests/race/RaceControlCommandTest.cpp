// dravo-tool race run: a scripted race on a generated oval, from the grid to the results.
#include "tests/race/DataSetCells.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Two cars on the generated oval "Ring", one lap, the player's car first, text rows 553..568.
void WriteRunDataSet(const std::string& path, const char* mode) {
    // Clears the shared data set first, so cells from an earlier test or an earlier write cannot
    // leak into the saved file.
    g_Player.GetDataSet().Reset();
    SetCell(3, 1, 9, 1);
    SetCell(3, 1, 5, 2);
    SetCell(3, 1, 4, 1);
    SetCell(3, 1, 3, 0);
    SetCellText(3, 2, 3, "Ring");
    SetCellText(3, 2, 4, mode);
    SetCell(64, 1, 4, 90);
    // One row of table 7 per car: column 1 is 1 only in row 1, which marks the player's car as the
    // first, and column 2 holds the row number.
    for (int32_t i = 1; i <= 2; ++i) {
        SetCell(7, 1, i, i == 1 ? 1 : 0);
        SetCell(7, 2, i, i);
        SetCell(7, 6, i, 1);
    }
    // The text rows 553..568 go into table 200, which is made the standard address before they are
    // written.
    g_Player.GetDataSet().SetStandardAddress(CellAddress(200, 1, 0));
    for (int32_t row = 553; row <= 568; ++row)
        SetCellText(200, 1, row, "text " + std::to_string(row));
    // Creates the result cells that a finished run fills in: table 7 columns 1 to 24 for eight
    // rows, and the table 3 cells of the mailbox and the verdicts.
    for (int32_t row = 1; row <= 8; ++row) {
        for (uint32_t column = 1; column <= 24; ++column)
            MakeCell(7, column, row);
        MakeCell(3, 3, row);
    }
    MakeCell(3, 1, 7);
    MakeCell(3, 1, 16);
    // ASSERT_TRUE in a void helper only ends this helper, so the calling test carries on after a
    // failed save.
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile(path));
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream truncates the file, writes the text and closes it at the end of the
    // statement, before the tool reads it.
    std::ofstream(path) << text;
}

} // namespace

TEST(RaceControlCommandTest, ScriptedRaceFromGridToResults) {
    TempDir dir(true);
    // All three variants are generated because the loader may pick any of them; if one were
    // missing, the run could fail to load its track.
    for (const char* variant : {"1", "2", "3"}) // the loader draws one of the three
        ASSERT_EQ(RunTool(std::string("scenario make Ring --track oval --variant ") + variant), 0);
    WriteRunDataSet("race.ndds", "SingleRace");
    // Car 0 laps quicker than car 1; car 1 crashes hard at 10 s.
    WriteText("race.trj", "# two cars\n"
                          "car 0 4 60 road - 30000\n"
                          "car 1 4 60 road - 20000 lateral 0 30\n"
                          "crash 10 car 1 impulse 60\n"
                          "set 5 car 1 damage 75\n"
                          "set 0 car 1 computer 1\n"
                          "contact 12 car 0 1 strength 20\n");
    std::string out;
    // "--every 100" gives the "frame 100" lines, "--passing 10" the "passing 10" line, and
    // "--save" writes after.ndds, which is reloaded at the end of the test.
    ASSERT_EQ(RunTool("race run race.ndds race.trj --every 100 --passing 10 --save after.ndds", &out), 0);
    EXPECT_TRUE(test_support::Contains(out, "setup mode 0 cars 2 laps 1 player 0 record 0.0000 closed 1 "))
        << out;
    EXPECT_TRUE(test_support::Contains(out, "grid car 0 slot 0 pos ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "grid car 1 slot 1 pos ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "frame 0 clock 0.0000 state 0\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 0 released\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 1 released\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, " state 1\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, " state 2\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 0 lap 1 crossings 1\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 0 lap 2 crossings 2\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 0 finished racetime ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 1 finished racetime ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "car 1 mishap +4 total 4 message \"-\"\n"))
        << out; // a computer car: no message
    EXPECT_TRUE(test_support::Contains(out, "car 1 unfair +2 total 2 message \"-\"\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "frame 100 car 1 progress ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "frame 100 opponents ")) << out;
    EXPECT_TRUE(test_support::Contains(out, " over\n")) << out;
    EXPECT_TRUE(test_support::Contains(out, "result 0 place 1 km ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "result 1 place 2 km ")) << out;
    EXPECT_TRUE(
        test_support::Contains(out, "mailbox record 1 bestlapcontrol 1 mission 0 goals 0 0 0 0 0 0 0\n"))
        << out;
    EXPECT_TRUE(test_support::Contains(out, "\npassing 10 ")) << out;
    EXPECT_TRUE(test_support::Contains(out, "\nopponents ")) << out;
    // Reloads the saved data set to check that the run's result cells reached the file, not only
    // the output text.
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    ASSERT_TRUE(ds.ClearAndLoad("after.ndds"));
    EXPECT_EQ(CellLong(7, 3, 1), 1);
    EXPECT_EQ(CellLong(7, 11, 2), 4);
}

// The tool returns 1 when the data set or its track cannot be loaded, and 2 for a bad trajectory
// line or bad arguments.
TEST(RaceControlCommandTest, FailuresAndBadLines) {
    TempDir dir(true);
    for (const char* variant : {"1", "2", "3"}) // the loader draws one of the three
        ASSERT_EQ(RunTool(std::string("scenario make Ring --track oval --variant ") + variant), 0);
    WriteRunDataSet("race.ndds", "SingleRace");
    WriteText("ok.trj", "car 0 0 1 world 0 0 10 10 yaw 0.5\nset 0 car 0 computer 1\n");
    EXPECT_EQ(RunTool("race run missing.ndds ok.trj"), 1);
    // The comment line and the first car line are accepted; car 9 in a two-car race makes the
    // whole file fail.
    WriteText("bad.trj", "# fine\ncar 0 0 1 road 0 10\ncar 9 0 1 road 0 10\n");
    EXPECT_EQ(RunTool("race run race.ndds bad.trj"), 2);
    // Each line is short of an argument or names an unknown field or command, and each is tested
    // as the file's only line.
    for (const char* line : {"car 0 0 1 road 0", "car 0 0 1 road 0 10 lateral 1", "set 1 car 0 wings 1",
                             "crash 1 car 0 impulse", "contact 1 car 0 0 strength 5", "drive 1"}) {
        WriteText("bad.trj", line);
        EXPECT_EQ(RunTool("race run race.ndds bad.trj"), 2) << line;
    }
    for (const char* bad : {"race run", "race run race.ndds", "race run race.ndds ok.trj --frame 0",
                            "race run race.ndds ok.trj --every 0", "race run race.ndds ok.trj --other 1"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
    // "--frames 10" keeps the successful run short.
    EXPECT_EQ(RunTool("race run race.ndds ok.trj --frames 10"), 0);
    // The saved set names a track for which no scenario was generated, so loading fails with 1
    // rather than 2.
    SetCellText(3, 2, 3, "Nowhere");
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile("nowhere.ndds"));
    EXPECT_EQ(RunTool("race run nowhere.ndds ok.trj --frames 10"), 1);
}
