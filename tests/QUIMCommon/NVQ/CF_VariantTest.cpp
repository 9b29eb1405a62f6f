/*
 * Checks a variant property that reads one string, integer or float, optionally signed, into a
 * cell whose type follows the token. Floats are written with one decimal, so 1.04 becomes 1.0. Any
 * other token is reported and leaves a long 0. A sign followed by a word leaves the error to the
 * suffix check.
 */
#include "QUIMCommon/NVQ/CF_Variant.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Variant, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( \"abc\" ) ;", "abc", "", -1},
        {"( 7 ) ;", "7", "", -1},
        {"( - 2.5 ) ;", "-2.5", "", -1},
        {"( + 3 ) ;", "3", "", -1},
        {"( 1.04 ) ;", "1.0", "", -1},
        {"( x ) ;", "0", "CF_Variant::ExtractValue|Variant (int, float oder string) ", -1},
        // A sign before anything else is left to the suffix.
        {"( - x ) ;", "0", "CF_Property::ExtractSuffix|)", -1},
    };
    CheckPropertyTable<CF_Variant>(cases, std::size(cases));
}

TEST(CF_Variant, TypesOfTheCell) {
    CF_Variant variant;
    RunProperty(variant, "( - 2.5 ) ;");
    EXPECT_EQ(variant.value.GetType(), CellValue::kFloat);
    EXPECT_EQ(variant.value.GetFloat(), -2.5f);
    RunProperty(variant, "( \"12\" ) ;");
    EXPECT_EQ(variant.value.GetType(), CellValue::kText);
    RunProperty(variant, "( - 12 ) ;");
    EXPECT_EQ(variant.value.GetType(), CellValue::kLong);
    EXPECT_EQ(variant.value.GetLong(), -12);

    // A sign at the end of the range: an unexpected end.
    const PropertyRun run = RunProperty(variant, "( -");
    EXPECT_NE(run.log.find(": ParserError: Unexpected end of script!\n"), std::string::npos);
    EXPECT_EQ(variant.value.GetType(), CellValue::kLong);
    EXPECT_EQ(variant.value.GetLong(), 0);

    CF_Variant copy(variant), other;
    other.value.SetText("t");
    copy.AssignFrom(other);
    EXPECT_STREQ(copy.value.GetText(), "t");
    // The copy keeps "t" after the source changes, so AssignFrom gives the copy its own text.
    other.value.SetText("changed");
    EXPECT_STREQ(copy.value.GetText(), "t");
    copy.Reset();
    EXPECT_EQ(copy.value.GetType(), CellValue::kLong);
}

} // namespace
