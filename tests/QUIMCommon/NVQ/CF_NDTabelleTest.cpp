/*
 * Tests CF_NDTabelle: columns kept by id, and the shared empty table that refuses every change,
 * including changes made through its named and stamped base classes. Also tested are copying,
 * AssignFrom and Reset, row operations that first pad ragged columns, and Sort over criteria and a
 * row range. Further tests cover the text form and the binary record's write and read. Row 0 of
 * each column is a header row that row operations leave in place. Rows joins the row texts with
 * blanks, so empty texts show as extra blanks and longs show as their digits.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "tests/QUIMCommon/NVQ/CellTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace NVQ;

using namespace cell_test;

namespace {

// The texts of a column's rows, separated by blanks.
std::string Rows(CF_NDTabelle& table, uint32_t column) {
    // A long cell's GetText gives its digits, as in "A 1 0 2 3".
    std::string all;
    const TableColumn& c = table.GetColumn(column);
    for (int32_t row = 0; row < c.GetRowCount(); ++row) {
        if (row > 0) all += ' ';
        all += c.GetCell(row).GetText();
    }
    return all;
}

// Rows 1.. of a table with a key column 1 ("key") and a name column 2 ("name").
CF_NDTabelle KeyedTable(const std::vector<std::pair<int32_t, const char*>>& rows) {
    // Row 0 holds the headers "key" and "name", and each pair becomes one data row from row 1 on.
    std::vector<CellValue> keys{Text("key")}, names{Text("name")};
    for (const auto& [key, name] : rows) {
        keys.push_back(Long(key));
        names.push_back(Text(name));
    }
    CF_NDTabelle table;
    table.SetColumn(1, Column(1, "key", keys));
    table.SetColumn(2, Column(2, "name", names));
    return table;
}

} // namespace

TEST(CF_NDTabelle, ColumnLookupsAndSetColumn) {
    CF_NDTabelle table;
    table.SetColumn(5, Column(5, "b", {Long(1)}));
    table.SetColumn(2, Column(2, "b", {Long(2)}));
    // Neither the key 0xFFFFFFFF nor the empty column at key 9 is stored, which leaves two
    // columns.
    table.SetColumn(0xFFFFFFFFu, Column(7, "neg", {Long(3)}));
    table.SetColumn(9, TableColumn::Empty());
    EXPECT_EQ(table.GetColumns().size(), 2u);
    EXPECT_TRUE(table.GetColumn(9).IsEmptyColumn());
    // Label lookup is case-sensitive. With two columns labelled "b", the one with the lower id
    // wins.
    EXPECT_EQ(table.GetColumnByLabel("b").GetId(), 2u); // the first in id order
    EXPECT_TRUE(table.GetColumnByLabel("B").IsEmptyColumn());
    EXPECT_EQ(table.GetCell(5, 0).GetLong(), 1);
    // GetCell with an address ignores its table part, here 99.
    EXPECT_EQ(table.GetCell(CellAddress(99, 2, 0)).GetLong(), 2);
    EXPECT_TRUE(table.GetCell(CellAddress(99, 2, 0xFFFFFFFFu)).IsEmptyValue());

    // EraseColumn takes an iterator. Erasing the first column removes id 2.
    table.EraseColumn(table.FirstColumn());
    EXPECT_EQ(table.GetColumns().begin()->first, 5u);
}

TEST(CF_NDTabelle, EmptyTableRefusesEveryChange) {
    CF_NDTabelle& empty = CF_NDTabelle::Empty();
    EXPECT_TRUE(empty.IsEmptyTable());
    empty.SetColumn(1, Column(1, "x", {Long(1)}));
    empty.SetId(4);
    // SetRowCount on the empty table changes nothing and returns 0.
    EXPECT_EQ(empty.SetRowCount(5), 0);
    empty.AppendRow();
    empty = KeyedTable({{1, "a"}});
    EXPECT_TRUE(empty.GetColumns().empty());
    // The empty table keeps 0xFFFFFFFF, the same id a Reset table gets.
    EXPECT_EQ(empty.GetId(), 0xFFFFFFFFu);
    EXPECT_TRUE(empty.GetColumn(1).IsEmptyColumn());
    std::ostringstream out;
    EXPECT_FALSE(empty.Write(out));
}

// What the named and stamped object classes would change, done through a lookup of a missing table id:
// none of it shows on the next such lookup.
TEST(CF_NDTabelle, EmptyTableRefusesNamedAndStampedChanges) {
    CF_NDDataSet set;
    CF_NDTabelle owner;
    struct Case {
        const char* operation;
        void (*apply)(CF_NDTabelle& missing, CF_NamedObject* parent);
    };
    const Case cases[] = {
        {"SetName", [](CF_NDTabelle& t, CF_NamedObject*) { t.SetName("Geister"); }},
        {"SetParent", [](CF_NDTabelle& t, CF_NamedObject* parent) { t.SetParent(parent); }},
        {"Conditions", [](CF_NDTabelle& t, CF_NamedObject*) { t.Conditions().entries.insert("cond"); }},
        {"Touch", [](CF_NDTabelle& t, CF_NamedObject*) { t.Touch(); }},
        {"StampCreated", [](CF_NDTabelle& t, CF_NamedObject*) { t.StampCreated(); }},
        {"StampModified", [](CF_NDTabelle& t, CF_NamedObject*) { t.StampModified(); }},
        {"StoreBackup", [](CF_NDTabelle& t, CF_NamedObject*) { t.StoreBackup(); }},
        {"ReleaseOwned",
         [](CF_NDTabelle& t, CF_NamedObject*) {
             t.ReleaseOwned();
             t.RecallBackup();
         }},
        {"RenameReferences",
         [](CF_NDTabelle& t, CF_NamedObject*) {
             t.Conditions().entries.insert("old");
             // RenameReferences reports false on the empty table, even for an entry it was just
             // told to insert.
             EXPECT_FALSE(t.RenameReferences("old", "new"));
         }},
    };
    for (const Case& c : cases) {
        // FindTable with a missing id hands out the empty table. A second missing id then shows
        // whether the change stuck to what such lookups return.
        c.apply(set.FindTable(4711), &owner);
        CF_NDTabelle& again = set.FindTable(4712);
        EXPECT_TRUE(again.IsEmptyTable()) << c.operation;
        EXPECT_EQ(again.GetName(), "") << c.operation;
        EXPECT_EQ(again.GetParent(), nullptr) << c.operation;
        EXPECT_TRUE(again.Conditions().entries.empty()) << c.operation;
        EXPECT_TRUE(std::as_const(again).Conditions().entries.empty()) << c.operation;
        EXPECT_TRUE(again.Created() == CF_ModStamp()) << c.operation;
        EXPECT_TRUE(again.Modified() == CF_ModStamp()) << c.operation;
        EXPECT_EQ(again.GetBackup(), nullptr) << c.operation;
    }
    // An ordinary table still takes every change.
    CF_NDTabelle table;
    table.SetName("Echt");
    table.Conditions().entries.insert("old");
    // On an ordinary table the rename succeeds and replaces "old" with "new".
    EXPECT_TRUE(table.RenameReferences("old", "new"));
    table.Touch();
    table.StoreBackup();
    EXPECT_EQ(table.GetName(), "Echt");
    EXPECT_EQ(table.Conditions().entries.count("new"), 1u);
    // After these calls the created stamp is no longer the default.
    EXPECT_FALSE(table.Created() == CF_ModStamp());
    EXPECT_NE(table.GetBackup(), nullptr);
}

TEST(CF_NDTabelle, CopyAssignResetAndAssignFrom) {
    CF_NDTabelle table = KeyedTable({{3, "c"}});
    table.SetName("Label");
    table.SetId(7);
    table.SetIsConstant(0);
    table.Conditions().entries.insert("cond");

    CF_NDTabelle copy(table);
    EXPECT_EQ(copy.GetName(), "Label");
    EXPECT_EQ(copy.GetId(), 7u);
    EXPECT_EQ(copy.GetIsConstant(), 0);
    EXPECT_EQ(copy.Conditions().entries.count("cond"), 1u);
    EXPECT_EQ(Rows(copy, 2), "name c");

    CF_NDTabelle other;
    // AssignFrom takes the id, the constant flag and the conditions, but no columns.
    other.AssignFrom(table);
    EXPECT_EQ(other.GetId(), 7u);
    EXPECT_EQ(other.GetIsConstant(), 0);
    EXPECT_EQ(other.Conditions().entries.count("cond"), 1u);
    EXPECT_TRUE(other.GetColumns().empty());

    // Reset clears the columns and the id but keeps the name and the constant flag.
    copy.Reset();
    EXPECT_TRUE(copy.GetColumns().empty());
    EXPECT_EQ(copy.GetId(), 0xFFFFFFFFu);
    EXPECT_EQ(copy.GetName(), "Label");
    EXPECT_EQ(copy.GetIsConstant(), 0);
}

TEST(CF_NDTabelle, TableWithOnlyAHeaderRowHasNoDataRows) {
    CF_NDTabelle table;
    table.SetColumn(1, Column(1, "a", {Text("head")}));
    // Only the header row exists, so row 1 in the calls below names nothing, and swap, erase and
    // sort leave the table unchanged.
    EXPECT_EQ(table.GetMaxRowCount(), 1);
    EXPECT_EQ(table.GetLastRowIndex(), 0);
    table.SwapRows(0, 1);
    table.EraseRow(1);
    table.Sort({{1, 1}}, 1, 1);
    EXPECT_EQ(Rows(table, 1), "head");
    table.InsertRow(1); // no data row 1: appended
    // The appended row holds an empty text, which shows as a trailing blank.
    EXPECT_EQ(Rows(table, 1), "head ");
    EXPECT_EQ(CF_NDTabelle().GetLastRowIndex(), 0);
}

TEST(CF_NDTabelle, RowOperationsPadRaggedColumnsFirst) {
    // The columns hold 4, 2 and 0 rows, so the longest one sets the last row index to 3.
    const auto ragged = [] {
        CF_NDTabelle table;
        table.SetColumn(1, Column(1, "a", {Text("A"), Long(1), Long(2), Long(3)}));
        table.SetColumn(2, Column(2, "b", {Text("B"), Text("x")}));
        table.SetColumn(3, Column(3, "c", {}));
        return table;
    };
    {
        CF_NDTabelle table = ragged();
        EXPECT_EQ(table.GetLastRowIndex(), 3);
        // Every column is first padded to four rows, and then a zeroed cell goes in at row 2 of
        // each. Column a shows this 0 at index 2, and column c, which had no cells, is padded with
        // zero longs from row 0 on.
        table.InsertRow(2);
        EXPECT_EQ(Rows(table, 1), "A 1 0 2 3");
        EXPECT_EQ(Rows(table, 2), "B x   "); // padded with empty texts, then a zeroed copy inserted
        EXPECT_EQ(Rows(table, 3), "0 0 0 0 0");
    }
    {
        CF_NDTabelle table = ragged();
        // After padding, row 1 leaves every column: column a loses its 1, and column b loses "x".
        table.EraseRow(1);
        EXPECT_EQ(Rows(table, 1), "A 2 3");
        EXPECT_EQ(Rows(table, 2), "B  ");
        EXPECT_EQ(Rows(table, 3), "0 0 0");
        table.EraseRow(3); // beyond the last row: nothing
        // Row 0 is the header row, so erasing it does nothing.
        table.EraseRow(0);
        EXPECT_EQ(Rows(table, 1), "A 2 3");
    }
    {
        CF_NDTabelle table = ragged();
        // AppendRow pads as well, then adds a zeroed row at index 4.
        table.AppendRow();
        EXPECT_EQ(Rows(table, 1), "A 1 2 3 0");
        EXPECT_EQ(Rows(table, 2), "B x   ");
        table.InsertRow(9); // outside the data rows: appended
        EXPECT_EQ(table.GetMaxRowCount(), 6);
        // SetRowCount truncates to rows 0 and 1 and returns the new count.
        EXPECT_EQ(table.SetRowCount(2), 2);
        EXPECT_EQ(Rows(table, 1), "A 1");
    }
    {
        // A swap leaves a column alone that lacks one of the rows, so no cell is lost.
        CF_NDTabelle table = ragged();
        // Unlike the other row operations, a swap does not pad first, so column b keeps its two
        // cells.
        table.SwapRows(1, 3);
        EXPECT_EQ(Rows(table, 1), "A 3 2 1");
        EXPECT_EQ(Rows(table, 2), "B x");
    }
}

TEST(CF_NDTabelle, SortUsesPairwiseExchanges) {
    struct Case {
        std::vector<std::pair<int32_t, const char*>> rows;
        SortCriteria criteria;
        int32_t from, to;
        std::string names;
    };
    // Range trace with keys 4, 3, 2, 1 in rows 1 to 4: 2..3 sorts only c and b. The range -5..2 is
    // clamped to 1..2, and 3..99 to 3..4. With 2..2 all four rows are sorted, and 3..2 changes
    // nothing.
    const Case cases[] = {
        // Equal keys may change places: (2a, 2b, 1) becomes (1, 2b, 2a).
        {{{2, "a"}, {2, "b"}, {1, "c"}}, {{1, 1}}, 1, 3, "name c b a"},
        {{{2, "a"}, {2, "b"}, {1, "c"}}, {{1, 0}}, 1, 3, "name a b c"},
        // The second criterion decides between equal keys.
        {{{2, "b"}, {1, "z"}, {2, "a"}}, {{1, 1}, {2, 1}}, 1, 3, "name z a b"},
        {{{2, "b"}, {1, "z"}, {2, "a"}}, {{1, 0}, {2, 0}}, 1, 3, "name b a z"},
        // Ranges: clamped to the data rows, and from == to sorts all of them.
        {{{4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}, {{1, 1}}, 2, 3, "name d b c a"},
        {{{4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}, {{1, 1}}, -5, 2, "name c d b a"},
        {{{4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}, {{1, 1}}, 3, 99, "name d c a b"},
        {{{4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}, {{1, 1}}, 2, 2, "name a b c d"},
        {{{4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}, {{1, 1}}, 3, 2, "name d c b a"},
        // No criteria, or one naming a missing column: unchanged.
        {{{2, "b"}, {1, "a"}}, {}, 1, 2, "name b a"},
        {{{2, "b"}, {1, "a"}}, {{1, 1}, {9, 1}}, 1, 2, "name b a"},
        // By the text column: strcmp order.
        {{{0, "b"}, {0, "B"}, {0, "a"}}, {{2, 1}}, 1, 3, "name B a b"},
    };
    for (const Case& c : cases) {
        CF_NDTabelle table = KeyedTable(c.rows);
        // In each criterion, the second value 1 sorts ascending and 0 descending. By the text
        // column, "B" sorts before "a" and "b" because uppercase letters come first in strcmp
        // order.
        table.Sort(c.criteria, c.from, c.to);
        EXPECT_EQ(Rows(table, 2), c.names) << c.from << ".." << c.to;
    }
}

TEST(CF_NDTabelle, SortPadsRaggedColumns) {
    CF_NDTabelle table;
    table.SetColumn(1, Column(1, "k", {Text("k"), Long(3), Long(1), Long(2)}));
    table.SetColumn(2, Column(2, "n", {Text("n"), Text("c")}));
    // Column n is padded to four rows before the sort, so its "c" travels with key 3 to row 3 and
    // gives "n", "", "", "c".
    table.Sort({{1, 1}}, 1, 3);
    EXPECT_EQ(Rows(table, 1), "k 1 2 3");
    EXPECT_EQ(Rows(table, 2), "n   c");
}

TEST(CF_NDTabelle, TextFormWritesColumnsWithRowCommentsFromColumnZero) {
    CF_NDTabelle table;
    table.SetName("Fahrer");
    table.SetId(7);
    table.SetColumn(0, Column(0, "Name", {Text("Name"), Text("A\"n")}));
    table.SetColumn(3, Column(3, "Punkte", {Text("Punkte"), Long(12), Long(4)}));
    std::ostringstream out;
    // Level 1 indents the table by two spaces. Each row of a later column gets the text of the
    // same row in column 0 as a trailing comment, except the last row.
    table.Print(out, 1);
    EXPECT_EQ(out.str(), "  NDTabelle Fahrer\n"
                         "  {\n"
                         "    ID( 7 );\n"
                         "    IsConstant( true );\n"
                         "    Groesse( 2 );\n"
                         "    Spalte Name\n"
                         "    {\n"
                         "    ID( 0 );\n"
                         "    Userdefined( 1 );\n"
                         "    Source_MDB( \"\" );\n"
                         "    Source_Table( \"\" );\n"
                         "    Source_Column( \"\" );\n"
                         "    Source_IndexColumn( \"\" );\n"
                         "    Groesse( 2 );\n"
                         "    Data\n"
                         "    {\n"
                         "      0, \"Name\",\n"
                         "      1, \"A\\\"n\"\n"
                         "    }\n"
                         "    }\n"
                         "\n"
                         "    Spalte Punkte\n"
                         "    {\n"
                         "    ID( 3 );\n"
                         "    Userdefined( 1 );\n"
                         "    Source_MDB( \"\" );\n"
                         "    Source_Table( \"\" );\n"
                         "    Source_Column( \"\" );\n"
                         "    Source_IndexColumn( \"\" );\n"
                         "    Groesse( 3 );\n"
                         "    Data\n"
                         "    {\n"
                         "      0, \"Punkte\", // \"Name\"\n"
                         "      1, 12, // \"A\\\"n\"\n"
                         "      2, 4\n"
                         "    }\n"
                         "    }\n"
                         "\n"
                         "  }\n"
                         "\n");
}

TEST(CF_NDTabelle, RecordWithAndWithoutConditions) {
    CF_NDTabelle table = KeyedTable({{5, "e"}});
    table.SetId(9);
    table.SetName("T");
    std::ostringstream plain;
    // The expected bytes below are compared as written, without being decoded.
    ASSERT_TRUE(table.Write(plain));
    // Without conditions the first column's "NDCO" follows the label directly.
    EXPECT_EQ(plain.str().substr(0, 39),
              std::string("NDTBVAEn\x02\0\0\0VAId\x09\0\0\0VAiC\x01VALb\x01\0\0\0T\0NDCO", 39));

    // The expected record holds "eins" before "zwei", the reverse of the order assigned.
    table.Conditions().entries = {"zwei", "eins"};
    std::ostringstream withConditions;
    ASSERT_TRUE(table.Write(withConditions));
    // The conditions begin at offset 35, where the first column's "NDCO" stood in the plain
    // record, so they come before the columns.
    EXPECT_EQ(withConditions.str().substr(35, 30),
              std::string("Cond\x02\0\0\0\x04\0\0\0eins\0\x04\0\0\0zwei\0NDCO", 30));

    // Both records read back to the same table; only the condition count differs.
    for (const std::string& bytes : {plain.str(), withConditions.str()}) {
        std::istringstream in(bytes);
        CF_NDTabelle back;
        ASSERT_TRUE(back.Read(in));
        EXPECT_EQ(back.GetId(), 9u);
        EXPECT_EQ(back.GetName(), "T");
        EXPECT_EQ(Rows(back, 1), "key 5");
        EXPECT_EQ(Rows(back, 2), "name e");
        EXPECT_EQ(back.Conditions().entries.size(), bytes == plain.str() ? 0u : 2u);
    }
}

TEST(CF_NDTabelle, ReadSkipsColumnsWithNegativeIdsAndRefusesHugeCounts) {
    CF_NDTabelle table;
    table.SetId(1);
    table.SetColumn(1, Column(1, "a", {Long(1)}));
    table.SetColumn(2, Column(2, "b", {Long(2)}));
    std::ostringstream out;
    table.Write(out);
    std::string bytes = out.str();
    // The first column's id (after the table's 33 bytes and the column's 16) becomes -1.
    bytes.replace(33 + 16, 4, "\xFF\xFF\xFF\xFF", 4);
    std::istringstream in(bytes);
    CF_NDTabelle back;
    // Read still succeeds and simply drops the column whose id became -1.
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetColumns().size(), 1u);
    EXPECT_EQ(back.GetCell(2, 0).GetLong(), 2);

    std::string huge = out.str();
    // With 0x7FFFFFFF written into the four bytes at offset 8, Read fails instead of going on.
    huge.replace(8, 4, "\xFF\xFF\xFF\x7F", 4);
    std::istringstream hugeIn(huge);
    EXPECT_FALSE(CF_NDTabelle().Read(hugeIn));

    CF_NDTabelle conditions;
    conditions.Conditions().entries = {"c"};
    std::ostringstream condOut;
    conditions.Write(condOut);
    std::string hugeConditions = condOut.str();
    // Writing 0xFFFFFFFF at offset 37 of the record with conditions must also make Read fail.
    hugeConditions.replace(37, 4, "\xFF\xFF\xFF\xFF", 4);
    std::istringstream hugeCondIn(hugeConditions);
    EXPECT_FALSE(CF_NDTabelle().Read(hugeCondIn));
}

TEST(CF_NDTabelle, LastTableWithoutColumnsReadsToTheEnd) {
    CF_NDTabelle table;
    table.SetId(4);
    table.SetName("leer");
    std::ostringstream out;
    table.Write(out);
    std::istringstream in(out.str());
    CF_NDTabelle back;
    // The stream ends right after the table's own fields, and Read still succeeds with the id and
    // name it read.
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetId(), 4u);
    EXPECT_EQ(back.GetName(), "leer");
    EXPECT_TRUE(back.GetColumns().empty());
}
