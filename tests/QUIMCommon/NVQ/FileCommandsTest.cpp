/*
 * Drives NDDataSet file, save-game and system-query commands through RunOne and RunScript on a
 * small table set inside a temporary directory. Each test checks command results, cells, files on
 * disk, standard error and the last error a RecordingProcess saw. g_FileUtil.Clear and
 * ForgetReportedFiles run first so an earlier test's state does not carry over. The write fault,
 * the fixed local time and the input ports are global, so the tests that set them put them back
 * before ending.
 */
#include "TableCommandTestSupport.h"
#include "engine/UserMessage.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "player/FileUtil.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace table_test;
namespace fs = std::filesystem;

namespace {

// The result a command gives when it fails; the tests compare command results against it.
constexpr int32_t kFileCommandFailed = CF_NDDataSet::kCommandFailed;

// Table 1 holds long column 1 with 1..5 in rows 1..5 and text column 2 with "a" and "b";
// LongAt(set, 1, 1, 1) == 1 is the check that nothing was loaded.
CF_NDDataSet SmallSet() {
    CF_NDDataSet set;
    AddTable(set, 1, {table_test::Longs(1, {1, 2, 3, 4, 5}), Texts(2, {"a", "b"})});
    return set;
}

} // namespace

TEST(FileCommands, MergeOfAMissingFileEndsTheScript) {
    TempDir dir(true);
    g_FileUtil.Clear();
    CF_NDDataSet set = SmallSet();
    RecordingProcess process;
    // The failed Merge ends the script, so Inkrementiere never runs: there is one result, and cell
    // 1:1:1 is still 1.
    auto results = RunScript(set, "NDDataSet.Merge(\"gone.dat\"); NDDataSet.Inkrementiere(1:1:1);", &process);
    EXPECT_EQ(results, (std::vector<int32_t>{kFileCommandFailed}));
    EXPECT_EQ(process.lastError, 2);
    EXPECT_EQ(process.lastErrorText, "gone.dat");
    EXPECT_EQ(process.errorEvents, 1);
    EXPECT_TRUE(process.ended);
    EXPECT_EQ(LongAt(set, 1, 1, 1), 1);

    RecordingProcess detached;
    // Without a processor, the same missing file returns 0 and leaves last error -7 instead of 2.
    detached.hasProcessor = false;
    EXPECT_EQ(RunOne(set, "NDDataSet.Merge(\"gone.dat\");", &detached), 0);
    EXPECT_EQ(detached.lastError, -7);
}

TEST(FileCommands, SaveMergeAndDumpRoundTrip) {
    TempDir dir(true);
    g_FileUtil.Clear();
    CF_NDDataSet set = SmallSet();
    // Save stores this standard address; the Merge below keeps the current one, and only Load
    // brings this one back.
    set.SetStandardAddress(CellAddress(1, 2, 0));
    ASSERT_EQ(RunOne(set, "NDDataSet.Save(\"saved.dat\");"), 0);
    set.GetCell(CellAddress(1, 1, 1)).SetLong(99);
    set.SetStandardAddress(CellAddress(7, 7, 7));
    RecordingProcess process;
    // Merge given a cell address takes the file name from that cell's text.
    set.GetCell(CellAddress(1, 2, 2)).SetText("saved.dat");
    EXPECT_EQ(RunOne(set, "NDDataSet.Merge(1:2:2);", &process), 0);
    EXPECT_EQ(LongAt(set, 1, 1, 1), 1);
    EXPECT_EQ(set.GetStandardAddress(), CellAddress(7, 7, 7));
    EXPECT_EQ(process.lastError, 0);

    EXPECT_EQ(RunOne(set, "NDDataSet.DumpTabelle(\"t.txt\", 1:0:0);"), 0);
    // Table 5 does not exist: the command still returns 0 but writes no file.
    EXPECT_EQ(RunOne(set, "NDDataSet.DumpTabelle(\"none.txt\", 5:0:0);"), 0);
    EXPECT_EQ(RunOne(set, "NDDataSet.DumpSpalte(\"c.txt\", 1:2:0);"), 0);
    EXPECT_TRUE(fs::exists("t.txt"));
    EXPECT_FALSE(fs::exists("none.txt"));
    EXPECT_NE(dir.read("c.txt").find("\"b\""), std::string::npos);
    // Load, unlike Merge, also restores the saved standard address (1,2,0).
    EXPECT_EQ(RunOne(set, "NDDataSet.Load(\"saved.dat\");"), 0);
    EXPECT_EQ(set.GetStandardAddress(), CellAddress(1, 2, 0));
}

// A save that fails at any step of its write, or is killed before its rename, fails the command and
// leaves the file as the last good save wrote it; the next save removes the killed one's temporary file.
// A file of two tables cut inside its second loads neither: the first would otherwise replace its table
// while the second kept the old one. The damaged file is named once on standard error; a missing one is
// not (a player's file before its first save), and nothing changes either way.
TEST(FileCommands, MergeTablesLoadsAWholeFileOrNothing) {
    TempDir dir(true);
    g_FileUtil.Clear();
    ForgetReportedFiles();
    CF_NDDataSet saved = SmallSet();
    AddTable(saved, 2, {table_test::Longs(1, {7, 8, 9})});
    saved.GetCell(CellAddress(1, 1, 1)).SetLong(50);
    saved.GetCell(CellAddress(2, 1, 1)).SetLong(60);
    ASSERT_TRUE(saved.SaveFile("kept.dat"));
    // Dropping the last 6 bytes cuts the file inside its second table.
    fs::resize_file("kept.dat", fs::file_size("kept.dat") - 6);

    CF_NDDataSet set = SmallSet();
    AddTable(set, 2, {table_test::Longs(1, {1})});
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"kept.dat\");"), 0);
    // The second merge of the same damaged file adds no message, so the captured text is the
    // single line below.
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"kept.dat\");"), 0);
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"never.dat\");"), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LongAt(set, 1, 1, 1), 1);
    EXPECT_EQ(LongAt(set, 2, 1, 1), 1);
    EXPECT_EQ(told, "dravosprint: kept.dat: is damaged: not loaded: the menus keep their defaults\n");

    // Saved whole again, the file loads both tables.
    ASSERT_TRUE(saved.SaveFile("kept.dat"));
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"kept.dat\");"), 0);
    EXPECT_EQ(LongAt(set, 1, 1, 1), 50);
    EXPECT_EQ(LongAt(set, 2, 1, 1), 60);
}

// With tables named after the file only those are taken from it; a file that holds others is named once.
TEST(FileCommands, MergeTablesTakesOnlyTheTablesNamed) {
    TempDir dir(true);
    g_FileUtil.Clear();
    ForgetReportedFiles();
    CF_NDDataSet saved = SmallSet();
    AddTable(saved, 2, {table_test::Longs(1, {7, 8, 9})});
    AddTable(saved, 3, {table_test::Longs(1, {4})});
    saved.GetCell(CellAddress(1, 1, 1)).SetLong(50);
    ASSERT_TRUE(saved.SaveFile("kept.dat"));

    CF_NDDataSet set = SmallSet();
    AddTable(set, 2, {table_test::Longs(1, {1})});
    testing::internal::CaptureStderr();
    // Tables 2 and 4 are named. Table 2 comes from the file (7), table 1 keeps 1 and table 3 stays
    // empty. The file's other tables 1 and 3 are reported once over both runs.
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"kept.dat\", 2:0:0, 4:0:0);"), 0);
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"kept.dat\", 2:0:0, 4:0:0);"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: kept.dat: holds tables that are not read from it (1, 3): they are left out, its "
              "tables 2, 4 are read\n");
    EXPECT_EQ(LongAt(set, 1, 1, 1), 1);
    EXPECT_EQ(LongAt(set, 2, 1, 1), 7);
    EXPECT_TRUE(set.FindTable(3).IsEmptyTable());
    // Without a comma between the two addresses, the statement fails.
    EXPECT_EQ(RunOne(set, "NDDataSet.MergeTables(\"kept.dat\", 2:0:0 4:0:0);"), kFileCommandFailed);
}

TEST(FileCommands, FailedSaveFailsTheCommandAndKeepsTheOldFile) {
    TempDir dir(true);
    g_FileUtil.Clear();
    CF_NDDataSet set = SmallSet();
    ASSERT_EQ(RunOne(set, "NDDataSet.Save(\"saved.dat\");"), 0);
    const std::string good = dir.read("saved.dat");
    set.GetCell(CellAddress(1, 1, 1)).SetLong(99);
    // Each fault runs in turn; SCOPED_TRACE names the one that failed.
    for (FileWriteFault fault : {FileWriteFault::kWrite, FileWriteFault::kFlush, FileWriteFault::kClose,
                                 FileWriteFault::kRename, FileWriteFault::kKillBeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SetFileWriteFault(fault);
        EXPECT_EQ(RunOne(set, "NDDataSet.Save(\"saved.dat\");"), kFileCommandFailed);
        // The old file still reads back with 1, not the 99 set after it was saved.
        EXPECT_EQ(dir.read("saved.dat"), good);
        CF_NDDataSet loaded;
        EXPECT_TRUE(loaded.LoadFile("saved.dat"));
        EXPECT_EQ(LongAt(loaded, 1, 1, 1), 1);
    }
    SetFileWriteFault(FileWriteFault::kNone);
    ASSERT_EQ(RunOne(set, "NDDataSet.Save(\"saved.dat\");"), 0);
    CF_NDDataSet loaded;
    EXPECT_TRUE(loaded.LoadFile("saved.dat"));
    EXPECT_EQ(LongAt(loaded, 1, 1, 1), 99);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // After the good save, saved.dat is the only entry in the directory.
    EXPECT_EQ(names, std::vector<std::string>{"saved.dat"});
}

TEST(FileCommands, RefusedPathsTouchNothingOutside) {
    TempDir outside;
    TempDir dir(true);
    // saves/keep must survive every DeleteSaveGame case below.
    fs::create_directories("saves/keep");
    const std::string absolute = (outside.path() / "x.dat").string();
    struct Case {
        std::string statement;
        int32_t result;
        int32_t error; // last error afterwards
    };
    // Save to an absolute or parent path fails with -7, and Merge of such paths fails with 2.
    // SaveGame_Init with a name of "..", a slash or a colon, or a base of "..", returns 0 but sets
    // -7. DeleteSaveGame of "..", an empty name or an outside base fails with 3.
    const Case cases[] = {
        {"NDDataSet.Save(\"" + absolute + "\");", kFileCommandFailed, -7},
        {"NDDataSet.Save(\"../x.dat\");", kFileCommandFailed, -7},
        {"NDDataSet.Merge(\"" + absolute + "\");", kFileCommandFailed, 2},
        {"NDDataSet.Merge(\"sub/../../x.dat\");", kFileCommandFailed, 2},
        {"NDDataSet.SaveGame_Init(\"saves\", \"..\", false, \"\");", 0, -7},
        {"NDDataSet.SaveGame_Init(\"saves\", \"a/b\", false, \"\");", 0, -7},
        {"NDDataSet.SaveGame_Init(\"saves\", \"a:b\", false, \"\");", 0, -7},
        {"NDDataSet.SaveGame_Init(\"..\", \"x\", false, \"\");", 0, -7},
        {"NDDataSet.DeleteSaveGame(\"saves\", \"..\", false);", kFileCommandFailed, 3},
        {"NDDataSet.DeleteSaveGame(\"saves\", \"\", false);", kFileCommandFailed, 3},
        {"NDDataSet.DeleteSaveGame(\"" + outside.path().string() + "\", \"keep\", false);",
         kFileCommandFailed, 3},
    };
    // The outside base gets a keep folder, so the last case has something it must not delete.
    fs::create_directories(outside.path() / "keep");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // A fresh set and process for each case, so one case's error cannot carry over to the
        // next.
        CF_NDDataSet set = SmallSet();
        RecordingProcess process;
        EXPECT_EQ(RunOne(set, c.statement, &process), c.result);
        EXPECT_EQ(process.lastError, c.error);
        EXPECT_EQ(LongAt(set, 1, 1, 1), 1);
        EXPECT_TRUE(fs::exists("saves/keep"));
        EXPECT_TRUE(fs::exists(outside.path() / "keep"));
        EXPECT_FALSE(fs::exists(outside.path() / "x.dat"));
        EXPECT_FALSE(fs::exists(dir.path().parent_path() / "x.dat"));
        EXPECT_FALSE(fs::exists("saves/a"));
    }
    // A refused set-up makes later whole-file reads and writes fail instead of landing elsewhere.
    CF_NDDataSet set = SmallSet();
    RecordingProcess process;
    auto results = RunScript(set,
                             "NDDataSet.SaveGame_Init(\"saves\", \"..\", false, \"\");"
                             "NDDataSet.Export_AddTable(1:0:0); NDDataSet.Export_Start(\"slot.dat\");",
                             &process);
    // After the refused set-up, Export_Start fails with last error 1 and creates no slot.dat.
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, kFileCommandFailed}));
    EXPECT_EQ(process.lastError, 1);
    EXPECT_FALSE(fs::exists("slot.dat"));
    RecordingProcess second;
    // With an accepted set-up, Export_Start writes into saves/slot1, and Merge of the same name
    // reads it back from there.
    results = RunScript(set,
                        "NDDataSet.SaveGame_Init(\"saves\", \"slot1\", true, \"\");"
                        "NDDataSet.Export_Start(\"slot.dat\"); NDDataSet.Merge(\"slot.dat\");",
                        &second);
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_TRUE(fs::exists("saves/slot1/slot.dat"));
    // DeleteSaveGame removes the whole slot folder.
    EXPECT_EQ(RunOne(set, "NDDataSet.DeleteSaveGame(\"saves\", \"slot1\", false);", &second), 0);
    EXPECT_FALSE(fs::exists("saves/slot1"));
}

TEST(FileCommands, TimeValuesAndDevices) {
    // A fixed local time and device mode 3 at port index 1 make the query results below
    // predictable.
    SYSTEMTIME fixed{};
    fixed.wYear = 2024;
    fixed.wMonth = 7;
    fixed.wDay = 13;
    fixed.wHour = 21;
    fixed.wMinute = 5;
    fixed.wSecond = 9;
    SetManualLocalTime(&fixed);
    InputPortDeviceMode[1] = 3;
    InputPortDevice[1] = reinterpret_cast<InputDevice*>(&fixed);
    struct Case {
        const char* statement;
        int32_t result;
        const char* cells; // column 1 rows 1..5 afterwards, then column 2 row 1
    };
    // cells lists column 1 rows 1..5 and then column 2 row 1, starting from 1..5 and "a". GetTime
    // at row 3 writes 13, 7, 2024 into rows 3..5; at row 6 it fails and writes nothing.
    // GetDeviceType gives 0 for port 5 and the mode 3 for port 2. It gives 3 again for the port
    // read from cell 1:1:2, which holds 2. GetLastError into the absent column 9 fails.
    const Case cases[] = {
        {"NDDataSet.GetTime(1:1:3);", 0, "1,2,13,7,2024,a"},
        {"NDDataSet.GetTime(1:1:6);", kFileCommandFailed, "1,2,3,4,5,a"},
        {"NDDataSet.GetDeviceType(1:1:1, 5);", 0, "0,2,3,4,5,a"},
        {"NDDataSet.GetDeviceType(1:1:1, 2);", 0, "3,2,3,4,5,a"},
        {"NDDataSet.GetDeviceType(1:1:1, 1:1:2);", 0, "3,2,3,4,5,a"},
        {"NDDataSet.GetLanguageCode(1:1:1);", 0, "3,2,3,4,5,a"},
        {"NDDataSet.GetLanguageCode(1:2:1);", 0, "1,2,3,4,5,a"},
        {"NDDataSet.GetLanguageCode(1:3:1);", 0, "1,2,3,4,5,a"},
        {"NDDataSet.GetWideScreenFlag(1:1:1);", 0, "0,2,3,4,5,a"},
        {"NDDataSet.GetInUsePort(1:1:1);", 0, "2,2,3,4,5,a"},
        {"NDDataSet.GetLaunchInfo(1:1:1);", 0, "-16,2,3,4,5,a"},
        {"NDDataSet.GetLastError(1:1:1);", 0, "-7,2,3,4,5,a"},
        {"NDDataSet.GetLastErrorString(1:1:1);", 0, "old,2,3,4,5,a"},
        {"NDDataSet.GetLastError(1:9:1);", kFileCommandFailed, "1,2,3,4,5,a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        CF_NDDataSet set = SmallSet();
        // Table 1 again, now with a float column 3 for the GetLanguageCode case.
        AddTable(set, 1,
                 {table_test::Longs(1, {1, 2, 3, 4, 5}), Texts(2, {"a"}),
                  cell_test::Column(3, "", {cell_test::Float(0), cell_test::Float(1)})});
        RecordingProcess process;
        EXPECT_EQ(RunOne(set, c.statement, &process), c.result);
        std::string cells;
        for (int32_t row = 1; row <= 5; ++row)
            cells += TextAt(set, 1, 1, row) + ",";
        EXPECT_EQ(cells + TextAt(set, 1, 2, 1), c.cells);
        // GetLanguageCode writes 3 into a long cell and "3.0" into a float cell, but leaves the
        // text cell 1:2:1 as "a".
        if (std::string(c.statement) == "NDDataSet.GetLanguageCode(1:3:1);") {
            EXPECT_EQ(TextAt(set, 1, 3, 1), "3.0");
        }
    }
    CF_NDDataSet set;
    AddTable(set, 101, {});
    // GetControllerInfo fills the empty table 101 with columns labelled Flag and Typ and rows up
    // to 4.
    ASSERT_EQ(RunOne(set, "NDDataSet.GetControllerInfo(101:0:0);"), 0);
    EXPECT_EQ(set.GetColumn(101, 1).GetLabel(), "Flag");
    EXPECT_EQ(set.GetColumn(101, 2).GetLabel(), "Typ");
    EXPECT_EQ(set.FindTable(101).GetLastRowIndex(), 4);
    // Row 2, read as 10 * Flag + Typ, is 13; the flags and types checked in rows 1 and 4 add up to
    // 0.
    EXPECT_EQ(LongAt(set, 101, 1, 2) * 10 + LongAt(set, 101, 2, 2), 13);
    EXPECT_EQ(LongAt(set, 101, 1, 1) + LongAt(set, 101, 2, 1) + LongAt(set, 101, 1, 4), 0);
    // There is no table 102, so the command fails.
    EXPECT_EQ(RunOne(set, "NDDataSet.GetControllerInfo(102:0:0);"), kFileCommandFailed);
    EXPECT_EQ(RunOne(set, "NDDataSet.GetMemoryDeviceInfo(101:0:0);"), 0);
    EXPECT_EQ(RunOne(set, "NDDataSet.LaunchDashboard();"), 0);
    // Undo the global port and time fakes so later tests see real values.
    InputPortDeviceMode[1] = 0;
    InputPortDevice[1] = nullptr;
    SetManualLocalTime(nullptr);
}
