/*
 * Checks the shared statement reading, text output, copying, backup and class identity of the
 * property classes. Reading goes through CheckPropertyTable or RunProperty, which feed a text to a
 * property and return its log and its first error as "origin|expected". The class table makes one
 * object of each property class and checks that its class name and value kind are as expected, and
 * that its Clone and Create results report the same class name. A tokenizer run then shows that
 * class names lex as keywords.
 */
#include "QUIMCommon/NVQ/CF_Property.h"

#include "QUIMCommon/NVQ/CF_Flags.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_List.h"
#include "QUIMCommon/NVQ/CF_ModStamp.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/CF_Variant.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/CF_float.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Property, StatementBracketsAndSemicolon) {
    // Each row gives a text, the value read, the first error or an empty string, and a token
    // index; the first statement of the second row spans four tokens. A wrong opening bracket
    // stops before the value, so 0 remains, while a wrong closing bracket or a missing ";" comes
    // after 5 is read. Texts that just run out, such as "(" or "( 5", log no error.
    const PropertyCase cases[] = {
        {"( 5 ) ;", "5", "", -1},
        {"( 5 ) ; x ( 6 ) ;", "5", "", 4},
        // A range that ends right after ")" needs no ";".
        {"( 5 )", "5", "", -1},
        {"[ 5 ] ;", "0", "CF_Property::ExtractPrefix|(", -1},
        {"( 5 ] ;", "5", "CF_Property::ExtractSuffix|)", -1},
        {"( 5 ) x", "5", "CF_Property::ExtractSuffix|;", -1},
        {"(", "0", "", -1},
        {"( 5", "5", "", -1},
    };
    CheckPropertyTable<CF_Int>(cases, std::size(cases));
}

TEST(CF_Property, MissingPrefixLeavesTheValueAndEmptyRangeReadsNothing) {
    CF_Int property("N", 42);
    // Starting from 42 rather than a fresh 0 shows that a failed prefix leaves the old value in
    // place.
    PropertyRun run = RunProperty(property, "[ 5 ] ;");
    EXPECT_EQ(property.value, 42);
    EXPECT_EQ(run.error, "CF_Property::ExtractPrefix|(");

    run = RunProperty(property, "");
    EXPECT_EQ(property.value, 42);
    EXPECT_EQ(run.log, "");
}

TEST(CF_Property, TextForm) {
    std::ostringstream os;
    // Each indent level adds two spaces before the name, and a nameless property writes only its
    // bracketed value.
    CF_bool("Fullscreen", false).Print(os, 1);
    CF_Int("", 3).Print(os, 0);
    CF_Int("Deep", -1).Print(os, 3);
    EXPECT_EQ(os.str(), "  Fullscreen( false );\n( 3 );\n      Deep( -1 );\n");

    // The base class writes no value.
    std::ostringstream base;
    CF_Property property;
    property.SetName("P");
    property.Print(base, 0);
    EXPECT_EQ(base.str(), "P(  );\n");
}

TEST(CF_Property, AssignFromCopiesOnlyTheSameClass) {
    CF_Int target("Target", 1);
    // A float and a String holding "7" are both ignored, with no conversion between classes, so
    // the target keeps 1.
    target.AssignFrom(CF_float());
    target.AssignFrom(CF_String("Other", "7"));
    EXPECT_EQ(target.value, 1);
    target.AssignFrom(CF_Int("Source", 9));
    EXPECT_EQ(target.value, 9);
    EXPECT_EQ(target.GetName(), "Target");
    target.AssignFrom(target);
    EXPECT_EQ(target.value, 9);
}

TEST(CF_Property, BackupKeepsTheValue) {
    CF_Int property("N", 5);
    // A second recall restores 5 again, so recalling does not use up the backup.
    property.StoreBackup();
    property.value = 8;
    property.RecallBackup();
    EXPECT_EQ(property.value, 5);
    property.value = 9;
    property.RecallBackup();
    EXPECT_EQ(property.value, 5);
    // After ReleaseOwned the recall finds nothing to restore and the current 1 stays.
    property.ReleaseOwned();
    property.value = 1;
    property.RecallBackup();
    EXPECT_EQ(property.value, 1);
}

TEST(CF_Property, ClassNamesAndValueKinds) {
    struct Case {
        std::unique_ptr<CF_Property> property;
        const char* className;
        int kind;
    };
    Case cases[] = {
        {std::make_unique<CF_Property>(), "Property", 0},
        {std::make_unique<CF_String>(), "String", 1},
        {std::make_unique<CF_Identifier>(), "Identifier", 1},
        {std::make_unique<CF_Vector>(), "Vector", 1},
        {std::make_unique<CF_Int>(), "Int", 1},
        {std::make_unique<CF_bool>(), "bool", 2},
        {std::make_unique<CF_float>(), "float", 1},
        {std::make_unique<CF_UID>(), "UID", 1},
        {std::make_unique<CF_Variant>(), "Variant", 1},
        {std::make_unique<CF_Flags>(), "Flags", 0},
        {std::make_unique<CF_List>(), "List", 0},
        {std::make_unique<CF_ModStamp>(), "ModStamp", 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.property->GetClassName(), c.className);
        EXPECT_EQ(c.property->GetValueKind(), c.kind);
        // Clone and Create give objects of the same class.
        std::unique_ptr<CF_Object> clone(c.property->Clone()), created(c.property->Create());
        EXPECT_EQ(clone->GetClassName(), c.className);
        EXPECT_EQ(created->GetClassName(), c.className);
    }
    // The class tokens are keywords, so a class name in a text is no identifier.
    TokenSequence tokens = TokenizeStatement("Int Flags ModStamp Other");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_GE(TokenTable::TypeOf(tokens[0]), TT_FIRST_KEYWORD);
    EXPECT_GE(TokenTable::TypeOf(tokens[1]), TT_FIRST_KEYWORD);
    EXPECT_GE(TokenTable::TypeOf(tokens[2]), TT_FIRST_KEYWORD);
    EXPECT_EQ(TokenTable::TypeOf(tokens[3]), TT_IDENTIFIER);
}

} // namespace
