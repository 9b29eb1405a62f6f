/*
 * Tests TokenEntry: texts of up to seven characters are stored inline and longer ones are owned,
 * copies duplicate the owned text, and a text can be set from the entry's own storage. Ordering
 * compares the bytes unsigned first and the type only on equal texts; GetLong clamps to INT32_MAX
 * and GetDouble reads only the leading number.
 */
#include "QUIMCommon/NVQ/TokenEntry.h"
#include "tests/support/SelfAssign.h"

#include <gtest/gtest.h>

#include <utility>

using namespace NVQ;

TEST(TokenEntry, ShortTextsInlineLongTextsOwnedAndCopiedDeeply) {
    TokenEntry empty;
    EXPECT_TRUE(empty.IsInline());
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_EQ(empty.GetType(), 0);

    TokenEntry entry("1234567", 2);
    EXPECT_TRUE(entry.IsInline());
    entry.SetText("12345678");
    EXPECT_FALSE(entry.IsInline());
    TokenEntry copy = entry;
    EXPECT_NE(copy.GetText(), entry.GetText());
    EXPECT_STREQ(copy.GetText(), "12345678");
    EXPECT_EQ(copy.GetType(), 2);

    // Setting a text from its own storage, and back to a short text.
    entry.SetText(entry.GetText() + 2);
    EXPECT_STREQ(entry.GetText(), "345678");
    EXPECT_TRUE(entry.IsInline());
    test_support::AssignToItself(copy);
    EXPECT_STREQ(copy.GetText(), "12345678");
    TokenEntry moved = std::move(copy);
    EXPECT_STREQ(moved.GetText(), "12345678");
    entry.SetText('x');
    EXPECT_STREQ(entry.GetText(), "x");
    entry.SetText(nullptr);
    EXPECT_STREQ(entry.GetText(), "");
}

TEST(TokenEntry, OrderAndNumbers) {
    EXPECT_LT(TokenEntry("ab", 1), TokenEntry("abc", 1));
    EXPECT_LT(TokenEntry("Z", 9), TokenEntry("a", 1));
    EXPECT_LT(TokenEntry("z", 9), TokenEntry("\xE4", 1)); // bytes compare unsigned
    EXPECT_LT(TokenEntry("b", 1), TokenEntry("b", 4));
    EXPECT_EQ(TokenEntry("a long text", 3), TokenEntry("a long text", 3));

    EXPECT_EQ(TokenEntry("42", 2).GetLong(), 42);
    EXPECT_EQ(TokenEntry("99999999999", 2).GetLong(), INT32_MAX);
    EXPECT_DOUBLE_EQ(TokenEntry("2.5", 3).GetDouble(), 2.5);
    EXPECT_DOUBLE_EQ(TokenEntry("1.2.3", 3).GetDouble(), 1.2);
}
