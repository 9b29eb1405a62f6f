// dravo-tool race setup and engine exec over data sets written by the test.
#include "tests/race/DataSetCells.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Two cars on track 18 (way point on track 2), a mission, options, and the player's car second.
void WriteRaceDataSet(const std::string& path) {
    // Clears the shared data set first, so that no cell from an earlier test gets into the file
    // saved at the end.
    g_Player.GetDataSet().Reset();
    SetCell(3, 1, 9, 3);
    SetCell(3, 1, 5, 2);
    SetCell(3, 1, 4, 0);
    SetCell(3, 1, 3, 18);
    SetCellText(3, 2, 3, "Kueste");
    SetCellText(3, 2, 4, "Mission");
    SetCell(20, 1, 16, 1);
    SetCell(20, 1, 18, 1);
    SetCell(13, 16, 1, 0);
    // The setup output prints this as RecordTime 65.4300, so the cell holds hundredths of a
    // second.
    SetCell(13, 17, 1, 6543);
    SetCell(50, 17, 1, 4);
    SetCell(50, 21, 1, 25);
    SetCell(50, 22, 1, 3);
    SetCell(50, 20, 1, 1);
    SetCell(50, 27, 1, 100);
    // Entry i gets CarTypeRow 4 + i (5 and 6 in the output), and only entry 2 gets a 1 in column
    // 1, which prints as Control 1. The lower-case plate texts come back upper-cased ("AB-12", "X
    // Y").
    for (int32_t i = 1; i <= 2; ++i) {
        SetCell(7, 1, i, i == 2 ? 1 : 0);
        SetCell(7, 2, i, i);
        SetCell(7, 6, i, 4 + i);
        SetCell(7, 18, i, 2);
        SetCell(7, 5, i, 0);
        SetCell(7, 20, i, 7);
        SetCell(7, 22, i, 1);
        SetCellText(7, 23, i, i == 1 ? "ab-12" : "x y");
    }
    for (int32_t p = 1; p <= 4; ++p) {
        SetCell(64, 3, p, p == 1 ? 2 : 1);
        SetCell(64, 4, p, p);
        SetCell(64, 6, p, 2);
    }
    // Row r of column 1 in table 64 takes options[r - 1]. The last printed line, Option Volumes
    // 1.0000 0.5000 0.2500, comes from 100, 50 and 25 divided by 100.
    const int32_t options[21] = {1, 2, 1, 80, 2, 2, 2, 1, 2, 3, 1, 2, 100, 50, 25, 1, 2, 0, 0, 2, 1};
    for (int32_t r = 1; r <= 21; ++r)
        SetCell(64, 1, r, options[r - 1]);
    SetCell(64, 2, 1, 70);
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile(path));
}

} // namespace

TEST(RaceCommand, SetupPrintsEveryFieldAndOption) {
    TempDir dir(true);
    WriteRaceDataSet("race.ndds");
    std::string out;
    // Exit code 0 means the file was read. The output is compared whole, so any added, removed or
    // reordered field fails this check.
    ASSERT_EQ(RunTool("race setup race.ndds", &out), 0);
    EXPECT_EQ(out, "TrackName \"Kueste\"\n"
                   "WeatherMode 2\nSceneryOption -1\nVariantMode 0\nVariant 2\nTrackRecordRow 1\nRaceMode 4\n"
                   "NumCars 2\nPlayerEntry 1\nLapCount 1\nRealism 70\nOpponentPerformance 80\n"
                   "OpponentPerformanceAtStart 0\nSplitScreen 0\nTrackRecordFlag 0\nWithOpponents 1\n"
                   "RecordTime 65.4300\nRecordHolder -1\nMissionMode 1\nTimeHeadStart 1\nHeadStartValue 3\n"
                   "HeadStartSeconds 2.5000\nHeadStartMetres 0\nGoal5Extra 0\n"
                   "GoalSet 1 0 0 0 0 1 0\nGoalValue 1 0 0 0 0 100 0\n"
                   "Goal4Scaled 0.0000\nGoal6Scaled 27.7778\nMissionValue30 0\nMissionValue29 0\n"
                   "Entry 0 Control 0 CarTypeRow 5 ColorIndex 1 VariantFlag 0 DriverIndex 7 PlateStyle 1 "
                   "PlateText \"AB-12\" StartPosition 1\n"
                   "Entry 1 Control 1 CarTypeRow 6 ColorIndex 1 VariantFlag 0 DriverIndex 7 PlateStyle 1 "
                   "PlateText \"X Y\" StartPosition 2\n"
                   "CarPort -1 0 0 0 0 0 0 0\nDefaultPort -1\n"
                   "Option Rumble 1 0 0 0\nOption PortValue 1 2 3 4\nOption CameraMode 2 1 1 1 1\n"
                   "Option AutoReverse 0 0 0 0 0\nOption Mirror 1\nOption Mph 1\nOption SideBySide 0\n"
                   "Option IdealLine 1\nOption DrivingAid 1\nOption ABS 1\nOption TC 0\nOption TurnSigns 1\n"
                   "Option PerfAdapt 1\nOption AutoGear 1\nOption Radar 1\nOption Damage 1\nOption Detail 2\n"
                   "Option Volumes 1.0000 0.5000 0.2500\n");
    // A data set that cannot be read gives exit code 1. A wrong argument count or an unknown or
    // extra option gives 2.
    EXPECT_EQ(RunTool("race setup missing.ndds"), 1);
    for (const char* bad : {"race setup", "race", "race setup a b", "race setup race.ndds --script",
                            "race setup race.ndds --other"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
}

TEST(EngineCommand, ExecRunsCommandsSavesAndPrintsTheState) {
    TempDir dir(true);
    WriteRaceDataSet("in.ndds");
    // These cells are changed after the helper has saved, so the file is saved again before any
    // command reads it.
    SetCell(72, 12, 1, 2);
    SetCell(72, 12, 2, 9);
    SetCell(3, 5, 1, 0);
    // The name cells start empty, so any text found in out.ndds later was written by the commands.
    SetCellText(1, 3, 6, "");
    SetCellText(1, 3, 7, "");
    SetCell(20, 3, 25, 0);
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile("in.ndds"));
    struct Case {
        const char* args;
        const char* state;
    };
    // Each case reads the same in.ndds, so no state carries over between cases. For example, three
    // LoadReplay calls give replaycounter 3, while cases with no LoadReplay print 1.
    const Case cases[] = {
        {"--user \"Jo Kart\" VersionNo pcname ZufallsWetter",
         "allowed 1 engine 0 fakepc 0 -1 -1 replaycounter 1 replaymode 0 defaultport -1 rumble 0 0 0 0"},
        {"LoadEngine LoadEngine EnableSplitFakePC Rumble",
         "allowed 0 engine 0 fakepc 1 1 -1 replaycounter 1 replaymode 0 defaultport -1 rumble 1 0 0 0"},
        {"LoadReplay UnLoadEngine LoadReplay LoadReplay",
         "allowed 0 engine 1 fakepc 0 -1 -1 replaycounter 3 replaymode 1 defaultport -1 rumble 0 0 0 0"},
        {"LoadEngine UnLoadEngine EnableSplitFakePC DisableSplitFakePC",
         "allowed 1 engine 0 fakepc 0 1 -1 replaycounter 1 replaymode 0 defaultport -1 rumble 0 0 0 0"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(std::string("engine exec in.ndds out.ndds ") + c.args, &out), 0) << c.args;
        EXPECT_EQ(out, std::string("state ") + c.state + "\n") << c.args;
    }
    // PCName here and pcname in the first case both exit 0.
    ASSERT_EQ(RunTool("engine exec in.ndds out.ndds --user \"Jo Kart\" VersionNo PCName ZufallsWetter"), 0);
    ASSERT_TRUE(g_Player.GetDataSet().ClearAndLoad("out.ndds"));
    EXPECT_EQ(CellLong(3, 5, 1), 1);
    EXPECT_EQ(CellText(1, 3, 6), "Jo Kart");
    // Cell 7 holds the name upper-cased, with the space shown as '?'.
    EXPECT_EQ(CellText(1, 3, 7), "JO?KART");
    // ZufallsWetter draws its value at random, so only the range 1 to 4 can be checked.
    EXPECT_GE(CellLong(20, 3, 25), 1);
    EXPECT_LE(CellLong(20, 3, 25), 4);
    ASSERT_EQ(RunTool("engine exec in.ndds out.ndds --user - --computer - PCName"), 0);
    ASSERT_TRUE(g_Player.GetDataSet().ClearAndLoad("out.ndds"));
    EXPECT_EQ(CellText(1, 3, 6), "MyName");
    EXPECT_EQ(CellText(1, 3, 7), "MYNAME");
    // With a computer name given, cell 7 follows that name ("Box 7" becomes "BOX?7") and not the
    // user name.
    ASSERT_EQ(RunTool("engine exec in.ndds out.ndds --user - --computer \"Box 7\" PCName"), 0);
    ASSERT_TRUE(g_Player.GetDataSet().ClearAndLoad("out.ndds"));
    EXPECT_EQ(CellText(1, 3, 7), "BOX?7");

    // A data set that cannot be read or written is named with the reason.
    const struct {
        const char* args;
        const char* told;
    } failures[] = {
        {"missing.ndds out.ndds", "engine exec: cannot load missing.ndds: there is no such file\n"},
        {"in.ndds nofolder/out.ndds",
         "engine exec: cannot write nofolder/out.ndds: its folder does not exist\n"},
    };
    for (const auto& f : failures) {
        // The shell redirect sends the error stream to err.txt. Its text must name the file and
        // give the reason.
        EXPECT_EQ(RunTool(std::string("engine exec ") + f.args + " VersionNo 2> err.txt"), 1) << f.args;
        EXPECT_EQ(dir.read("err.txt"), f.told);
    }
    // Each of these exits with 2: no command after the file names, a wrong or missing subcommand,
    // an option with no value, and an unknown option.
    for (const char* bad :
         {"engine exec in.ndds out.ndds", "engine", "engine run in.ndds out.ndds VersionNo",
          "engine exec in.ndds out.ndds --user", "engine exec in.ndds out.ndds --x VersionNo"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
}

TEST(EngineCommand, PortsOfTheScriptsDevicesAndAnInteractiveBinding) {
    TempDir dir(true);
    WriteRaceDataSet("in.ndds");
    SetCell(64, 1, 1, 1);
    SetCell(3, 1, 14, 3);
    SetCell(3, 1, 15, 0);
    // The binding cells of row 3 in table 101 are emptied, so the checks after ConfigPort can see
    // what it wrote.
    SetCellText(101, 1, 3, "");
    SetCell(101, 2, 3, 0);
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile("in.ndds"));
    // The script declares a keyboard and a gamepad, polls several times, then presses key 0x2C and
    // releases it between polls.
    dir.write("s.txt", "device keyboard\ndevice gamepad name=\"Pad\"\n"
                       "poll\npoll\npoll\npoll\npoll\n"
                       "poll\nkey 0x2C 1\npoll\nkey 0x2C 0\npoll\npoll\n");
    std::string out;
    ASSERT_EQ(RunTool("race setup in.ndds --script s.txt", &out), 0);
    // With script devices, DefaultPort is 0. Without them, the first test prints -1.
    EXPECT_NE(out.find("\nDefaultPort 0\n"), std::string::npos) << out;
    // The script also changes AutoReverse from the 0 0 0 0 0 printed without it.
    EXPECT_NE(out.find("\nOption AutoReverse 1 1 1 0 0\n"), std::string::npos) << out;
    ASSERT_EQ(RunTool("engine exec in.ndds out.ndds --script s.txt GetPortInfos ConfigPort LoadEngine", &out),
              0);
    EXPECT_EQ(out, "state allowed 0 engine 0 fakepc 0 -1 -1 replaycounter 1 replaymode 0 defaultport 0 "
                   "rumble 0 0 0 0\n");
    ASSERT_TRUE(g_Player.GetDataSet().ClearAndLoad("out.ndds"));
    EXPECT_EQ(CellLong(3, 1, 15), 0);
    // Column 2 of row 3 goes from the 0 written above to 1, and the text in column 1 is neither
    // empty nor "---".
    EXPECT_EQ(CellLong(101, 2, 3), 1);
    EXPECT_NE(CellText(101, 1, 3), "---");
    EXPECT_NE(CellText(101, 1, 3), "");
    EXPECT_EQ(CellLong(101, 2, 1), 0); // the keyboard is no joystick
}
