/*
 * Tests how CF_NDDataSet expands bracketed cell references in text and parses cell addresses from
 * script tokens. Every test starts from a fresh ReferenceSet, so cells changed in one test never
 * reach another. The set's standard address (5, 2, 0) fills in the parts a short reference leaves
 * out: one part is a row of (5, 2), and two parts are a column and a row of table 5. Expand runs
 * EvaluateReferences on a free text at level 1. The tests also cover re-expansion of found texts,
 * the depth limit, ResolveAddress and the token parsers.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "tests/support/Numbered.h"
#include "tests/QUIMCommon/NVQ/TokenizeText.h"

#include <gtest/gtest.h>

#include <string>

using namespace NVQ;

namespace {

// Table 5 with column 2 (rows 0..4) and column 4 (rows 0..7), table 1 with one cell (1, 1, 1).
CF_NDDataSet ReferenceSet() {
    CF_NDDataSet set;
    // Without this address, "[3]" and "[4:7]" would have no table or column to fall back on.
    set.SetStandardAddress(CellAddress(5, 2, 0));
    CF_NDTabelle five;
    five.SetId(5);
    TableColumn two, four;
    two.SetId(2);
    four.SetId(4);
    for (int row = 0; row < 5; ++row) {
        CellValue cell;
        // Numbered("r", row) gives "r0" to "r4", so "[3]" expands to "r3".
        cell.SetText(test_support::Numbered("r", row));
        // InsertCell with -1 appends, so each cell's row index matches the loop counter.
        two.InsertCell(-1, cell);
    }
    for (int row = 0; row < 8; ++row) {
        CellValue cell;
        // Long values 40 to 47 make "[4:7]" read "47" and "[5:4:1]" read "41".
        cell.SetLong(40 + row);
        four.InsertCell(-1, cell);
    }
    five.SetColumn(2, two);
    five.SetColumn(4, four);
    set.SetTable(5, five);
    CF_NDTabelle one;
    TableColumn column;
    column.SetId(1);
    // Two rows make row 1 exist, so cell (1, 1, 1) can hold the texts that the nested references
    // read.
    column.Resize(2);
    one.SetColumn(1, column);
    set.SetTable(1, one);
    return set;
}

void SetText(CF_NDDataSet& set, const CellAddress& address, const char* text) {
    set.GetCell(address).SetText(text);
}

std::string Expand(CF_NDDataSet& set, const std::string& text) {
    std::string out;
    // The empty CellAddress and level 1 give a top-level expansion that is not inside any cell.
    set.EvaluateReferences(out, text, CellAddress(), 1);
    return out;
}

} // namespace

TEST(CF_NDDataSetReferences, ReferenceFormsAndErrorMarkers) {
    CF_NDDataSet set = ReferenceSet();
    SetText(set, CellAddress(1, 1, 1), "7");
    struct Case {
        const char* text;
        const char* expanded;
    };
    // A missing column of an existing table reads as the empty value ">>LEER<<". A missing table,
    // a missing row or too many parts gives a "Referenzfehler" marker. A zero, empty or
    // non-numeric single part gives "Unklare Referenz".
    const Case cases[] = {
        {"no references", "no references"},
        {"a]b", "a]b"},
        {"[3]", "r3"},           // (5, 2, 3)
        {"[4:7]", "47"},         // (5, 4, 7)
        {"[:3]", "r3"},          // (5, 2, 3)
        {"[4:]", "40"},          // (5, 4, 0)
        {"x[5:4:1]y", "x41y"},   // a full address
        {"[5:9:1]", ">>LEER<<"}, // a missing column of an existing table
        {"[3abc]", "r3"},        // atol of the text
        {"x[1:1:1", "x7"},       // no closing bracket: the reference runs to the end
        {"[0]", "<<Unklare Referenz:[0]>>"},
        {"[abc]", "<<Unklare Referenz:[abc]>>"},
        {"[]", "<<Unklare Referenz:[]>>"},
        {"[1:2:3:4]", "<<Referenzfehler:[1:2:3:4](zu viele ':')>>"},
        {"[9:1:1]", "<<Referenzfehler:[9:1:1](Tabellen-ID nicht gefunden)>>"},
        {"[-1:1:1]", "<<Referenzfehler:[-1:1:1](Tabellen-ID nicht gefunden)>>"},
        {"[9]", "<<Referenzfehler:[9](Zelle nicht gefunden)>>"},
        {"[9:1]", "<<Referenzfehler:[9:1](Tabellenname nicht gefunden)>>"},
        {"[a:b:c]", "<<Referenzfehler:[a:b:c](Tabellenname nicht gefunden)>>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(set, c.text), c.expanded) << c.text;

    // The inner reference is expanded first: with (1, 1, 1) holding 7 the outer one names (7, 2, 3).
    EXPECT_EQ(Expand(set, "[[1:1:1]:2:3]"), "<<Referenzfehler:[7:2:3](Tabellen-ID nicht gefunden)>>");
    // Now the inner reference yields 5, so the outer one names (5, 4, 1), which holds 41.
    SetText(set, CellAddress(1, 1, 1), "5");
    EXPECT_EQ(Expand(set, "[[1:1:1]:4:1]"), "41");

    // Without error markers a bad reference leaves no trace.
    set.SetErrorMarkers(0);
    // Each of the four bad references drops out, so the letters around them join.
    EXPECT_EQ(Expand(set, "a[0]b[9:1:1]c[1:2:3:4]d[9]e"), "abcde");
}

TEST(CF_NDDataSetReferences, FoundTextsAreExpandedAgain) {
    CF_NDDataSet set = ReferenceSet();
    SetText(set, CellAddress(5, 2, 1), "<[2]>");
    SetText(set, CellAddress(5, 2, 2), "(4:3 is [4:3])");
    // Cell (5, 2, 1) names row 2, whose own text "[4:3]" is expanded in turn to 43.
    EXPECT_EQ(set.GetCellText(CellAddress(5, 2, 1)), "<(4:3 is 43)>");
    // The last resolved address is the cell reached by the outer reference, not the (5, 4, 3)
    // reached while expanding that cell's text.
    EXPECT_EQ(set.GetLastResolvedAddress(), CellAddress(5, 2, 2));
}

TEST(CF_NDDataSetReferences, SelfReferenceStopsAtTheDepthLimit) {
    CF_NDDataSet set = ReferenceSet();
    SetText(set, CellAddress(1, 1, 1), "[1:1:1]");
    // The cell names itself, so expansion recurses until the depth limit refuses it.
    EXPECT_EQ(set.GetCellText(CellAddress(1, 1, 1)), "<<Stack voll>>");
    set.SetErrorMarkers(0);
    EXPECT_EQ(set.GetCellText(CellAddress(1, 1, 1)), "");

    // Depths 1 to 50 evaluate: a chain of 49 references still ends in a value.
    set.SetErrorMarkers(1);
    CF_NDTabelle chain;
    TableColumn column;
    column.SetId(1);
    // Row 50 exists so that the second check can extend the chain by one step.
    for (int row = 0; row <= 50; ++row) {
        CellValue cell;
        // Rows 0 to 48 each name the next row, and rows 49 and 50 read "end".
        cell.SetText(row < 49 ? "[9:1:" + std::to_string(row + 1) + "]" : "end");
        column.InsertCell(-1, cell);
    }
    chain.SetColumn(1, column);
    set.SetTable(9, chain);
    EXPECT_EQ(set.GetCellText(CellAddress(9, 1, 0)), "end"); // 49 references: depth 50 reads "end"
    // A 50th reference moves "end" to depth 51, which is past the limit.
    set.GetCell(CellAddress(9, 1, 49)).SetText("[9:1:50]");
    EXPECT_EQ(set.GetCellText(CellAddress(9, 1, 0)), "<<Stack voll>>");
}

TEST(CF_NDDataSetReferences, RepeatedSelfReferencesAreBounded) {
    CF_NDDataSet set = ReferenceSet();
    // Two self-references per text would double the work at every level without the count bound.
    SetText(set, CellAddress(1, 1, 1), "[1:1:1][1:1:1]");
    const std::string text = set.GetCellText(CellAddress(1, 1, 1));
    const std::string marker = "<<Stack voll>>";
    // The result must be made only of whole markers, with no partial text between them.
    ASSERT_EQ(text.size() % marker.size(), 0u);
    for (size_t i = 0; i < text.size(); i += marker.size())
        ASSERT_EQ(text.compare(i, marker.size(), marker), 0);
    // Every evaluated reference and every refused one adds at most one marker per reference in its text.
    EXPECT_LE(text.size() / marker.size(), 2u * CF_NDDataSet::kMaxEvaluatedReferences + 2u);

    set.SetErrorMarkers(0);
    EXPECT_EQ(set.GetCellText(CellAddress(1, 1, 1)), "");
}

TEST(CF_NDDataSetReferences, ResolveAddress) {
    CF_NDDataSet set = ReferenceSet();
    CellAddress out;
    SetText(set, CellAddress(5, 2, 1), "");
    // An empty text names no other cell, so the address stays as it was.
    set.ResolveAddress(out, CellAddress(5, 2, 1));
    EXPECT_EQ(out, CellAddress(5, 2, 1));
    set.ResolveAddress(out, CellAddress(5, 2, 2)); // "r2": no reference
    EXPECT_EQ(out, CellAddress(5, 2, 2));
    SetText(set, CellAddress(5, 2, 3), "[5:4:6]");
    set.ResolveAddress(out, CellAddress(5, 2, 3));
    EXPECT_EQ(out, CellAddress(5, 4, 6));
    // A reference to a missing table resolves to no cell, so the starting address is kept.
    SetText(set, CellAddress(5, 2, 3), "[9:4:6]"); // table 9 missing: no cell found
    set.ResolveAddress(out, CellAddress(5, 2, 3));
    EXPECT_EQ(out, CellAddress(5, 2, 3));
    // Column 7 does not exist in table 5, so the read returns the empty-value text.
    EXPECT_EQ(set.GetCellText(CellAddress(5, 7, 7)), ">>LEER<<");
}

TEST(CF_NDDataSetReferences, CellAddressesInTokens) {
    CF_NDDataSet set = ReferenceSet();
    struct Case {
        const char* text;
        CellAddress expected;
        // ExtractCellAddress keeps the parts it managed to read, sets the rest to kNone and leaves
        // pos after the tokens it used. For example, "3 : x" uses the 3 and the colon.
        size_t consumed; // by ExtractCellAddress
        bool parses;     // by ParseCellRef
    };
    const Case cases[] = {
        {"5:4:3", CellAddress(5, 4, 3), 5, true},
        {"- 3 : 1 : 4", CellAddress(static_cast<uint32_t>(-3), 1, 4), 6, true},
        {"-2:+3:4", CellAddress(static_cast<uint32_t>(-2), 3, 4), 7, true},
        {"3 : 1 )", CellAddress(3, 1, CellAddress::kNone), 3, false},
        {"3 : x", CellAddress(3, CellAddress::kNone, CellAddress::kNone), 2, false},
        {"3 ; 1", CellAddress(3, CellAddress::kNone, CellAddress::kNone), 1, false},
        {"- x", CellAddress(), 1, false},
        {"1.5:1:1", CellAddress(), 0, false},
        {"", CellAddress(), 0, false},
    };
    for (const Case& c : cases) {
        const TokenSequence tokens = test::TokenizeText(c.text);
        const TokenPtr end = tokens.data() + tokens.size();
        TokenPtr pos = tokens.data();
        // Starting from (1, 2, 3) shows that every part is overwritten, even when parsing stops
        // early.
        CellAddress address(1, 2, 3);
        set.ExtractCellAddress(address, &pos, end);
        EXPECT_EQ(address, c.expected) << c.text;
        EXPECT_EQ(static_cast<size_t>(pos - tokens.data()), c.consumed) << c.text;

        pos = tokens.data();
        // ParseCellRef is all or nothing. On failure it resets the address to the default and
        // leaves pos at the start.
        EXPECT_EQ(CF_NDDataSet::ParseCellRef(address, &pos, end), c.parses) << c.text;
        EXPECT_EQ(address, c.parses ? c.expected : CellAddress()) << c.text;
        EXPECT_EQ(pos, c.parses ? tokens.data() + c.consumed : tokens.data()) << c.text;
    }

    const TokenSequence tokens = test::TokenizeText("5:4:3 5:4:9 -1:-1:-1");
    TokenPtr pos = tokens.data();
    const TokenPtr end = tokens.data() + tokens.size();
    // Each call reads one address and moves pos past it. Here (5, 4, 3) holds 43.
    EXPECT_EQ(set.GetCellFromTokens(&pos, end).GetLong(), 43);
    // Column 4 has rows 0 to 7, so row 9 reads the empty value. The address made of -1 parts that
    // follows also reads it.
    EXPECT_TRUE(set.GetCellFromTokens(&pos, end).IsEmptyValue());
    EXPECT_TRUE(set.GetCellFromTokens(&pos, end).IsEmptyValue());
    EXPECT_EQ(pos, end);
}
