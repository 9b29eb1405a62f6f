/*
 * Tests TableColumn: the shared empty column that ignores every change, out-of-range lookups that
 * return a shared empty cell, resizing, inserting and erasing cells, sums typed by row 1, value
 * printing, the text dump, and the binary record that Write produces and Read restores, including
 * cut-off and oversized input. Two local helpers build a column by appending cells and render its
 * rows as type and text for comparison.
 */
#include "QUIMCommon/NVQ/TableColumn.h"
#include "tests/QUIMCommon/NVQ/CellTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace cell_test;

namespace {

// InsertCell with -1 appends, so the cells keep their given order, with the first becoming row 0.
TableColumn Column(const std::vector<CellValue>& cells) {
    TableColumn column;
    for (const CellValue& cell : cells)
        column.InsertCell(-1, cell);
    return column;
}

// Each row becomes its type number, a colon and its text, with "?" for a cell without text and a
// blank after each, e.g. "1:5 16:a ".
std::string Texts(const TableColumn& column) {
    std::string all;
    for (int32_t row = 0; row < column.GetRowCount(); ++row) {
        const char* text = column.GetCell(row).GetText();
        all += std::to_string(column.GetCell(row).GetType()) + ":" + (text ? text : "?") + " ";
    }
    return all;
}

} // namespace

// Resize, inserts, setters and assignment are all ignored, so label, row count and id stay at
// their defaults, and Write and Read both fail without output.
TEST(TableColumn, EmptyColumnRefusesEveryChange) {
    TableColumn& empty = TableColumn::Empty();
    EXPECT_TRUE(empty.IsEmptyColumn());
    EXPECT_EQ(&empty, &TableColumn::Empty());
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.GetLastRowIndex(), 0);
    EXPECT_TRUE(empty.GetCell(0).IsEmptyValue());

    EXPECT_EQ(empty.Resize(5), 0);
    empty.InsertCell(-1, Long(1));
    empty.SetLabel("x");
    empty.SetId(3);
    empty = Column({Long(1), Long(2)});
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.GetLabel(), "");
    EXPECT_EQ(empty.GetId(), 0xFFFFFFFFu);

    std::ostringstream out;
    EXPECT_FALSE(empty.Write(out));
    EXPECT_EQ(out.str(), "");
    std::istringstream in(std::string(100, '\0'));
    EXPECT_FALSE(empty.Read(in));

    // A copy of the shared empty column is an ordinary column.
    TableColumn copy = empty;
    EXPECT_FALSE(copy.IsEmptyColumn());
    copy.InsertCell(-1, Long(4));
    EXPECT_EQ(copy.GetRowCount(), 1);
}

// Negative, past-the-end and minimum int rows all yield the shared empty cell, and even after 5 is
// written into it, it still reads back the marker text.
TEST(TableColumn, CellLookupsOutsideTheRowsGiveTheSharedEmptyCell) {
    TableColumn column = Column({Text("head"), Long(7)});
    EXPECT_EQ(column.GetLastRowIndex(), 1);
    EXPECT_EQ(column.GetCell(1).GetLong(), 7);
    for (int32_t row : {-1, 2, 1000, std::numeric_limits<int32_t>::min()}) {
        CellValue& cell = column.GetCell(row);
        EXPECT_TRUE(cell.IsEmptyValue()) << row;
        cell.SetLong(5);
        EXPECT_STREQ(cell.GetText(), ">>LEER<<");
    }
    // A column with no rows has last index -1, whereas the shared empty column reports 0.
    EXPECT_EQ(TableColumn().GetLastRowIndex(), -1);
}

TEST(TableColumn, ResizeGrowsWithZeroesOfTheLastCellsType) {
    struct Case {
        std::vector<CellValue> cells;
        int32_t count;
        std::string expected;
    };
    // Growth fills with zeroes of the last cell's type: Text h and Long 9 grown to 3 add 1:0, an
    // empty column grows with longs, texts grow with empty texts, and a negative count clears
    // every row and returns 0.
    const Case cases[] = {
        {{}, 3, "1:0 1:0 1:0 "},
        {{Text("h"), Text("a")}, 4, "16:h 16:a 16: 16: "},
        {{Text("h"), Float(2.5f)}, 3, "16:h 2:2.5 2:0.0 "},
        {{Text("h"), Long(9)}, 3, "16:h 1:9 1:0 "},
        {{Text("h"), Long(9), Long(8)}, 1, "16:h "},
        {{Text("h"), Long(9)}, 2, "16:h 1:9 "},
        {{Text("h"), Long(9)}, -4, ""},
    };
    for (const Case& c : cases) {
        TableColumn column = Column(c.cells);
        EXPECT_EQ(column.Resize(c.count), std::max(c.count, 0));
        EXPECT_EQ(Texts(column), c.expected) << c.count;
    }
}

TEST(TableColumn, InsertAndEraseCells) {
    TableColumn column = Column({Long(0), Long(1), Long(2)});
    column.InsertCell(1, Long(10));
    EXPECT_EQ(Texts(column), "1:0 1:10 1:1 1:2 ");
    column.InsertCell(4, Long(11));  // at the end: appended
    column.InsertCell(-3, Long(12)); // negative: appended
    EXPECT_EQ(Texts(column), "1:0 1:10 1:1 1:2 1:11 1:12 ");
    column.EraseCell(0);
    // After row 0 is erased, five rows remain, so indices 6 and -1 lie outside them and change
    // nothing.
    column.EraseCell(6);
    column.EraseCell(-1);
    EXPECT_EQ(Texts(column), "1:10 1:1 1:2 1:11 1:12 ");
    // ResetCells zeroes every cell in place and keeps the row count.
    column.ResetCells();
    EXPECT_EQ(Texts(column), "1:0 1:0 1:0 1:0 1:0 ");
}

TEST(TableColumn, SumAddsDataRowsInTheTypeOfRowOne) {
    struct Case {
        std::vector<CellValue> cells;
        std::string expected;
    };
    // Row 0 never counts and row 1 fixes the result type: 3 + 4 + 2.9 summed as longs gives 9, a
    // float row 1 gives 1.5 + 2 = 3.5, and a text row 1 joins the texts to ab51.2.
    const Case cases[] = {
        {{}, "1:0"},
        {{Long(100)}, "1:0"},
        {{Long(100), Long(3), Long(4), Float(2.9f)}, "1:9"},
        {{Text("x"), Float(1.5f), Long(2)}, "2:3.5"},
        {{Text("x"), Text("ab"), Long(5), Float(1.25f)}, "16:ab51.2"},
    };
    for (const Case& c : cases) {
        CellValue sum = Text("old");
        Column(c.cells).Sum(sum);
        EXPECT_EQ(std::to_string(sum.GetType()) + ":" + sum.GetText(), c.expected);
    }
    CellValue sum = Text("old");
    // Even the shared empty column replaces the old text result with a long.
    TableColumn::Empty().Sum(sum);
    EXPECT_EQ(sum.GetType(), CellValue::kLong);
}

TEST(TableColumn, ValuesPrintByTheirType) {
    struct Case {
        CellValue value;
        std::string expected;
    };
    // Floats always get a fraction part, appended even after the exponent form; infinity prints as
    // inf; texts are quoted, with tab, newline, carriage return, quote and backslash escaped and
    // other bytes passed through.
    const Case cases[] = {
        {Long(-42), "-42"},
        {Float(3.0f), "3.0"},
        {Float(-0.5f), "-0.5"},
        {Float(1234567.0f), "1.23457e+06.0"},
        {Float(0.1f), "0.1"},
        {Float(std::numeric_limits<float>::infinity()), "inf"},
        {Text("a\tb\nc\rd\"e\\f\xF6"), "\"a\\tb\\nc\\rd\\\"e\\\\f\xF6\""},
        {Text(""), "\"\""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        TableColumn::WriteValue(out, c.value);
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST(TableColumn, PrintWritesTheColumnDump) {
    TableColumn column = Column({Text("Name"), Long(5), Float(2.0f)});
    column.SetLabel("Punkte");
    column.SetId(4);
    column.SetSourceMdb("m");
    column.SetSourceIndexColumn("i");
    std::ostringstream out;
    column.Print(out, 0);
    // The dump gives the label, id, Userdefined defaulting to 1, the four source texts, the row
    // count, and then each row as index and value, with a comma after every row but the last.
    EXPECT_EQ(out.str(), "  Spalte:Punkte\n"
                         "  ID( 4 );\n"
                         "  Userdefined( 1 );\n"
                         "  Source_MDB( \"m\" );\n"
                         "  Source_Table( \"\" );\n"
                         "  Source_Column( \"\" );\n"
                         "  Source_IndexColumn( \"i\" );\n"
                         "  Groesse( 3 );\n"
                         "  Data\n"
                         "  {\n"
                         "    0, \"Name\",\n"
                         "    1, 5,\n"
                         "    2, 2.0\n"
                         "  }\n");
}

TEST(TableColumn, RecordRoundTripsAndIsByteExact) {
    TableColumn column = Column({Text("Kopf"), Long(-2), Float(0.5f), Text("")});
    column.SetId(3);
    column.SetLabel("L");
    column.SetUserdefined(0);
    column.SetSourceTable("T");
    std::ostringstream out;
    ASSERT_TRUE(column.Write(out));
    const std::string expected = std::string("NDCOVAEn\x04\0\0\0VAId\x03\0\0\0VALb\x01\0\0\0L\0VAiU\0"
                                             "VASM\0\0\0\0VAST\x01\0\0\0T\0VAIC\0\0\0\0VASC\0\0\0\0",
                                             69) +
                                 std::string("\x10\x04\0\0\0Kopf\0", 10) +
                                 std::string("\x01\xFE\xFF\xFF\xFF", 5) + std::string("\x02\0\0\0\x3F", 5) +
                                 std::string("\x10\0\0\0\0", 5);
    EXPECT_EQ(out.str(), expected);

    std::istringstream in(out.str());
    TableColumn back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetId(), 3u);
    EXPECT_EQ(back.GetLabel(), "L");
    EXPECT_EQ(back.GetUserdefined(), 0);
    EXPECT_EQ(back.GetSourceTable(), "T");
    EXPECT_EQ(Texts(back), "16:Kopf 1:-2 2:0.5 16: ");
    // The empty text comes back as a text cell without text.
    EXPECT_FALSE(back.GetCell(3).HasText());
}

TEST(TableColumn, ReadRefusesCountsAndLengthsBeyondTheStream) {
    TableColumn column = Column({Long(1), Long(2)});
    std::ostringstream out;
    column.Write(out);
    const std::string good = out.str();

    // Every cut-off record fails.
    for (size_t size = 0; size < good.size(); ++size) {
        std::istringstream in(good.substr(0, size));
        TableColumn back;
        EXPECT_FALSE(back.Read(in)) << size;
    }
    // A huge cell count fails before anything is allocated.
    std::string huge = good;
    huge.replace(8, 4, "\xFF\xFF\xFF\xFF", 4);
    std::istringstream hugeIn(huge);
    TableColumn back;
    EXPECT_FALSE(back.Read(hugeIn));
    EXPECT_EQ(back.GetRowCount(), 0);
    // A huge label length too.
    std::string label = good;
    label.replace(24, 4, "\xF0\xFF\xFF\xFF", 4);
    std::istringstream labelIn(label);
    EXPECT_FALSE(TableColumn().Read(labelIn));
}

// Record texts are cut to 499 characters when read, yet reading stays in step, so the source text
// and the cell after the long label still load.
TEST(TableColumn, LongRecordTextsKeep499CharactersAndTheFieldsBehind) {
    TableColumn column = Column({Long(7)});
    column.SetLabel(std::string(600, 'a'));
    column.SetSourceMdb("next");
    std::ostringstream out;
    ASSERT_TRUE(column.Write(out));
    std::istringstream in(out.str());
    TableColumn back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetLabel(), std::string(499, 'a'));
    EXPECT_EQ(back.GetSourceMdb(), "next");
    EXPECT_EQ(back.GetCell(0).GetLong(), 7);
}
