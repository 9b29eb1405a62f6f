/*
 * Checks the flag-set property, which keeps identifiers in a std::set. The table cases compare the
 * written value and the first logged error for each token text. A second test covers renaming an
 * entry, AssignFrom copying entries while keeping the target's own name, and Reset.
 */
#include "QUIMCommon/NVQ/CF_Flags.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Flags, ParseAndWrite) {
    // Because entries form a set, "b , a , b" writes as "a, b". "a b" keeps a and reports the
    // missing ")", and a number stops with idT after a. Input that ends after a comma keeps a
    // without error.
    const PropertyCase cases[] = {
        {"( b , a , b ) ;", "a, b", "", -1},
        {"( only ) ;", "only", "", -1},
        {"( a b ) ;", "a", "CF_Property::ExtractSuffix|)", -1},
        {"( ) ;", "", "CF_Flags::ExtractValue|idT", -1},
        {"( a , 5 ) ;", "a", "CF_Flags::ExtractValue|idT", -1},
        {"( a ,", "a", "", -1},
    };
    CheckPropertyTable<CF_Flags>(cases, std::size(cases));
}

TEST(CF_Flags, RenameAndAssign) {
    CF_Flags flags;
    flags.entries = {"a", "b"};
    EXPECT_TRUE(flags.RenameReferences("a", "c"));
    EXPECT_EQ(flags.entries, (std::set<std::string>{"b", "c"}));
    EXPECT_FALSE(flags.RenameReferences("a", "d"));
    EXPECT_EQ(flags.entries, (std::set<std::string>{"b", "c"}));

    CF_Flags other;
    other.SetName("Other");
    other.entries = {"x"};
    flags.SetName("Mine");
    flags.AssignFrom(other);
    EXPECT_EQ(flags.entries, std::set<std::string>{"x"});
    EXPECT_EQ(flags.GetName(), "Mine");
    flags.Reset();
    EXPECT_TRUE(flags.entries.empty());
}

} // namespace
