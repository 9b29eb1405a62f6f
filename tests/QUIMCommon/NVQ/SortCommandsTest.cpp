/*
 * Tests the filter, sort and export commands of the data set through the script runner. Filter
 * thins a column by a comparison and FilterRegister keeps the first row of each distinct text; the
 * set-up from Sort_Init and Sort_AddKrit stays for later Sort_Start calls; Export writes the
 * chosen columns and tables to a file that loads back, and a failed write is reported to the
 * recording process.
 */
#include "TableCommandTestSupport.h"
#include "player/FileUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace table_test;

namespace {

// Column 2 has one more data row than column 1, so FilterRegister meets the texts x,y,x,z,y beside
// the longs 1,3,2,3.
CF_NDDataSet FilterSet() {
    CF_NDDataSet set;
    AddTable(set, 1, {Longs(1, {1, 3, 2, 3}), Texts(2, {"x", "y", "x", "z", "y"})});
    return set;
}

} // namespace

TEST(SortCommands, FilterKeepsTheRowsThatCompare) {
    struct Case {
        const char* statement;
        int32_t result;
        const char* column1;
    };
    // A single = is no comparison and column 7 does not exist, so both fail and leave the column
    // as built; the text "1" still compares with the longs.
    const Case cases[] = {
        {"NDDataSet.Filter(1:1:0, ==, 3);", 0, "3,3"},
        {"NDDataSet.Filter(1:1:0, >, \"1\");", 0, "3,2,3"},
        {"NDDataSet.Filter(1:1:0, <=, 2);", 0, "1,2,0"},
        {"NDDataSet.Filter(1:1:0, !=, 3);", 0, "1,2,0"},
        {"NDDataSet.Filter(1:1:0, =, 3);", CF_NDDataSet::kCommandFailed, "1,3,2,3"},
        {"NDDataSet.Filter(1:7:0, ==, 3);", CF_NDDataSet::kCommandFailed, "1,3,2,3"},
        {"NDDataSet.FilterRegister(1:2:0);", 0, "1,3,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        CF_NDDataSet set = FilterSet();
        EXPECT_EQ(RunOne(set, c.statement), c.result);
        EXPECT_EQ(ColumnText(set, 1, 1), c.column1);
    }
    // FilterRegister keeps rows 1, 2 and 4, the first x, y and z, so column 1 reads 1,3,3 and
    // column 2 ends at row 3.
    CF_NDDataSet set = FilterSet();
    ASSERT_EQ(RunOne(set, "NDDataSet.FilterRegister(1:2:0);"), 0);
    EXPECT_EQ(TextAt(set, 1, 2, 1) + TextAt(set, 1, 2, 2) + TextAt(set, 1, 2, 3), "xyz");
    EXPECT_EQ(set.GetColumn(1, 2).GetLastRowIndex(), 3);
}

TEST(SortCommands, SortSetUpStaysForLaterSorts) {
    CF_NDDataSet set;
    AddTable(set, 1, {Longs(1, {2, 5, 1, 4}), Texts(2, {"b", "e", "a", "d"})});
    // With false the sort runs descending, and column 2's texts move with their rows, so row 1
    // then holds 5 and e.
    auto results = RunScript(set, "NDDataSet.Sort_Init(1:0:0); NDDataSet.Sort_AddKrit(1:1:0, false);"
                                  "NDDataSet.Sort_Start();");
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(ColumnText(set, 1, 1), "5,4,2,1");
    EXPECT_EQ(TextAt(set, 1, 2, 1), "e");
    set.GetCell(CellAddress(1, 1, 4)).SetLong(9);
    // After row 4 is set to 9, Sort_Start reruns the stored criterion without a new Sort_Init,
    // putting 9 first.
    EXPECT_EQ(RunOne(set, "NDDataSet.Sort_Start(1, 4);"), 0);
    EXPECT_EQ(ColumnText(set, 1, 1), "9,5,4,2");
    EXPECT_EQ(RunOne(set, "NDDataSet.Sort_AddKrit(1:1:0;"), CF_NDDataSet::kCommandFailed);
}

TEST(SortCommands, ExportWritesTheSelection) {
    TempDir dir(true);
    g_FileUtil.Clear();
    CF_NDDataSet set;
    AddTable(set, 1, {Longs(1, {1}), Longs(2, {2}), Longs(3, {3})});
    AddTable(set, 2, {Longs(1, {4}), Longs(2, {5})});
    AddTable(set, 3, {Longs(1, {6})});
    RecordingProcess process;
    // Table 1 contributes only column 2 while table 2 is added whole, so the file holds two tables
    // and table 3 is left out; the selection still has two entries afterwards.
    auto results = RunScript(set,
                             "NDDataSet.Export_Init(); NDDataSet.Export_AddColumn(1:2:0);"
                             "NDDataSet.Export_AddColumn(2:1:0); NDDataSet.Export_AddTable(2:0:0);"
                             "NDDataSet.Export_AddColumn(2:2:0); NDDataSet.Export_Start(\"out.dat\");",
                             &process);
    EXPECT_EQ(results, (std::vector<int32_t>(6, 0)));
    EXPECT_EQ(process.lastError, 0);
    EXPECT_EQ(process.lastErrorText, "");
    CF_NDDataSet loaded;
    ASSERT_TRUE(loaded.ClearAndLoad("out.dat"));
    ASSERT_EQ(loaded.GetTables().size(), 2u);
    EXPECT_EQ(loaded.FindTable(1).GetColumns().size(), 1u);
    EXPECT_FALSE(loaded.GetColumn(1, 2).IsEmptyColumn());
    EXPECT_EQ(loaded.FindTable(2).GetColumns().size(), 2u);
    EXPECT_EQ(set.GetExportSelection().size(), 2u);

    // A failed write: the file and why, in the error text and on standard error.
    RecordingProcess failing;
    testing::internal::CaptureStderr();
    // The failing Export_Start sets code 1 with the file and reason, posts one error event and
    // ends the process, so the Export_Init behind it never runs and only one result returns; the
    // missing folder is not created.
    results =
        RunScript(set, "NDDataSet.Export_Start(\"missing\\\\out.dat\"); NDDataSet.Export_Init();", &failing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: missing\\out.dat: not saved: its folder does not exist\n");
    EXPECT_EQ(results, (std::vector<int32_t>{CF_NDDataSet::kCommandFailed}));
    EXPECT_EQ(failing.lastError, 1);
    EXPECT_EQ(failing.lastErrorText, "missing\\out.dat: its folder does not exist");
    EXPECT_EQ(failing.errorEvents, 1);
    EXPECT_TRUE(failing.ended);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}
