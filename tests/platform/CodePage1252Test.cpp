#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1252, EveryByteConvertsToUtf8AndBack) {
    for (int b = 1; b < 256; ++b) {
        const std::string text(1, char(b));
        std::string back;
        ASSERT_TRUE(Utf8ToWindows1252Exact(Windows1252ToUtf8(text), &back)) << b;
        EXPECT_EQ(back, text) << b;
    }
    EXPECT_EQ(Windows1252ToUtf8("Aufl\xF6sung \x80"), "Aufl\xC3\xB6sung \xE2\x82\xAC");
    EXPECT_EQ(Windows1252ToUtf8("\x81\x9F"), "\xC2\x81\xC5\xB8"); // undefined byte, Y diaeresis
}

TEST(CodePage1252, Utf8WithoutAWindows1252FormIsRefusedDroppedOrShown) {
    struct Case {
        const char* utf8;
        bool exact;        // converts exactly
        const char* bytes; // the exact result, or what the best effort keeps
        const char* shown; // the text to show: a stand-in for each character or stray byte left out
    };
    const Case cases[] = {
        {"Mot\xC3\xB6rhead", true, "Mot\xF6rhead", "Mot\xF6rhead"},
        {"\xC3\x9F\xE2\x80\x9E\xC5\xA0!", true, "\xDF\x84\x8A!", "\xDF\x84\x8A!"},
        {"\xC3\x9F\xE2\x80\x9E\xC5\xA0\xFF!", false, "\xDF\x84\x8A!", "\xDF\x84\x8A?!"}, // stray byte
        {"a\xE2\x86\x92z", false, "az", "a?z"}, // arrow: no byte for it
        {"\xD0\x96", false, "", "?"},           // Cyrillic
        {"\xC0\xAF", false, "", "??"},          // overlong '/'
        {"\xED\xA0\x80", false, "", "???"},     // surrogate
        {"x\xC3", false, "x", "x?"},            // cut inside a character
        {"\xF0\x9F\x98\x80", false, "", "?"},   // beyond the basic plane
    };
    for (const Case& c : cases) {
        std::string exact = "untouched";
        EXPECT_EQ(Utf8ToWindows1252Exact(c.utf8, &exact), c.exact) << c.utf8;
        EXPECT_EQ(exact, c.exact ? std::string(c.bytes) : "untouched") << c.utf8;
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(Utf8ToWindows1252Shown(c.utf8), c.shown) << c.utf8;
    }
}

TEST(CodePage1252, LowerCaseFoldsEveryCapital) {
    const std::string upper = "AZ\xC0\xC9\xD6\xDE\x8A\x8C\x8E\x9F";
    const std::string lower = "az\xE0\xE9\xF6\xFE\x9A\x9C\x9E\xFF";
    for (size_t i = 0; i < upper.size(); ++i)
        EXPECT_EQ(LowerCase1252(upper[i]), lower[i]) << i;
    for (char same : std::string("az09_\xD7\xDF\xF7\xFF\x80\x9A"))
        EXPECT_EQ(LowerCase1252(same), same) << int(static_cast<unsigned char>(same));
}

} // namespace
