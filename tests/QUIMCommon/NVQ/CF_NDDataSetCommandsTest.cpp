/*
 * Tests the script commands of the N-dimensional data set. RunOne and RunScript run
 * "NDDataSet.<command>(...)" statements against tables built with AddTable. Each case checks the
 * status, 0 on success or kCommandFailed, then the cells afterwards and, through LogCapture, the
 * log. Addresses read table:column:row, and Longs and Texts fill rows from 1 on. The cases cover
 * statement framing, assignment and arithmetic, indirection through text cells holding a
 * reference, and stepping an index over the non-empty rows of a column.
 */
#include "TableCommandTestSupport.h"

#include <gtest/gtest.h>

using namespace table_test;
using cell_test::Long;

namespace {

constexpr int32_t kSetCommandFailed = CF_NDDataSet::kCommandFailed;

// Cell 1:1:1 starts at 5 and 1:1:2 at 6.
CF_NDDataSet CounterSet() {
    CF_NDDataSet set;
    AddTable(set, 1, {Longs(1, {5, 6})});
    return set;
}

} // namespace

TEST(CF_NDDataSetCommands, DispatchFramesEachStatement) {
    struct Case {
        const char* script;
        int32_t result;
        int32_t cell; // 1:1:1 afterwards
        const char* logged;
    };
    // An unknown command logs "Befehl", and a missing "(" fails before anything runs. A missing
    // ")" or ";" fails only after the increment took effect, so the cell reads 6. A minus sign
    // before a string fails without assigning.
    const Case cases[] = {
        {"NDDataSet.Inkrementiere(1:1:1);", 0, 6, ""},
        {"NDDataSet.Unbekannt(1:1:1);", kSetCommandFailed, 5, "Befehl"},
        {"NDDataSet.Inkrementiere 1:1:1);", kSetCommandFailed, 5, ""},
        {"NDDataSet.Inkrementiere(1:1:1;", kSetCommandFailed, 6, ""},
        {"NDDataSet.Inkrementiere(1:1:1)", kSetCommandFailed, 6, ""},
        {"NDDataSet.Gleich(1:1:1, - \"x\");", kSetCommandFailed, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CF_NDDataSet set = CounterSet();
        LogCapture log;
        EXPECT_EQ(RunOne(set, c.script), c.result);
        EXPECT_EQ(LongAt(set, 1, 1, 1), c.cell);
        // An empty expected text always matches, since find of "" returns 0.
        EXPECT_NE(log.text.find(c.logged), std::string::npos);
    }
}

TEST(CF_NDDataSetCommands, UnknownCommandLetsTheScriptGoOn) {
    CF_NDDataSet set = CounterSet();
    RecordingProcess process;
    // The failing first statement neither stops the script nor ends the process, so the second
    // still raises 1:1:2 from 6 to 7.
    auto results = RunScript(set, "NDDataSet.Foo(1:1:1); NDDataSet.Inkrementiere(1:1:2);", &process);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], kSetCommandFailed);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(LongAt(set, 1, 1, 2), 7);
    EXPECT_FALSE(process.ended);
}

TEST(CF_NDDataSetCommands, SignedAddressWordsAndKeywordIds) {
    CF_NDDataSet set;
    ASSERT_EQ(RunOne(set, "NDDataSet.stdUID(-2:+3:4);"), 0);
    // The signed words are stored as unsigned 32-bit values, so -2 becomes 0xFFFFFFFE and +3
    // becomes 3.
    EXPECT_EQ(set.GetStandardAddress(), CellAddress(0xFFFFFFFEu, 3, 4));

    std::vector<uint16_t> ids;
    // Ids are read before any registration, then checked to be non-zero, distinct and unchanged
    // after two sets have registered their keywords.
    for (size_t i = 0; i < 75; ++i)
        ids.push_back(CF_NDDataSet::CommandId(i));
    set.RegisterKeywords();
    CF_NDDataSet other;
    other.RegisterKeywords();
    for (size_t i = 0; i < 75; ++i) {
        EXPECT_NE(ids[i], 0);
        EXPECT_EQ(CF_NDDataSet::CommandId(i), ids[i]);
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(ids[k], ids[i]);
    }
}

TEST(CF_NDDataSetCommands, AssignmentFamily) {
    struct Case {
        const char* statement;
        int32_t result;
        CellAddress target;
        const char* text; // expected GetText of the target
    };
    // From 1:1:1 = 5, adding "12" gives 17, adding 2:1:4 (100) gives 105, adding -2 gives 3, and
    // times 2.5 gives 10, so the factor acts as 2. 1:2:1 holds "[4:2:7]", so VarIndGleichVar
    // writes 9 into 4:2:7 and VarGleichVarInd reads 70 from there. 1:2:2 holds no reference, so
    // its write lands on 1:2:2 itself. InkrementiereMax with limit 3 turns 5 into 3, and a missing
    // row or column fails.
    const Case cases[] = {
        {"NDDataSet.Gleich(1:1:1, \"abc\");", 0, {1, 1, 1}, "abc"},
        {"NDDataSet.PlusGleich(1:1:1, \"12\");", 0, {1, 1, 1}, "17"},
        {"NDDataSet.PlusGleich(1:1:1, 2:1:4);", 0, {1, 1, 1}, "105"},
        {"NDDataSet.PlusGleich(1:1:1, -2);", 0, {1, 1, 1}, "3"},
        {"NDDataSet.MalGleich(1:1:1, 2.5);", 0, {1, 1, 1}, "10"},
        {"NDDataSet.PlusGleich(1:1:1, 2:1:9);", kSetCommandFailed, {1, 1, 1}, "5"},
        {"NDDataSet.VarIndGleichVar(1:2:1, 9);", 0, {4, 2, 7}, "9"},
        {"NDDataSet.VarIndGleichVar(1:2:2, 9);", 0, {1, 2, 2}, "9"},
        {"NDDataSet.VarGleichVarInd(1:1:1, 9);", kSetCommandFailed, {1, 1, 1}, "5"},
        {"NDDataSet.VarGleichVarInd(1:1:1, 1:2:1);", 0, {1, 1, 1}, "70"},
        {"NDDataSet.DurchGleich(1:1:1, 0);", 0, {1, 1, 1}, "<<DIV BY ZERO>>"},
        {"NDDataSet.InkrementiereMax(1:1:1, 10);", 0, {1, 1, 1}, "6"},
        {"NDDataSet.InkrementiereMax(1:1:1, 3);", 0, {1, 1, 1}, "3"},
        {"NDDataSet.DekrementiereMin(1:1:1, 3);", 0, {1, 1, 1}, "4"},
        {"NDDataSet.Gleich(1:9:1, 3);", kSetCommandFailed, {1, 1, 1}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        CF_NDDataSet set;
        AddTable(set, 1, {Longs(1, {5}), Texts(2, {"[4:2:7]", "no reference"})});
        AddTable(set, 2, {Longs(1, {0, 0, 0, 100})});
        AddTable(set, 4, {Longs(2, {0, 0, 0, 0, 0, 0, 70})});
        LogCapture log;
        EXPECT_EQ(RunOne(set, c.statement), c.result);
        EXPECT_STREQ(set.GetCell(c.target).GetText(), c.text);
        // Only this case checks the log: the source 9 is no reference, so the message shows the
        // second operand as -1:-1:-1.
        if (std::string(c.statement).find("VarGleichVarInd(1:1:1, 9)") != std::string::npos) {
            EXPECT_NE(log.text.find("Indirektionsfehler bei Zuweisung. Op1:1:1:1 Op2:-1:-1:-1"),
                      std::string::npos);
        }
    }
}

TEST(CF_NDDataSetCommands, IndexStepping) {
    // Rows 1 to 5 of column 2: "a", "", "c", "", "".
    struct Case {
        const char* command;
        CellValue start;
        const char* text; // the index afterwards
    };
    // Rows 1 and 3 are the only non-empty ones. Stepping up from 3 wraps to 1 while the Max form
    // stays at 3. Stepping down from 1 wraps to 3 while the Min form stays at 1. Up from 0 gives
    // 1, down from 9 gives 3, and a float 2.7 steps to 3 and stays a float. The IndexCheck forms
    // move only from an empty row, so 2 goes to 3 or 1 and 1 is kept.
    const Case cases[] = {
        {"InkrementiereIndex", Long(3), "1"},
        {"InkrementiereIndexMax", Long(3), "3"},
        {"InkrementiereIndex", Long(1), "3"},
        {"DekrementiereIndex", Long(1), "3"},
        {"DekrementiereIndex", Long(3), "1"},
        {"DekrementiereIndexMin", Long(1), "1"},
        {"InkrementiereIndex", cell_test::Float(2.7f), "3.0"},
        {"InkrementiereIndex", Long(0), "1"},
        {"DekrementiereIndex", Long(9), "3"},
        {"IndexCheckInkrement", Long(2), "3"},
        {"IndexCheckDekrement", Long(2), "1"},
        {"IndexCheckInkrement", Long(1), "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + std::string(" from ") + CellValue(c.start).GetText());
        CF_NDDataSet set;
        AddTable(set, 1, {cell_test::Column(1, "", {Long(0), c.start}), Texts(2, {"a", "", "c", "", ""})});
        // The second operand names the column with row 0.
        EXPECT_EQ(RunOne(set, std::string("NDDataSet.") + c.command + "(1:1:1, 1:2:0);"), 0);
        EXPECT_STREQ(set.GetCell(CellAddress(1, 1, 1)).GetText(), c.text);
    }
}

// On a column without any non-empty row each command still succeeds and leaves the index where it
// was.
TEST(CF_NDDataSetCommands, IndexSteppingOverEmptyRowsEnds) {
    const char* commands[] = {"InkrementiereIndex", "DekrementiereIndex", "IndexCheckInkrement",
                              "IndexCheckDekrement"};
    for (const char* command : commands) {
        for (int32_t start : {0, 9, 3}) {
            SCOPED_TRACE(command + std::string(" from ") + std::to_string(start));
            CF_NDDataSet set;
            AddTable(set, 1, {Longs(1, {start}), Texts(2, {"", "", "", "", ""})});
            EXPECT_EQ(RunOne(set, std::string("NDDataSet.") + command + "(1:1:1, 1:2:0);"), 0);
            EXPECT_EQ(LongAt(set, 1, 1, 1), start);
        }
    }
}

TEST(CF_NDDataSetCommands, IndexChecksAndCounts) {
    struct Case {
        const char* statement;
        int32_t result;
        const char* text; // 1:1:1 afterwards
    };
    // Once row 2 is set below, column 2 holds "a", "b", "c" in rows 1 to 3, and 1:1:1 starts at 9.
    // AnzahlZeilen counts 5 rows there and gives -1 for column 5, which has no cells. GetIndex
    // finds "c" at row 3, gives -1 for "z", and matches "3" against the long 3 in row 2 of column
    // 6. The empty long column 3, a text target, a negative index or a missing comma fails.
    const Case cases[] = {
        {"NDDataSet.IndexCheckGleich(1:1:1, 1:2:0, 1);", 0, "1"},
        {"NDDataSet.IndexCheckGleich(1:1:2, 1:2:0, 1);", 0, "9"},
        {"NDDataSet.IndexCheckGleich(1:1:1, 1:2:0, -1);", kSetCommandFailed, "9"},
        {"NDDataSet.InkrementiereIndex(1:1:1, 1:3:0);", kSetCommandFailed, "9"},
        {"NDDataSet.InkrementiereIndex(1:4:1, 1:2:0);", kSetCommandFailed, "9"},
        {"NDDataSet.AnzahlZeilen(1:1:1, 1:2:0);", 0, "5"},
        {"NDDataSet.AnzahlZeilen(1:1:1, 1:5:0);", 0, "-1"},
        {"NDDataSet.GetIndex(1:1:1, 1:2:0, \"c\");", 0, "3"},
        {"NDDataSet.GetIndex(1:1:1, 1:2:0, \"z\");", 0, "-1"},
        {"NDDataSet.GetIndex(1:1:1, 1:6:0, \"3\");", 0, "2"},
        {"NDDataSet.GetIndex(1:1:1 1:2:0, \"c\");", kSetCommandFailed, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        CF_NDDataSet set;
        TableColumn noCells;
        noCells.SetId(5);
        AddTable(set, 1,
                 {Longs(1, {9, 2}), Texts(2, {"a", "", "c", "", ""}), Longs(3, {}), Texts(4, {"x"}), noCells,
                  Longs(6, {1, 3})});
        set.GetCell(CellAddress(1, 2, 2)).SetText("b");
        EXPECT_EQ(RunOne(set, c.statement), c.result);
        EXPECT_STREQ(set.GetCell(CellAddress(1, 1, 1)).GetText(), c.text);
    }

    // An index of 0 is kept when the header row's cell holds a text ("0" in a long column), and moves on
    // when the header is empty.
    const std::pair<const char*, const char*> headerCases[] = {
        {"IndexCheckGleich(1:1:1, 1:2:0, 2)", "0"}, {"IndexCheckInkrement(1:1:1, 1:2:0)", "0"},
        {"IndexCheckDekrement(1:1:1, 1:2:0)", "0"}, {"IndexCheckGleich(1:1:1, 1:3:0, 2)", "2"},
        {"IndexCheckInkrement(1:1:1, 1:3:0)", "1"},
    };
    for (const auto& [statement, text] : headerCases) {
        SCOPED_TRACE(statement);
        CF_NDDataSet set;
        // Column 3 holds "a" and "b" in rows 1 and 2, so with its empty header IndexCheckInkrement
        // moves 0 to 1 and IndexCheckGleich sets 2.
        AddTable(set, 1, {Longs(1, {0}), Longs(2, {5, 6}), Texts(3, {"a", "b"})});
        EXPECT_EQ(RunOne(set, std::string("NDDataSet.") + statement + ";"), 0);
        EXPECT_STREQ(set.GetCell(CellAddress(1, 1, 1)).GetText(), text);
    }
}
