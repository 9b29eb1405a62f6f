/*
 * Runs the row and column commands of the data-set script on four small tables and checks each
 * command's result code and the texts of one column afterwards. Every statement goes through
 * RunOne, and ColumnText reads from row 1 on, so the header row 0 that Longs and Texts put in
 * front never shows up in the expected cells.
 */
#include "TableCommandTestSupport.h"

#include <gtest/gtest.h>

using namespace table_test;

namespace {

// Table 1 has data rows 1 to 3 under labels P and R, table 2 has two rows, table 3 has ten longs
// beside three texts, and table 4 holds a float 5 and a long 5 beside texts.
CF_NDDataSet RowSet() {
    CF_NDDataSet set;
    AddTable(set, 1, {Longs(1, {1, 2, 3}, "P"), Texts(2, {"a", "b", "c"}, "R")}, "target");
    AddTable(set, 2, {Longs(1, {7, 8}, "P"), Texts(2, {"x", "y"}, "Q")}, "source");
    AddTable(set, 3,
             {Longs(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "P"), Texts(2, {"hello", "hi", "abcde"}, "R")});
    AddTable(set, 4,
             {cell_test::Column(1, "F", {cell_test::Float(0), cell_test::Float(5), cell_test::Long(5)}),
              Texts(2, {"5", "5.0", "6"})});
    return set;
}

} // namespace

TEST(RowCommands, ChangeRowsColumnsAndTexts) {
    struct Case {
        const char* statement;
        int32_t result;
        uint32_t table, column;
        const char* cells;
    };
    // Worked rows: Row_Insert with 2 puts a 0 at row 2, giving 1,0,2,3; SummeSpalte writes 55, the
    // sum of 1 to 10 in table 3, into cell 1:1:1; Ersetze of "5" on table 4 matches only the long,
    // since the float's text is 5.0.
    const Case cases[] = {
        {"NDDataSet.Row_Add(1:0:0);", 0, 1, 2, "a,b,c,"},
        {"NDDataSet.Row_Insert(1:0:0);", 0, 1, 1, "1,2,3,0"},
        {"NDDataSet.Row_Insert(1:0:0, 2);", 0, 1, 1, "1,0,2,3"},
        {"NDDataSet.Row_Erase(1:0:0, 1:1:1);", 0, 1, 2, "b,c"},
        {"NDDataSet.Row_Erase(9:0:0, 1);", CF_NDDataSet::kCommandFailed, 1, 1, "1,2,3"},
        {"NDDataSet.Row_Copy(1:0:0, 2, 2:0:0, 1);", 0, 1, 1, "1,7,3"},
        {"NDDataSet.Row_Copy(1:0:0, 2, 2:0:0, 1);", 0, 1, 2, "a,,c"},
        {"NDDataSet.SpalteGleichSpalte(3:1:0, 1:1:0);", 0, 3, 1, "1,2,3,4,5,6,7,8,9,10"},
        {"NDDataSet.SpalteGleichSpalte(3:1:0, 2:1:0);", 0, 3, 1, "7,8,3,4,5,6,7,8,9,10"},
        {"NDDataSet.SetTableSize(1:0:0, 0);", 0, 1, 1, ""},
        {"NDDataSet.SetTableSize(1:0:0, -3);", 0, 1, 2, ""},
        {"NDDataSet.SetTableSize(1:0:0, 4);", 0, 1, 2, "a,b,c,"},
        {"NDDataSet.Ersetze(1:1:0, \"2\", \"9\");", 0, 1, 1, "1,9,3"},
        {"NDDataSet.Ersetze(4:1:0, \"5\", \"7\");", 0, 4, 1, "5.0,7"},
        {"NDDataSet.Ersetze(4:2:0, \"5.0\", 4:2:3);", 0, 4, 2, "5,6,6"},
        {"NDDataSet.Ersetze(9:2:0, \"5.0\", \"1\");", CF_NDDataSet::kCommandFailed, 4, 2, "5,5.0,6"},
        {"NDDataSet.CutStringsSpalte(3:2:0, \"3\");", 0, 3, 2, "hel,hi,abc"},
        {"NDDataSet.CutStringsSpalte(3:2:0, \"-1\");", 0, 3, 2, "hello,hi,abcde"},
        {"NDDataSet.CutStringsSpalte(3:1:0, 1);", 0, 3, 1, "1,2,3,4,5,6,7,8,9,10"},
        {"NDDataSet.AddStringsSpalte(1:2:0, \"!\");", 0, 1, 2, "a!,b!,c!"},
        {"NDDataSet.ClearSpalte(1:2:0);", 0, 1, 2, ",,"},
        {"NDDataSet.ClearTabelle(2:0:0);", 0, 2, 1, "0,0"},
        {"NDDataSet.SummeSpalte(1:1:1, 3:1:0);", 0, 1, 1, "55,2,3"},
        {"NDDataSet.Kopiere(1:0:0, 2:0:0);", 0, 1, 2, "x,y"},
        {"NDDataSet.KopiereInhalte(3:0:0, 2:0:0);", 0, 3, 1, "7,8"},
        {"NDDataSet.KopiereInhalte(3:0:0, 2:0:0);", 0, 3, 2, "hello,hi,abcde"},
        {"NDDataSet.Kopiere(1:0:0, 8:0:0);", CF_NDDataSet::kCommandFailed, 1, 1, "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // A fresh set for each case keeps one command's changes out of the next, and the failing
        // cases show the column exactly as built.
        CF_NDDataSet set = RowSet();
        EXPECT_EQ(RunOne(set, c.statement), c.result);
        EXPECT_EQ(ColumnText(set, c.table, c.column), c.cells);
    }
}

// Kopiere takes over the source's columns, so column 2 now has label Q, while the target's id 1
// and name target are kept.
TEST(RowCommands, KopiereKeepsTheTargetIdentity) {
    CF_NDDataSet set = RowSet();
    ASSERT_EQ(RunOne(set, "NDDataSet.Kopiere(1:0:0, 2:0:0);"), 0);
    CF_NDTabelle& table = set.FindTable(1);
    EXPECT_EQ(table.GetId(), 1u);
    EXPECT_EQ(table.GetName(), "target");
    EXPECT_EQ(table.GetColumn(2).GetLabel(), "Q");
}
