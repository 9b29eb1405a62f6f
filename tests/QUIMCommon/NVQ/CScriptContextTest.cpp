/*
 * Checks a script context that holds a set of object pointers and a word value. It also checks the
 * cell reader that resolves a vector component written as a cell address through the first data
 * set in that set. FillDataSet puts table 3, with column 1, into a data set. ParseVector resets
 * the tokenizer, tokenizes a statement and extracts a vector against a chosen context. A context
 * without a data set, another kind of context, or a null one reads a cell as 0.
 */
#include "QUIMCommon/NVQ/CScriptContext.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVQ;

namespace {

// A data set whose cell (3, 1, 4) holds 2.5 and (3, 1, 5) the text "7".
void FillDataSet(CF_NDDataSet& set) {
    TableColumn column;
    column.SetId(1);
    // Resize(6) gives rows 0 to 5, so rows 4 and 5 exist. With table 3 and column 1 they are the
    // addresses 3:1:4 and 3:1:5.
    column.Resize(6);
    column.GetCell(4).SetFloat(2.5f);
    column.GetCell(5).SetText("7");
    CF_NDTabelle table;
    table.SetColumn(1, column);
    set.SetTable(3, table);
}

struct NonScriptContext : IContext {};

CF_Vector::Value ParseVector(const char* text, IContext* context) {
    ResetTokenizerForTests();
    const TokenSequence tokens = CF_Tokenizer(true).TokenizeToSequence(text);
    TokenPtr pos = tokens.data(), end = tokens.data() + tokens.size();
    CF_Vector vector;
    vector.Extract(tokens, &pos, &end, context);
    return vector.value;
}

} // namespace

TEST(CScriptContext, HoldsObjectsAndFindsTheFirstDataSet) {
    CScriptContext context;
    EXPECT_EQ(context.GetWord(), 0u);
    EXPECT_EQ(context.FindDataSet(), nullptr);
    CF_NamedObject named;
    CF_NDDataSet first, second;
    context.Insert(&named);
    context.Insert(nullptr);
    context.Insert(&second);
    context.Insert(&first);
    // The null pointer is not stored and the second insert of first is not counted, which leaves 3
    // objects.
    context.Insert(&first);
    EXPECT_EQ(context.GetObjects().size(), 3u);
    // The set is ordered by address; the first data set in that order is used.
    EXPECT_EQ(context.FindDataSet(), std::min(&first, &second));

    context.SetWord(9);
    std::unique_ptr<CScriptContext> clone(context.Clone());
    EXPECT_EQ(clone->GetWord(), 9u);
    EXPECT_EQ(clone->GetObjects(), context.GetObjects());
}

TEST(CScriptContext, VectorComponentsReadCellsOfTheContextsDataSet) {
    CF_NDDataSet set;
    FillDataSet(set);
    CF_NamedObject named;
    CScriptContext context;
    context.Insert(&named);
    context.Insert(&set);

    CF_Vector::Value value = ParseVector("( 3 : 1 : 4 , - 2 , 3:1:5 ) ;", &context);
    EXPECT_EQ(value.x, 2.5f);
    EXPECT_EQ(value.y, -2.0f);
    // The text "7" in cell 3:1:5 reads as the float 7.
    EXPECT_EQ(value.z, 7.0f);
    // A missing cell reads as 0.
    value = ParseVector("( 3 : 1 : 9 , 1 , 9:9:9 ) ;", &context);
    EXPECT_EQ(value.x, 0.0f);
    EXPECT_EQ(value.y, 1.0f);
    EXPECT_EQ(value.z, 0.0f);

    // A script context without a data set, or another kind of context: no cell is read.
    CScriptContext empty;
    empty.Insert(&named);
    NonScriptContext other;
    for (IContext* without : {static_cast<IContext*>(&empty), static_cast<IContext*>(&other)}) {
        value = ParseVector("( 3 : 1 : 4 , 1 , 1 ) ;", without);
        EXPECT_EQ(value.x, 0.0f);
        EXPECT_EQ(value.y, 1.0f);
    }
    EXPECT_EQ(ReadScriptContextCell(nullptr, CellAddress(3, 1, 4)), 0.0f);
    EXPECT_EQ(ReadScriptContextCell(&context, CellAddress(3, 1, 4)), 2.5f);
}
