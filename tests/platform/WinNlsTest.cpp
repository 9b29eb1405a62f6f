/*
 * Checks the ANSI code page conversions, which follow Windows-1252. The cases cover round trips,
 * counts that include the terminator, the flag for lossy output, and the errors left in the last
 * error for a buffer that is too small or a code page that is refused.
 */
#include "platform/LastError.h"
#include "platform/WinNls.h"

#include <gtest/gtest.h>
#include <string>

TEST(WinNls, ConvertsWindows1252BothWays) {
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    // The third case covers bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1. The byte
    // 0x81, which has no character assigned, passes through as the same code unit.
    for (const Case& c : {Case{"Intro.WMV", u"Intro.WMV"}, Case{"Aufl\xF6sung", u"Aufl\u00F6sung"},
                          Case{"\x80 \x9F \x81", u"\u20AC \u0178 \u0081"}}) {
        WCHAR wide[32];
        // A length of -1 converts the terminator too, so n is the character count plus one.
        const int32_t n = MultiByteToWideChar(CP_ACP, 0, c.bytes.c_str(), -1, wide, 32);
        ASSERT_EQ(n, int32_t(c.wide.size() + 1));
        EXPECT_EQ(std::u16string(wide), c.wide);
        // A null buffer with size 0 only asks for the needed count, which must equal the count
        // written.
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, c.bytes.c_str(), -1, nullptr, 0), n);
        char back[32];
        // lossy starts as TRUE so that the call has to clear it.
        BOOL lossy = TRUE;
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 32, nullptr, &lossy), n);
        EXPECT_EQ(std::string(back), c.bytes);
        EXPECT_FALSE(lossy);
    }
    // Characters without a Windows-1252 form come back as the default character.
    char back[8];
    BOOL lossy = FALSE;
    // "a", the unmapped character, "b" and the terminator make 4 bytes, and the unmapped character
    // becomes '?'.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u4E2Db", -1, back, 8, nullptr, &lossy), 4);
    EXPECT_EQ(std::string(back), "a?b");
    EXPECT_TRUE(lossy);
}

TEST(WinNls, ATextThatDoesNotFitWritesNothing) {
    const std::string longPath(300, 'x');
    // The buffer holds 262 marks but only 260 are offered, so a write past the given size would
    // also show up in the comparison.
    std::u16string wide(262, u'#');
    SetLastError(0);
    // 300 characters plus the terminator need 301 units, more than the 260 offered, so nothing is
    // written and the call returns 0.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, longPath.c_str(), -1, wide.data(), 260), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(wide, std::u16string(262, u'#'));
    // Exactly full fits; a count without the terminator converts only that many.
    const std::string fits(259, 'y');
    // 259 characters plus the terminator fill all 260 units exactly.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, fits.c_str(), -1, wide.data(), 260), 260);
    // A count of 2 without a terminator converts only "ab", and no terminator is added.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, wide.data(), 260), 2);
    SetLastError(0);
    // Code page 65001 is refused here as an invalid parameter.
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", -1, wide.data(), 260), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
