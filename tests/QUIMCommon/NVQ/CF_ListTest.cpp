/*
 * Tests the list property: parsing names into a sorted set, printing them as "List <name>( ...
 * );", applying one token range to every listed object through ApplyToEntries, and rename, copy
 * construction and AssignFrom.
 */
#include "QUIMCommon/NVQ/CF_List.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_List, ParseAndWrite) {
    struct Case {
        const char* text;
        const char* written;
        const char* error;
    };
    // Entries print in set order, so "Ok , Cancel" writes "Cancel, Ok". An empty list still prints
    // two spaces between the parentheses and reports idT, and a string entry is refused after Ok
    // has been kept.
    const Case cases[] = {
        {"( Ok , Cancel ) ;", "List Buttons( Cancel, Ok );\n", ""},
        {"( ) ;", "List Buttons(  );\n", "CF_List::ExtractValue|idT"},
        {"( Ok , \"x\" ) ;", "List Buttons( Ok );\n", "CF_List::ExtractValue|idT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_List list;
        list.SetName("Buttons");
        const PropertyRun run = RunProperty(list, c.text);
        std::ostringstream os;
        list.Print(os, 0);
        EXPECT_EQ(os.str(), c.written);
        EXPECT_EQ(run.error, c.error);
    }
}

TEST(CF_List, ApplyToEntriesLetsEveryNamedObjectParseTheSameRange) {
    const TokenSequence tokens = TokenizeStatement("( 5 ) ;");
    CF_Int a, b, c;
    // "missing" has no map entry and "nil" maps to null, so both are passed over; c is not listed
    // and keeps its default 0.
    std::map<std::string, CF_NamedObject*> objects = {{"a", &a}, {"b", &b}, {"c", &c}, {"nil", nullptr}};
    CF_List list;
    list.entries = {"a", "b", "missing", "nil"};
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    const TokenPtr start = pos;
    EXPECT_EQ(list.ApplyToEntries(tokens, &pos, &end, objects, nullptr), end);
    // ApplyToEntries returns the end of the range but leaves pos at the start, which is why a and
    // b each read the same "( 5 ) ;" and both become 5.
    EXPECT_EQ(pos, start);
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(b.value, 5);
    EXPECT_EQ(c.value, 0);
}

TEST(CF_List, RenameCopyAndAssign) {
    CF_List list;
    list.entries = {"a", "b"};
    EXPECT_TRUE(list.RenameReferences("a", "c"));
    EXPECT_EQ(list.entries, (std::set<std::string>{"b", "c"}));
    EXPECT_FALSE(list.RenameReferences("x", "y"));

    CF_List copy(list);
    EXPECT_EQ(copy.entries, list.entries);
    // Assignment from another list through the family's AssignFrom copies nothing.
    CF_List other;
    copy.AssignFrom(other);
    EXPECT_EQ(copy.entries, list.entries);
}

} // namespace
