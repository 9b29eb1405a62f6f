/*
 * These tests drive a script processor's edit control through a project with one text object whose
 * UID binds it to cell 3:1:1. Each test seeds column 3 with SetColumn and starts an edit with Init
 * on that object. It then feeds keys, inserted text and caret moves, and reads the cell, where "|"
 * marks the caret. A commit (Okay or key 13) writes back a value of the cell's original type,
 * while Cancel restores the value held before the edit. The last test runs the same steps as
 * script statements.
 */
#include "QUIMCommon/NVQ/CEditControl.h"

#include "QUIMCommon/NVQ/CF_Text.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NVQ;
using namespace NVQ::test;
using namespace cell_test;

namespace {

// The world's project text binds 13::T to cell 3:1:1, and edit() hands out the processor's single
// edit control, so every call in a test acts on one shared edit.
struct EditWorld : ScriptWorld {
    EditWorld() : ScriptWorld("Text 13::T { UID(3:1:1); } Hierarchie { 13::T }") {}
    CEditControl& edit() { return processor->GetEditControl(); }
    // Row 0 of the column gets an empty text and row 1 the value under test, then editing of 13::T
    // starts with the given length limit and character filter; the result is Init's own.
    bool Init(const CellValue& value, int32_t max = 16, const std::string& filter = "") {
        SetColumn(3, 1, {Text(""), value});
        return edit().Init(project->FindObject("13::T"), max, filter);
    }
    // Yields "<null>" when the cell has no text, so comparing the result never reads through a
    // null pointer.
    std::string Shown() {
        const char* text = Cell(3, 1, 1).GetText();
        return text ? text : "<null>";
    }
};

// A Long 42 shows as "42|" with the caret at 2. A second Init is refused while an edit is active,
// and key 13 commits 427 as a kLong and clears the published element.
TEST(CEditControl, TypingAndCommitByType) {
    EditWorld w;
    ASSERT_TRUE(w.Init(Long(42)));
    EXPECT_EQ(w.Shown(), "42|");
    EXPECT_EQ(static_cast<CF_NamedObject*>(CEditControl::PublishedElement()), w.project->FindObject("13::T"));
    EXPECT_EQ(CEditControl::PublishedCaret(), 2u);
    EXPECT_FALSE(w.edit().Init(w.project->FindObject("13::T"), 16)); // already editing
    w.edit().HandleKey(0, 'x');                                      // not a digit for an integer cell
    w.edit().HandleKey(0, '7');
    EXPECT_EQ(w.Shown(), "427|");
    EXPECT_TRUE(w.edit().HandleKey(13, 0));
    EXPECT_EQ(w.Cell(3, 1, 1).GetType(), CellValue::kLong);
    EXPECT_EQ(w.Cell(3, 1, 1).GetLong(), 427);
    EXPECT_FALSE(w.edit().IsActive());
    EXPECT_EQ(CEditControl::PublishedElement(), nullptr);
    EXPECT_FALSE(w.edit().Okay()); // idle

    // The text loses its leading and trailing blanks and tab; "5" appended to 1.5 gives 1.55;
    // eleven nines overflow int32 and are stored as its maximum.
    struct Case {
        CellValue value;
        const char* typed;
        CellValue stored;
    } cases[] = {
        {Text("  abc \t"), "", Text("abc")},
        {Float(1.5f), "5", Float(1.55f)},
        {Long(0), "99999999999", Long(std::numeric_limits<int32_t>::max())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts its own edit with a limit of 40, and Okay ends it before the next case
        // starts.
        ASSERT_TRUE(w.Init(c.value, 40));
        w.edit().InsertText(c.typed);
        w.edit().Okay();
        EXPECT_EQ(w.Cell(3, 1, 1).GetType(), c.stored.GetType());
        EXPECT_TRUE(w.Cell(3, 1, 1) == c.stored) << w.Shown();
    }
}

// Cancel after typing "9" leaves the Long 42 untouched. With limit 3 the fourth key is dropped.
// With the digit filter, "a1b2" keeps only "12".
TEST(CEditControl, CancelLimitFilterAndCaretMoves) {
    EditWorld w;
    ASSERT_TRUE(w.Init(Long(42)));
    w.edit().InsertText("9");
    EXPECT_TRUE(w.edit().Cancel());
    EXPECT_EQ(w.Cell(3, 1, 1).GetType(), CellValue::kLong);
    EXPECT_EQ(w.Cell(3, 1, 1).GetLong(), 42);

    ASSERT_TRUE(w.Init(Text(""), 3));
    for (char c : std::string("abcd"))
        w.edit().HandleKey(0, c);
    EXPECT_EQ(w.Shown(), "abc|");
    EXPECT_TRUE(w.edit().InsertText("x")); // refused, nothing changed
    EXPECT_EQ(w.Shown(), "abc|");
    w.edit().Cancel();

    ASSERT_TRUE(w.Init(Text(""), 16, "0123456789"));
    w.edit().InsertText("a1b2");
    EXPECT_EQ(w.Shown(), "12|");
    w.edit().Delete(); // at the end
    EXPECT_EQ(w.Shown(), "12|");
    w.edit().Pos1();
    w.edit().Backspace(); // at the start
    EXPECT_EQ(w.Shown(), "|12");
    w.edit().Next();
    // Next moved the caret from "|12" to "1|2", so Delete removes the "2" after it.
    w.edit().Delete();
    EXPECT_EQ(w.Shown(), "1|");
    w.edit().Previous();
    w.edit().InsertText("3");
    EXPECT_EQ(w.Shown(), "3|1");
    w.edit().End();
    EXPECT_EQ(w.Shown(), "31|");
    EXPECT_EQ(CEditControl::PublishedCaret(), 2u);
    w.edit().Clear();
    EXPECT_EQ(w.Shown(), "|");
}

// Shrinking the column to row 0 removes the bound cell, and the edit ends at once. When a later
// value appears at that address, Okay returns false and the new text stays as written.
TEST(CEditControl, ARemovedCellEndsTheEditWithoutWriting) {
    EditWorld w;
    ASSERT_TRUE(w.Init(Text("ab")));
    w.SetColumn(3, 1, {Text("")}); // row 1 is gone
    EXPECT_FALSE(w.edit().IsActive());
    EXPECT_FALSE(w.edit().InsertText("c"));
    EXPECT_TRUE(w.edit().GetBoundVariable()->IsEmptyValue());
    w.SetColumn(3, 1, {Text(""), Text("new")});
    EXPECT_FALSE(w.edit().Okay());
    EXPECT_EQ(w.Shown(), "new");
}

// Traced: the cell starts as "q". Inserting "ab" gives "qab|", Pos1 gives "|qab", and inserting
// the text of cell 3:1:2 gives "Z|qab". End and Backspace leave "Zqa|", which Okay commits. The
// filtered edit then keeps only "xy" of "axyb", giving "Zqaxy|", and Cancel returns to the
// committed "Zqa".
TEST(CEditControl, EditStatements) {
    ScriptWorld w("Text 13::T { UID(3:1:1); } Hierarchie { 13::T }\r\n"
                  "Script 5::S { SetCaller(13::T); Edit_Init(caller); Edit_Insert(\"ab\"); Cursor_Pos1(); "
                  "Edit_Insert(3:1:2); Cursor_End(); Cursor_Backspace(); Edit_Okay(); "
                  "EditFilter_Init(13::T, 7, \"xy\"); Edit_Insert(\"axyb\"); }");
    w.SetColumn(3, 1, {Text(""), Text("q"), Text("Z")});
    CF_Process* p = w.Call("5::S");
    EXPECT_TRUE(p->IsEnded());
    EXPECT_EQ(std::string(w.Cell(3, 1, 1).GetText()), "Zqaxy|");
    EXPECT_EQ(w.processor->GetEditControl().GetMaxLength(), 7u);
    w.processor->GetEditControl().Cancel();
    EXPECT_EQ(std::string(w.Cell(3, 1, 1).GetText()), "Zqa");
}

} // namespace
