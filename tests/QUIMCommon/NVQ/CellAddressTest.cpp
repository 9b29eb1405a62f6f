/*
 * Checks parsing and printing of a three-part cell address. The constructor accepts exactly three
 * colon-separated runs of digits, with no sign, blank or trailing text; otherwise it keeps the
 * default address, which prints as -1:-1:-1. Format prints each part as a signed 32-bit number and
 * cuts the text to the given buffer size. IsAddressText and the comparison operators are checked
 * as well.
 */
#include "QUIMCommon/NVQ/CellAddress.h"
#include "tests/support/SelfAssign.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// kTextSize fits three parts printed with signs, their colons and the NUL; the size check in the
// next test relies on this.
std::string AddressText(const CellAddress& a) {
    char buffer[CellAddress::kTextSize];
    a.Format(buffer);
    return buffer;
}

TEST(CellAddressTest, ParseTable) {
    const CellAddress none;
    struct Case {
        const char* text;
        CellAddress expected;
    };
    // A part of 99 digits still parses and saturates, while 100 digits make the whole text
    // invalid.
    const std::string longest(99, '7'), tooLong(100, '7');
    const std::string nearlyTooLong = "1:2:" + longest;
    const std::string overLimit = "1:2:" + tooLong;
    const Case cases[] = {
        {"3:1:4", CellAddress(3, 1, 4)},
        {"0:0:0", CellAddress(0, 0, 0)},
        {"007:10:2", CellAddress(7, 10, 2)},
        {"3:1:4:5", none},
        {"3:1", none},
        {"3::4", none},
        {"3:1:4x", none},
        {":1:4", none},
        {"3:1:", none},
        {" 3:1:4", none},
        {"-1:2:3", none},
        {"", none},
        {nullptr, none},
        // atol saturates a run beyond the 32-bit range
        {"99999999999:1:2", CellAddress(0x7FFFFFFF, 1, 2)},
        {nearlyTooLong.c_str(), CellAddress(1, 2, 0x7FFFFFFF)},
        {overLimit.c_str(), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "<null>");
        CellAddress a(c.text);
        EXPECT_EQ(a, c.expected);
    }
}

TEST(CellAddressTest, FormatPrintsSignedWords) {
    EXPECT_EQ(AddressText(CellAddress(3, 1, 4)), "3:1:4");
    EXPECT_EQ(AddressText(CellAddress()), "-1:-1:-1");
    EXPECT_EQ(AddressText(CellAddress(0x80000000u, 0x7FFFFFFFu, 0)), "-2147483648:2147483647:0");
    EXPECT_EQ(AddressText(CellAddress(0x80000000u, 0x80000000u, 0x80000000u)).size() + 1,
              CellAddress::kTextSize);
    EXPECT_EQ(CellAddress(AddressText(CellAddress(64, 1, 12)).c_str()), CellAddress(64, 1, 12));

    char small[4] = "xyz";
    // Format stops at the buffer size, so 4 bytes hold "12:" and the NUL.
    CellAddress(12, 34, 56).Format(small, sizeof small);
    EXPECT_STREQ(small, "12:");
    CellAddress(1, 2, 3).Format(nullptr, 10); // writes nothing
}

TEST(CellAddressTest, AddressTextAndComparison) {
    struct Case {
        const char* text;
        bool isAddress;
    };
    // IsAddressText checks only the shape of three colon-separated parts. It accepts "-1:2:3",
    // which the constructor rejects.
    const Case cases[] = {
        {"3:1:4", true}, {"-1:2:3", true},  {"-:-:-", true},  {"1:2", false}, {"1:2:3:4", false},
        {"1::3", false}, {"1:2:3 ", false}, {"a:1:2", false}, {"", false},    {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "<null>");
        EXPECT_EQ(CellAddress::IsAddressText(c.text), c.isAddress);
    }
    CellAddress a(1, 2, 3), b = a;
    EXPECT_TRUE(a == b);
    b.row = 4;
    EXPECT_TRUE(a != b);
    test_support::AssignToItself(a);
    EXPECT_EQ(a, CellAddress(1, 2, 3));
    EXPECT_EQ(CellAddress(), CellAddress(-1, -1, -1));
}

} // namespace
