/*
 * Tests an object that carries created and modified stamps and a conditions list on top of a named
 * object. Two helpers print its property lines and feed a statement text through ExtractAll while
 * the global object log is captured. That lets each test check parsed state and reported errors
 * together. The tests cover writing only what is set in a fixed order, passing unknown statements
 * to the base, stamping with StampModified and Touch, and copying, assigning, renaming and Reset.
 */
#include "QUIMCommon/NVQ/CF_ModStampedObject.h"

#include "platform/SystemInfo.h"
#include "platform/Time.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// WriteProperties gives only the property lines, each indented one level even at depth 0, without
// the header or braces.
std::string Properties(CF_ModStampedObject& object) {
    std::ostringstream os;
    object.WriteProperties(os, 0);
    return os.str();
}

// Every statement of the text, read one after the other as a parent does.
std::string ExtractText(CF_ModStampedObject& object, const std::string& text) {
    const TokenSequence tokens = TokenizeStatement(text);
    std::string log;
    // Capture is detached again before returning, so the log never writes into this local string
    // after it is gone.
    g_ObjectLog.SetCapture(&log);
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    object.ExtractAll(tokens, &pos, &end, nullptr);
    g_ObjectLog.SetCapture(nullptr);
    return log;
}

TEST(CF_ModStampedObject, WritesNothingWhenEmpty) {
    CF_ModStampedObject object;
    object.SetName("3::Tabelle");
    EXPECT_EQ(Properties(object), "");
    std::ostringstream os;
    object.Print(os, 0);
    EXPECT_EQ(os.str(), "ModStampedObject 3::Tabelle\n{\n}\n\n");
}

TEST(CF_ModStampedObject, ReadsAndWritesItsStatements) {
    CF_ModStampedObject object;
    const std::string log = ExtractText(object, "created( \"01.01.2025 12:00:00\", \"player1\" );\r\n"
                                                "conditions( b, a );\r\n"
                                                "modified( \"02.01.2025 08:00:00\", \"\" );\r\n");
    EXPECT_EQ(log, "");
    EXPECT_EQ(object.Created().time, "01.01.2025 12:00:00");
    EXPECT_EQ(object.Modified().time, "02.01.2025 08:00:00");
    // Output order is created, modified, conditions whatever the input order, and the conditions
    // come out sorted.
    EXPECT_EQ(Properties(object), "  created( \"01.01.2025 12:00:00\", \"player1\" );\n"
                                  "  modified( \"02.01.2025 08:00:00\", \"\" );\n"
                                  "  conditions( a, b );\n");

    // Only what is set is written.
    CF_ModStampedObject partial;
    ExtractText(partial, "conditions( x );");
    EXPECT_EQ(Properties(partial), "  conditions( x );\n");

    // Statements it does not know go to the named object, which reports them.
    CF_ModStampedObject other;
    EXPECT_EQ(FirstError(ExtractText(other, "Farbe( 1 );")), "CF_ParsableObject::Extract|bekanntes Token");
}

TEST(CF_ModStampedObject, TouchStampsCreatedOnceAndModifiedEachTime) {
    SetTestUserName(std::string("tester"));
    SYSTEMTIME first{2026, 3, 4, 5, 9, 4, 7, 0}, second{2026, 3, 5, 6, 10, 0, 0, 0};
    SetManualLocalTime(&first);

    CF_ModStampedObject object;
    object.StampModified(); // stamps created first while it is empty
    EXPECT_EQ(object.Created().time, "05.03.2026 09:04:07");
    EXPECT_EQ(object.Created().user, "tester");
    EXPECT_EQ(object.Modified().time, "05.03.2026 09:04:07");

    SetManualLocalTime(&second);
    // With created no longer empty, this stamp updates only modified, to the sixth of March.
    object.StampModified();
    EXPECT_EQ(object.Created().time, "05.03.2026 09:04:07");
    EXPECT_EQ(object.Modified().time, "06.03.2026 10:00:00");

    object.Touch(); // created is stamped again by Touch
    EXPECT_EQ(object.Created().time, "06.03.2026 10:00:00");
    SetManualLocalTime(nullptr);
    ClearTestIdentity();
}

TEST(CF_ModStampedObject, CopyAssignRenameAndReset) {
    CF_ModStampedObject source;
    source.SetName("Source");
    ExtractText(source, "created( \"c\", \"u\" ); modified( \"m\", \"u\" ); conditions( a, b );");

    // The copy constructor takes the name as well as the properties.
    CF_ModStampedObject copy(source);
    EXPECT_EQ(copy.GetName(), "Source");
    EXPECT_EQ(Properties(copy), Properties(source));

    CF_ModStampedObject target;
    target.SetName("Target");
    target.AssignFrom(source);
    EXPECT_EQ(target.GetName(), "Target");
    EXPECT_EQ(Properties(target), Properties(source));
    // A plain CF_NamedObject is not this class, so AssignFrom leaves every property as it was.
    target.AssignFrom(CF_NamedObject());
    EXPECT_EQ(Properties(target), Properties(source));

    CF_ModStampedObject assigned;
    // Unlike AssignFrom, operator= also copies the name.
    assigned = source;
    EXPECT_EQ(assigned.GetName(), "Source");
    EXPECT_EQ(Properties(assigned), Properties(source));

    // Renaming reaches into the conditions list and returns true only when an entry changed.
    EXPECT_TRUE(target.RenameReferences("a", "z"));
    EXPECT_EQ(target.Conditions().entries, (std::set<std::string>{"b", "z"}));
    EXPECT_FALSE(target.RenameReferences("q", "r"));

    target.Reset();
    EXPECT_EQ(target.GetName(), "");
    EXPECT_EQ(Properties(target), "");
}

} // namespace
