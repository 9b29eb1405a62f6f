// Literal text cells: names from outside the game (song files, albums) hold brackets that are no cell
// references. The expansion hands them out as they are, at any depth, and the table commands the menus
// copy them with keep the mark.
#include "TableCommandTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/formats/NddsText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace table_test;

namespace {

constexpr char kLive[] = "Song [Live].WAV";
// A name that reads as a reference to a cell that exists.
constexpr char kLooksLikeReference[] = "Mix [85:2:1].wav";

TableColumn LiteralTexts(uint32_t id, const std::vector<const char*>& values, const char* label = "") {
    TableColumn column = Texts(id, values, label);
    for (int32_t row = 1; row < column.GetRowCount(); ++row)
        column.GetCell(row).SetLiteral(true);
    return column;
}

// The music database (85) with two literal song names and paths, the play list (84) with the same labels,
// a menu table (242) whose cells refer to the database's names as the MUSIC rows do.
CF_NDDataSet MusicSet() {
    CF_NDDataSet set;
    set.SetStandardAddress(CellAddress(100, 1, 0));
    AddTable(set, 85,
             {LiteralTexts(2, {kLive, kLooksLikeReference}, "titel"), Longs(4, {1, 2}, "id"),
              LiteralTexts(6, {"MyMusic\\Song [Live].WAV", "MyMusic\\Mix [85:2:1].wav"}, "File")});
    AddTable(set, 84,
             {Longs(1, {0}, "id"), Texts(4, {""}, "titel"), Longs(5, {0}, "Remove"), Texts(6, {""}, "File")});
    AddTable(set, 242,
             {Texts(1, {"[85:2:[242:2:1]]", "[85:2:[242:2:2]]", kLive, "[85:2:1]"}), Longs(2, {1, 2})});
    AddTable(set, 100, {Texts(1, {"one", "two"})});
    return set;
}

} // namespace

// Read whole through GetCellText, through a cell that refers to it (nested, as the MUSIC rows do) and
// through the copying accessor; the same text in a plain cell is still expanded, as scripts expect.
TEST(CF_NDDataSetLiteral, ExpansionLeavesTheTextAsItIs) {
    CF_NDDataSet set = MusicSet();
    EXPECT_EQ(set.GetCellText(CellAddress(85, 2, 1)), kLive);
    EXPECT_EQ(set.GetCellText(CellAddress(85, 2, 2)), kLooksLikeReference);
    EXPECT_EQ(set.GetCellText(CellAddress(242, 1, 1)), kLive);
    EXPECT_EQ(set.GetCellText(CellAddress(242, 1, 2)), kLooksLikeReference);
    EXPECT_EQ(set.CopyCellText(CellAddress(85, 6, 2)), "MyMusic\\Mix [85:2:1].wav");
    EXPECT_EQ(set.GetCellText(CellAddress(242, 1, 3)), "Song <<Unklare Referenz:[Live]>>.WAV");

    // A literal cell names no other cell: an indirect assignment goes to the cell itself.
    CellAddress resolved;
    set.ResolveAddress(resolved, CellAddress(85, 2, 2));
    EXPECT_EQ(resolved, CellAddress(85, 2, 2));

    // The depth limit holds for a literal reached one level deeper, as for any other cell.
    EXPECT_EQ(set.GetCellText(CellAddress(242, 1, 4)), kLive);
    set.SetDepthLimit(1);
    EXPECT_EQ(set.GetCellText(CellAddress(242, 1, 4)), "<<Stack voll>>");
    set.SetDepthLimit(CF_NDDataSet::kDefaultDepthLimit);

    // A script's new text is a plain text again; a number has no mark.
    CellValue& cell = set.GetCell(CellAddress(85, 2, 1));
    cell.SetText("[1]");
    EXPECT_FALSE(cell.IsLiteral());
    EXPECT_EQ(set.GetCellText(CellAddress(85, 2, 1)), "one");
    cell.SetLong(3);
    cell.SetLiteral(true);
    EXPECT_FALSE(cell.IsLiteral());
}

// Each command the menus and scripts move names with keeps the mark: the name reads back whole from where
// it went.
TEST(CF_NDDataSetLiteral, TableCommandsCarryTheMark) {
    struct Case {
        const char* statements;
        CellAddress target;
        const char* text; // expected GetCellText of the target
    };
    const Case cases[] = {
        // The MUSIC menu's play list: the database copied by column labels, then filtered (the rows move).
        {"NDDataSet.SetTableSize(84:0:0, 0); NDDataSet.KopiereInhalte(84:0:0, 85:0:0);"
         "NDDataSet.Filter(84:1:0, ==, 2);",
         {84, 6, 1},
         "MyMusic\\Mix [85:2:1].wav"},
        {"NDDataSet.Kopiere(84:0:0, 85:0:0);", {84, 2, 1}, kLive},
        {"NDDataSet.Row_Copy(84:0:0, 1, 85:0:0, 2);", {84, 6, 1}, "MyMusic\\Mix [85:2:1].wav"},
        {"NDDataSet.SpalteGleichSpalte(242:1:0, 85:2:0);", {242, 1, 2}, kLooksLikeReference},
        {"NDDataSet.Gleich(84:4:1, 85:2:2);", {84, 4, 1}, kLooksLikeReference},
        {"NDDataSet.VarGleichVarInd(84:4:1, 85:2:2);", {84, 4, 1}, kLooksLikeReference},
        {"NDDataSet.Sort_Init(85:0:0); NDDataSet.Sort_AddKrit(85:4:0, false); NDDataSet.Sort_Start();",
         {85, 2, 1},
         kLooksLikeReference},
        // Texts rewritten in place stay literal; a replacement taken from a literal cell becomes one.
        {"NDDataSet.PlusGleich(85:2:1, \"!\");", {85, 2, 1}, "Song [Live].WAV!"},
        {"NDDataSet.AddStringsSpalte(85:2:0, \"!\");", {85, 2, 2}, "Mix [85:2:1].wav!"},
        {"NDDataSet.CutStringsSpalte(85:2:0, 5);", {85, 2, 2}, "Mix ["},
        {"NDDataSet.Ersetze(242:1:0, \"Song [Live].WAV\", 85:2:2);", {242, 1, 3}, kLooksLikeReference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        CF_NDDataSet set = MusicSet();
        for (int32_t result : RunScript(set, c.statements))
            EXPECT_EQ(result, 0);
        EXPECT_TRUE(set.GetCell(c.target).IsLiteral());
        EXPECT_EQ(set.GetCellText(c.target), c.text);
    }
    // A script's own text constant is a template still.
    CF_NDDataSet set = MusicSet();
    ASSERT_EQ(RunOne(set, "NDDataSet.Gleich(85:2:1, \"[2]\");"), 0);
    EXPECT_FALSE(set.GetCell(CellAddress(85, 2, 1)).IsLiteral());
    EXPECT_EQ(set.GetCellText(CellAddress(85, 2, 1)), "two");
}

// The mark goes through the binary file and the text form; plain texts are written as before (type 16,
// no word before the quotes), so existing files and dumps stay as they were.
TEST(CF_NDDataSetLiteral, MarkRoundTripsThroughFilesAndTextForm) {
    TempDir dir(true);
    CF_NDDataSet set = MusicSet();
    std::ostringstream record;
    ASSERT_TRUE(set.GetCell(CellAddress(85, 2, 1)).Write(record));
    EXPECT_EQ(record.str().substr(0, 1), std::string(1, char(CellValue::kLiteralRecord)));
    std::ostringstream plain;
    ASSERT_TRUE(set.GetCell(CellAddress(242, 1, 1)).Write(plain));
    EXPECT_EQ(plain.str().substr(0, 1), std::string(1, char(CellValue::kText)));

    ASSERT_TRUE(set.SaveFile("music.nds"));
    CF_NDDataSet loaded;
    ASSERT_TRUE(loaded.ClearAndLoad("music.nds"));
    EXPECT_TRUE(loaded.GetCell(CellAddress(85, 2, 1)).IsLiteral());
    EXPECT_EQ(loaded.GetCell(CellAddress(85, 2, 1)).GetType(), CellValue::kText);
    EXPECT_FALSE(loaded.GetCell(CellAddress(242, 1, 1)).IsLiteral());
    EXPECT_EQ(loaded.GetCellText(CellAddress(242, 1, 2)), kLooksLikeReference);

    std::ostringstream text;
    set.Print(text, 0);
    EXPECT_NE(text.str().find("1, literal \"Song [Live].WAV\","), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("1, \"[85:2:[242:2:1]]\","), std::string::npos) << text.str();
    CF_NDDataSet read;
    int line = 0;
    std::string message;
    ASSERT_TRUE(ReadNddsText(text.str(), read, &line, &message)) << line << ": " << message;
    EXPECT_TRUE(read.GetCell(CellAddress(85, 6, 2)).IsLiteral());
    EXPECT_FALSE(read.GetCell(CellAddress(242, 1, 3)).IsLiteral());
    EXPECT_EQ(read.GetCellText(CellAddress(242, 1, 1)), kLive);
}
