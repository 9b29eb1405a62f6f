/*
 * Checks that MakePlayerNames fills PlayerName and PlateName from the login and computer names
 * injected through SetTestUserName and SetTestComputerName. The login name wins. An empty or
 * absent one falls back to the computer name, and with neither set a fixed default is used. Both
 * names are cut to eleven characters. The plate is upper-cased, and some punctuation is kept while
 * other characters become '?'.
 */
#include "platform/SystemInfo.h"
#include "race/commands/PlayerNames.h"

#include <gtest/gtest.h>
#include <optional>

TEST(PlayerNames, NameFallbacksCutAndPlate) {
    struct Case {
        std::optional<std::string> user, computer;
        const char* name;
        const char* plate;
    };
    const Case cases[] = {
        // The login name is UTF-8: every letter Windows-1252 has is kept, any other shows as '?'.
        {std::string("Anna M\xC3\xBCller"), std::string("BOX"), "Anna M\xFCller", "ANNA?M?LLER"},
        {std::string("\xC5\xA0\xC4\x8Dx\xE6\x97\xA5y\xFF-\xE2\x82\xAC"), std::nullopt, "\x8A?x?y?-\x80",
         "??X?Y?-?"},
        {std::string("abcdefghijklmnopqrst"), std::nullopt, "abcdefghijk", "ABCDEFGHIJK"},
        {std::string("x[y]~!Z"), std::nullopt, "x[y]~!Z", "X?Y?" "?!Z"},
        {std::nullopt, std::string("RACEPC-01"), "RACEPC-01", "RACEPC-01"},
        {std::string(""), std::string("pc"), "pc", "PC"},
        {std::nullopt, std::nullopt, "MyName", "MYNAME"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the expected name, so the failing row can be told apart.
        SCOPED_TRACE(c.name);
        SetTestUserName(c.user);
        SetTestComputerName(c.computer);
        MakePlayerNames();
        EXPECT_STREQ(PlayerName, c.name);
        EXPECT_STREQ(PlateName, c.plate);
    }
    // Drops the injected names so later tests see the real identity again.
    ClearTestIdentity();
}
