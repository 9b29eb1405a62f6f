/*
 * Checks the owner of named scripts, events and lists: reading their clauses from one token range,
 * writing them back, finding events by id, renaming references, collecting used names and ids,
 * copying and clearing. The three kinds live in separate maps keyed by name and are printed in key
 * order, and each stored item's parent is the owner holding it. Read tokenizes a text, runs
 * ExtractAll over the whole range and returns the captured log.
 */
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"
#include "tests/support/SelfAssign.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// The log is captured only around ExtractAll, so the returned string holds just this read's
// reports.
std::string Read(CF_ScriptOwner& owner, const std::string& text) {
    const TokenSequence tokens = TokenizeStatement(text);
    std::string log;
    g_ObjectLog.SetCapture(&log);
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    owner.ExtractAll(tokens, &pos, &end, nullptr);
    g_ObjectLog.SetCapture(nullptr);
    return log;
}

std::string PrintedOwner(CF_NamedObject& object) {
    std::ostringstream os;
    object.Print(os, 0);
    return os.str();
}

// Two scripts, two events and one list; "1::Back" has no brackets, "Plain" has no leading digits,
// and the list mixes a bare and a compound entry, which the rename and id tests rely on.
const char kClauses[] = "Script 2::Go()\r\n{\r\n  a=b;\r\n}\r\n"
                        "Event 5::OnKey\r\n{\r\n  Launch( 2::Go );\r\n  EventID(4,13,2);\r\n}\r\n"
                        "Script 1::Back\r\n{\r\n}\r\n"
                        "List 7::Buttons( Ok, 3::Cancel );\r\n"
                        "Event Plain\r\n{\r\n  Launch( 1::Back );\r\n  EventID(3,1,2);\r\n}\r\n";

TEST(CF_ScriptOwner, ReadsAndWritesItsClauses) {
    CF_ScriptOwner owner;
    owner.SetName("9::Owner");
    // An empty log means every clause was read without a report.
    EXPECT_EQ(Read(owner, kClauses), "");
    ASSERT_EQ(owner.GetScripts().size(), 2u);
    ASSERT_EQ(owner.GetEvents().size(), 2u);
    ASSERT_EQ(owner.GetLists().size(), 1u);
    EXPECT_EQ(owner.GetScripts().at("2::Go").GetParent(), &owner);
    EXPECT_EQ(owner.GetEvents().at("5::OnKey").GetParent(), &owner);
    EXPECT_EQ(owner.GetLists().at("7::Buttons")->GetParent(), &owner);
    EXPECT_EQ(owner.GetEvents().at("5::OnKey").Launch, "2::Go");
    // Entries are kept in a set, so they come back sorted.
    EXPECT_EQ(owner.GetLists().at("7::Buttons")->entries, (std::set<std::string>{"3::Cancel", "Ok"}));

    // Each map in name order, one level deeper.
    EXPECT_EQ(PrintedOwner(owner),
              "ScriptOwner 9::Owner\n{\n"
              "  Script 1::Back()\n  {\n  }\n\n"
              "  Script 2::Go()\n  {\n    a=b;\n  }\n\n"
              "  Event 5::OnKey\n  {\n    Launch( 2::Go );\n    EventID(4,13,2);\n  }\n\n"
              "  Event Plain\n  {\n    Launch( 1::Back );\n    EventID(3,1,2);\n  }\n\n"
              "  List 7::Buttons( 3::Cancel, Ok );\n"
              "}\n\n");

    // The first event in name order that answers an id.
    ASSERT_NE(owner.FindEvent({3, 1, 2}), nullptr);
    // Plain is the only event answering 3,1,2, and no event answers 3,1,1.
    EXPECT_EQ(owner.FindEvent({3, 1, 2})->GetName(), "Plain");
    EXPECT_EQ(owner.FindEvent({3, 1, 1}), nullptr);
}

TEST(CF_ScriptOwner, ClauseErrorsAndRepeatedNames) {
    struct Case {
        const char* text;
        const char* logged; // a part of the log, or the first script error as "origin|expected"
        size_t scripts, events, lists;
    };
    // A bad name is logged while the item is still stored, whereas brackets after a script name or
    // an unknown keyword stop the whole read, so even the following "Script T" is lost.
    const Case cases[] = {
        {"Script \"s\" { a; }", ": identifier expected instead of 's', type 4", 1, 0, 0},
        {"Event ( { EventID(1,2,3); }", ": idT expected instead of '(', type 8", 0, 1, 0},
        {"List 7 ( a );", ": idT expected instead of '7', type 2", 0, 0, 1},
        {"Script S(x) { a; } Script T { }", "CF_ScriptOwner::Extract|<unbekannt>", 0, 0, 0},
        {"Script S( { a; }", "CF_ScriptOwner::Extract|<unbekannt>", 0, 0, 0},
        {"Farbe( 1 );", "CF_ParsableObject::Extract|bekanntes Token", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_ScriptOwner owner;
        const std::string log = Read(owner, c.text);
        // A "|" in the expected text asks for an exact match with the first error; otherwise the
        // text only has to appear somewhere in the log.
        if (std::string(c.logged).find('|') != std::string::npos)
            EXPECT_EQ(FirstError(log), c.logged) << log;
        else
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(owner.GetScripts().size(), c.scripts);
        EXPECT_EQ(owner.GetEvents().size(), c.events);
        EXPECT_EQ(owner.GetLists().size(), c.lists);
    }

    // A later script or event of the same name replaces the earlier; a later list of the same name is
    // dropped.
    CF_ScriptOwner owner;
    EXPECT_EQ(Read(owner, "Script S { a; } Script S { b; }\r\n"
                          "Event E { EventID(1,1,1); } Event E { EventID(2,2,2); }\r\n"
                          "List L( first ); List L( second );"),
              "");
    ASSERT_EQ(owner.GetScripts().size(), 1u);
    // The kept script's first token is "b", from the second body.
    EXPECT_EQ(TokenTable::TextOf(owner.GetScripts().at("S").GetTokens().at(0)), std::string("b"));
    EXPECT_EQ(owner.GetEvents().at("E").EventID, (EventId{2, 2, 2}));
    EXPECT_EQ(owner.GetLists().at("L")->entries, (std::set<std::string>{"first"}));
}

TEST(CF_ScriptOwner, RenameAndIdQueries) {
    CF_ScriptOwner owner;
    Read(owner, kClauses);

    // Names used: the keys of the three maps.
    for (const char* name : {"2::Go", "5::OnKey", "7::Buttons", "Plain"})
        EXPECT_TRUE(owner.IsNameUsed(name)) << name;
    // Names match whole: "2::G" is a prefix of "2::Go" and still unused.
    EXPECT_FALSE(owner.IsNameUsed("2::G"));

    // Numeric ids: a name without leading digits counts as 0.
    std::vector<int32_t> ids;
    owner.CollectUsedIds(ids);
    // Ids come only from the map keys: "Plain" adds the 0, while 3 from the list entry 3::Cancel
    // does not count.
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), (std::set<int32_t>{0, 1, 2, 5, 7}));
    for (int32_t id : {0, 1, 2, 5, 7})
        EXPECT_TRUE(owner.IsIdUsed(id)) << id;
    EXPECT_FALSE(owner.IsIdUsed(3));
    EXPECT_FALSE(owner.IsIdUsed(-1));

    // A list under the old name moves to the new one and takes that name, even when nothing else changed.
    EXPECT_TRUE(owner.RenameReferences("7::Buttons", "8::Keys"));
    EXPECT_EQ(owner.GetLists().count("7::Buttons"), 0u);
    ASSERT_EQ(owner.GetLists().count("8::Keys"), 1u);
    EXPECT_EQ(owner.GetLists().at("8::Keys")->GetName(), "8::Keys");

    // Events that launch the renamed script follow it; the others stay.
    EXPECT_TRUE(owner.RenameReferences("2::Go", "2::Run"));
    EXPECT_EQ(owner.GetEvents().at("5::OnKey").Launch, "2::Run");
    EXPECT_EQ(owner.GetEvents().at("Plain").Launch, "1::Back");
    // List entries are references too.
    EXPECT_TRUE(owner.RenameReferences("Ok", "Yes"));
    EXPECT_EQ(owner.GetLists().at("8::Keys")->entries, (std::set<std::string>{"3::Cancel", "Yes"}));
    // A name that occurs nowhere makes RenameReferences return false.
    EXPECT_FALSE(owner.RenameReferences("nothing", "x"));
}

TEST(CF_ScriptOwner, CopiesBelongToTheNewOwner) {
    auto source = std::make_unique<CF_ScriptOwner>();
    source->SetName("1::A");
    Read(*source, kClauses);

    // The copy owns its own list objects, whose parent is the copy.
    CF_ScriptOwner copy(*source);
    EXPECT_EQ(copy.GetName(), "1::A");
    EXPECT_EQ(copy.GetScripts().at("2::Go").GetParent(), &copy);
    EXPECT_EQ(copy.GetEvents().at("Plain").GetParent(), &copy);
    CF_List* list = copy.GetLists().at("7::Buttons");
    EXPECT_NE(list, source->GetLists().at("7::Buttons"));
    EXPECT_EQ(list->GetParent(), &copy);

    // Assignment: the other's scripts and events; its lists replace lists of the same name, others stay.
    CF_ScriptOwner target;
    Read(target, "List 7::Buttons( x ); List Own( y );");
    // Own survives because the source has no list of that name, while the same-named list takes
    // the source's entries.
    target = *source;
    EXPECT_EQ(target.GetName(), "1::A");
    EXPECT_EQ(target.GetScripts().size(), 2u);
    EXPECT_EQ(target.GetLists().at("7::Buttons")->entries, (std::set<std::string>{"3::Cancel", "Ok"}));
    EXPECT_EQ(target.GetLists().count("Own"), 1u);
    EXPECT_EQ(target.GetScripts().at("2::Go").GetParent(), &target);
    // Assigning to itself keeps both lists.
    test_support::AssignToItself(target);
    EXPECT_EQ(target.GetLists().size(), 2u);

    // AssignFrom takes the content but keeps the name; another class changes nothing.
    CF_ScriptOwner named;
    named.SetName("4::B");
    named.AssignFrom(*source);
    EXPECT_EQ(named.GetName(), "4::B");
    EXPECT_EQ(named.GetEvents().size(), 2u);
    CF_Int number;
    // An Int is another class, so the events stay.
    named.AssignFrom(number);
    EXPECT_EQ(named.GetEvents().size(), 2u);

    // With the source gone, the lists of the copy and of the target still hold two entries, since
    // neither uses the source's list objects.
    source.reset();
    EXPECT_EQ(copy.GetLists().at("7::Buttons")->entries.size(), 2u);
    EXPECT_EQ(target.GetLists().at("7::Buttons")->entries.size(), 2u);
}

TEST(CF_ScriptOwner, ClearAndReset) {
    CF_ScriptOwner owner;
    owner.SetName("1::A");
    Read(owner, kClauses);
    // Each Clear empties only its own map.
    owner.ClearScripts();
    EXPECT_TRUE(owner.GetScripts().empty());
    EXPECT_EQ(owner.GetEvents().size(), 2u);
    EXPECT_EQ(owner.GetLists().size(), 1u);
    owner.ClearEvents();
    EXPECT_TRUE(owner.GetEvents().empty());
    EXPECT_EQ(owner.GetLists().size(), 1u);

    Read(owner, kClauses);
    // Reset empties all three maps and the name.
    owner.Reset();
    EXPECT_TRUE(owner.GetScripts().empty());
    EXPECT_TRUE(owner.GetEvents().empty());
    EXPECT_TRUE(owner.GetLists().empty());
    EXPECT_EQ(owner.GetName(), "");
}

} // namespace
