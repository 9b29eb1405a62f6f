#include "platform/GameName.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Disk names, the game's names for them and what a menu shows. The escape is 0x81 and four hex digits.
struct NameCase {
    std::string disk;
    std::string game;
    std::string shown;
};

const NameCase kNames[] = {
    {"Chanson d'\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich.mp3", "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.mp3",
     "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.mp3"},
    {"\xE2\x82\xAC"
     "uro \xC5\xB8.mp3",
     "\x80uro \x9F.mp3", "\x80uro \x9F.mp3"},
    {"\xE6\x97\xA5\xE6\x9C\xAC.WAV",
     "\x81"
     "65E5\x81"
     "672C.WAV",
     "??.WAV"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C.mp3",
     "\x81"
     "65E5\x81"
     "672C\x81"
     "306E\x81"
     "6B4C.mp3",
     "????.mp3"},
    {"a\\b.wav",
     "a\x81"
     "005Cb.wav",
     "a?b.wav"},
    {"bad\xFF\xC3.mp3",
     "bad\x81"
     "DCFF\x81"
     "DCC3.mp3",
     "bad??.mp3"}, // not UTF-8
    {"\xC2\x81"
     "65E5.wav",
     "\x81"
     "0081" // the escape byte itself is escaped
     "65E5.wav",
     "?65E5.wav"},
    {"\xF0\x9F\x8E\xB5 Song \xC4\x8D.ogg",
     "\x81"
     "D83C\x81"
     "DFB5 Song \x81"
     "010D.ogg",
     "? Song ?.ogg"},                       // beyond U+FFFF: one escape pair, one stand-in
    {"tab\there", "tab\there", "tab?here"}, // a control character keeps its byte, shows as a stand-in
};

TEST(GameName, DiskNamesGetUniqueGameNamesThatReadBack) {
    std::set<std::string> games;
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(GameNameOf(c.disk), c.game);
        EXPECT_EQ(DiskNameOf(c.game), c.disk);
        EXPECT_EQ(ShownName(c.game), c.shown);
        EXPECT_TRUE(games.insert(c.game).second);
    }
    // Escapes read back whatever the case of their digits; a 0x81 that starts none is U+0081 as always,
    // and so is one before a lone surrogate, which no disk name gets.
    EXPECT_EQ(DiskNameOf("\x81"
                         "65e5\x81"
                         "672c.wav"),
              "\xE6\x97\xA5\xE6\x9C\xAC.wav");
    EXPECT_EQ(DiskNameOf("x\x81"
                         "6G.\x81"),
              "x\xC2\x81"
              "6G.\xC2\x81");
    EXPECT_EQ(DiskNameOf("\x81"
                         "D83Cz"),
              "\xC2\x81"
              "D83Cz");
    EXPECT_EQ(ShownName("\x81"
                        "6G"),
              "?6G");
}

// Every name of one code unit escaped reads back, so no two disk names share a game name.
TEST(GameName, EveryCharacterAndStrayByteReadsBack) {
    for (uint32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x3000 ? 1 : 97) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string disk = "x";
        if (cp < 0x80) {
            disk += char(cp);
        } else if (cp < 0x800) {
            disk += char(0xC0 | (cp >> 6));
            disk += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            disk += char(0xE0 | (cp >> 12));
            disk += char(0x80 | ((cp >> 6) & 0x3F));
            disk += char(0x80 | (cp & 0x3F));
        } else {
            disk += char(0xF0 | (cp >> 18));
            disk += char(0x80 | ((cp >> 12) & 0x3F));
            disk += char(0x80 | ((cp >> 6) & 0x3F));
            disk += char(0x80 | (cp & 0x3F));
        }
        disk += "0A";
        ASSERT_EQ(DiskNameOf(GameNameOf(disk)), disk) << cp;
        ASSERT_EQ(ShownName(GameNameOf(disk)).size(), 4u) << cp;
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string disk = std::string("y") + char(b) + "1";
        ASSERT_EQ(DiskNameOf(GameNameOf(disk)), disk) << b;
    }
}

// Menus cut names by the letters they show, never by bytes of either encoding.
TEST(GameName, ShownNamesAreCutByLetters) {
    struct Case {
        std::string game;
        bool fromStart; // album names keep their start, song names their end
        std::string shown;
    };
    const std::string japanese30 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i)
            s += "\x81"
                 "65E5";
        return s;
    }();
    const Case cases[] = {
        {"Chanson d'\xE9t\xE9 \xE0 Z\xFCrich 1500.ogg", false,
         "\x85"
         "d'\xE9t\xE9 \xE0 Z\xFCrich 1500.ogg"},
        {"Chanson d'\xE9t\xE9 \xE0 Z\xFCrich 1500.ogg", true, "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich 1\x85"},
        {"exactly twenty-four!.mp3", false, "exactly twenty-four!.mp3"},
        {japanese30 + ".mp3", false, "\x85" + std::string(19, '?') + ".mp3"},
        {japanese30, true, std::string(24, '?') + "\x85"},
        {"\x81"
         "65E5\x81"
         "672C",
         true, "??"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string shown =
            c.fromStart ? ShownNameStart(c.game, 24, '\x85') : ShownNameEnd(c.game, 24, '\x85');
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
