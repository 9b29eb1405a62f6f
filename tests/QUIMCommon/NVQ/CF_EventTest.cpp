/*
 * These tests read an event's block of statements and print it back. An event has Launch, Enable,
 * UID and EventID members, and EventID is always printed. ExtractBlock tokenises a text, runs
 * ExtractAll over all of it and returns what the object log captured meanwhile. The tests also
 * check the EventID forms and their error reports, and renaming references to the Launch target.
 * AssignFrom keeps the event's own name, while Clone and copy assignment carry it.
 */
#include "QUIMCommon/NVQ/CF_Event.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// Reads the statements of an event's block; returns the object log.
std::string ExtractBlock(CF_Event& event, const std::string& text) {
    const TokenSequence tokens = TokenizeStatement(text);
    std::string log;
    g_ObjectLog.SetCapture(&log);
    // ExtractAll gets the token range as pointers to pointers, so it can move the start past the
    // statements it has read.
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    event.ExtractAll(tokens, &pos, &end, nullptr);
    // Capture ends before returning, so later log output in the test is not written into a string
    // that is about to go out of scope.
    g_ObjectLog.SetCapture(nullptr);
    return log;
}

// Each indent level adds two spaces in front of every printed line.
std::string PrintedEvent(CF_Event& event, int indent = 0) {
    std::ostringstream os;
    event.Print(os, indent);
    return os.str();
}

TEST(CF_Event, DefaultsAndDefaultText) {
    CF_Event event;
    event.SetName("7::OnKey");
    EXPECT_EQ(event.Launch, "");
    EXPECT_TRUE(event.IsEnabled());
    EXPECT_EQ(event.EventID, EventId{});
    EXPECT_EQ(event.UID, CellAddress());
    // Even a default event prints its EventID line, while the other members are left out.
    EXPECT_EQ(PrintedEvent(event), "Event 7::OnKey\n{\n  EventID(0,0,0);\n}\n\n");
}

// Each case starts from {9,9,9}, so an unchanged id shows that the whole clause was rejected. In a
// clause that is read, 300 is cut to 300 - 256 = 44, and a non-number gives 0. A missing bracket,
// comma or ";" is reported with the token that was expected.
TEST(CF_Event, EventIdForms) {
    struct Case {
        const char* text;
        EventId id;        // the id afterwards, starting from {9,9,9}
        const char* error; // "origin|expected" of the report, "" for none
    };
    const Case cases[] = {
        {"EventID(3,1,2);", {3, 1, 2}, ""},
        {"EventID( 300 , 1 , 2 ) ;", {44, 1, 2}, ""}, // cut to 8 bits
        {"EventID(x,1,\"a\");", {0, 1, 0}, ""},       // a non-number leaves its byte 0
        {"EventID(3,1);", {9, 9, 9}, "CF_ParsableObject::StepOverToken|,"},
        {"EventID(3 1,2);", {9, 9, 9}, "CF_ParsableObject::StepOverToken|,"},
        {"EventID 3,1,2);", {9, 9, 9}, "CF_ParsableObject::StepOverToken|("},
        {"EventID(3,1,2;", {9, 9, 9}, "CF_ParsableObject::StepOverToken|)"},
        {"EventID(3,1,2)", {9, 9, 9}, ""}, // ends before the ";": unexpected end
        {"EventID(3,1,2) x", {9, 9, 9}, "CF_ParsableObject::StepOverToken|;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_Event event;
        event.EventID = {9, 9, 9};
        const std::string log = ExtractBlock(event, c.text);
        EXPECT_EQ(event.EventID, c.id);
        EXPECT_EQ(FirstError(log), c.error) << log;
    }
}

// The comment line is passed over without any log output. With indent 1 the block lines get two
// spaces and the members four, in the order Launch, Enable, UID, EventID.
TEST(CF_Event, ReadsAndWritesEveryProperty) {
    CF_Event event;
    event.SetName("7::OnKey");
    const std::string log = ExtractBlock(event, "Launch( 3::Start );\r\n"
                                                "// comment\r\n"
                                                "Enable( false );\r\n"
                                                "UID( 1:2:3 );\r\n"
                                                "EventID(4,13,2);\r\n");
    EXPECT_EQ(log, "");
    EXPECT_EQ(event.Launch, "3::Start");
    EXPECT_FALSE(event.IsEnabled());
    EXPECT_EQ(event.UID, CellAddress(1, 2, 3));
    EXPECT_EQ(event.EventID, (EventId{4, 13, 2}));
    EXPECT_EQ(PrintedEvent(event, 1), "  Event 7::OnKey\n  {\n"
                                      "    Launch( 3::Start );\n"
                                      "    Enable( false );\n"
                                      "    UID( 1:2:3 );\n"
                                      "    EventID(4,13,2);\n"
                                      "  }\n\n");

    // Statements an event does not know are reported by the named object.
    EXPECT_EQ(FirstError(ExtractBlock(event, "Farbe( 1 );")), "CF_ParsableObject::Extract|bekanntes Token");

    // Reset clears the name as well as every member, and makes the event enabled again.
    event.SetEnabled(true);
    event.Reset();
    EXPECT_EQ(event.Launch, "");
    EXPECT_TRUE(event.IsEnabled());
    EXPECT_EQ(event.UID, CellAddress());
    EXPECT_EQ(event.EventID, EventId{});
    EXPECT_EQ(event.GetName(), "");
}

// A rename matches only the whole Launch name: a prefix or a longer name returns false. The new
// name does not count as used by the event.
TEST(CF_Event, RenameCopyAndAssign) {
    CF_Event event;
    event.SetName("1::E");
    event.Launch = "3::Main";
    EXPECT_FALSE(event.RenameReferences("3::Mai", "x"));
    EXPECT_FALSE(event.RenameReferences("3::Main2", "x"));
    EXPECT_TRUE(event.RenameReferences("3::Main", "3::Start"));
    EXPECT_EQ(event.Launch, "3::Start");
    EXPECT_FALSE(event.IsNameUsed("3::Start"));

    CF_Event other;
    other.SetName("2::F");
    other.Launch = "S";
    other.Enable = false;
    other.EventID = {3, 1, 2};
    other.UID = CellAddress(4, 5, 6);
    // AssignFrom copies every member but keeps the event's own name.
    event.AssignFrom(other);
    EXPECT_EQ(event.GetName(), "1::E");
    EXPECT_EQ(event.Launch, "S");
    EXPECT_FALSE(event.Enable);
    EXPECT_EQ(event.EventID, (EventId{3, 1, 2}));
    EXPECT_EQ(event.UID, CellAddress(4, 5, 6));

    // Another class changes nothing.
    CF_Int number;
    number.SetName("n");
    event.AssignFrom(number);
    EXPECT_EQ(event.GetName(), "1::E");
    EXPECT_EQ(event.Launch, "S");

    // Clone and copy assignment both carry the name "1::E" along with the members.
    std::unique_ptr<CF_Event> clone(event.Clone());
    EXPECT_EQ(clone->GetName(), "1::E");
    EXPECT_EQ(clone->EventID, (EventId{3, 1, 2}));
    CF_Event assigned;
    assigned = *clone;
    EXPECT_EQ(assigned.GetName(), "1::E");
    EXPECT_EQ(assigned.UID, CellAddress(4, 5, 6));
}

} // namespace
