#include "platform/ProfileIni.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

const char* kIni = "; settings\r\n"
                   "[Resolution]\r\n"
                   "Xres = 1024\r\n"
                   "AnisotropicFilter=-1\r\n"
                   "Odd=12abc\r\n"
                   "Word=abc\r\n"
                   "Empty=\r\n"
                   "DeviceID=0x10de0fc6\r\n"
                   "Quoted=\"Mein Name\"\r\n"
                   "\r\n"
                   "[sound]\r\n"
                   "SampleRate=44100\r\n";

TEST(ProfileIni, IntegersReadAsWindowsReadsThem) {
    TempDir dir;
    dir.write("Config.ini", kIni);
    std::string file = dir.file("Config.ini");
    struct Case {
        const char* section;
        const char* key;
        INT def;
        int32_t expected;
    } cases[] = {
        {"Resolution", "Xres", 800, 1024},          // blanks around '=' ignored
        {"RESOLUTION", "xres", 800, 1024},          // names compare case-insensitively
        {"Resolution", "AnisotropicFilter", 5, -1}, // minus sign
        {"Resolution", "Odd", 5, 12},               // digits up to the first other character
        {"Resolution", "Word", 5, 0},               // no digits at all
        {"Resolution", "Empty", 5, 5},              // empty value: default
        {"Resolution", "Missing", -7, -7},          // missing key
        {"Sound", "SampleRate", 48000, 44100},      // section names ignore case too
        {"Video", "SampleRate", 48000, 48000},      // missing section
        {"Resolution", "SampleRate", 48000, 48000}, // key of another section
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileInt(c.section, c.key, c.def, file.c_str())),
                  c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(
        static_cast<int32_t>(GetPrivateProfileInt("Resolution", "Xres", 33, dir.file("nope.ini").c_str())),
        33);
}

TEST(ProfileIni, StringsDefaultsAndTruncation) {
    TempDir dir;
    dir.write("Config.ini", kIni);
    std::string file = dir.file("Config.ini");
    char buf[48];
    EXPECT_EQ(GetPrivateProfileString("Resolution", "DeviceID", "???", buf, sizeof buf, file.c_str()), 10u);
    EXPECT_STREQ(buf, "0x10de0fc6");
    EXPECT_EQ(GetPrivateProfileString("Resolution", "Quoted", "", buf, sizeof buf, file.c_str()), 9u);
    EXPECT_STREQ(buf, "Mein Name");
    EXPECT_EQ(GetPrivateProfileString("Resolution", "None", "???  ", buf, sizeof buf, file.c_str()), 3u);
    EXPECT_STREQ(buf, "???");
    EXPECT_EQ(GetPrivateProfileString("Resolution", "None", nullptr, buf, sizeof buf, file.c_str()), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetPrivateProfileString("Resolution", "DeviceID", "???", buf, 5, file.c_str()), 4u);
    EXPECT_STREQ(buf, "0x10");
    EXPECT_EQ(GetPrivateProfileString("Resolution", "DeviceID", "???", buf, sizeof buf,
                                      dir.file("missing.ini").c_str()),
              3u);
    EXPECT_STREQ(buf, "???");
}

TEST(ProfileIni, NameListsAndTheirTruncation) {
    TempDir dir;
    dir.write("Config.ini", kIni);
    std::string file = dir.file("Config.ini");
    char buf[64];
    DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Resolution\0sound\0\0", 18));
    n = GetPrivateProfileString("SOUND", nullptr, nullptr, buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("SampleRate\0\0", 12));
    n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, 8, file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("Resolu\0\0", 8));
}

TEST(ProfileIni, WritesKeepEveryOtherLine) {
    TempDir dir;
    dir.write("Config.ini", kIni);
    std::string file = dir.file("Config.ini");
    ASSERT_TRUE(WritePrivateProfileString("resolution", "XRES", "640", file.c_str()));   // replace
    ASSERT_TRUE(WritePrivateProfileString("Resolution", "NewKey", "7", file.c_str()));   // add to section
    ASSERT_TRUE(WritePrivateProfileString("Videos", "PlayVideos", "0", file.c_str()));   // new section
    ASSERT_TRUE(WritePrivateProfileString("Resolution", "Word", nullptr, file.c_str())); // remove key
    EXPECT_EQ(dir.read("Config.ini"), "; settings\r\n"
                                      "[Resolution]\r\n"
                                      "XRES=640\r\n"
                                      "AnisotropicFilter=-1\r\n"
                                      "Odd=12abc\r\n"
                                      "Empty=\r\n"
                                      "DeviceID=0x10de0fc6\r\n"
                                      "Quoted=\"Mein Name\"\r\n"
                                      "NewKey=7\r\n"
                                      "\r\n"
                                      "[sound]\r\n"
                                      "SampleRate=44100\r\n"
                                      "\r\n"
                                      "[Videos]\r\n"
                                      "PlayVideos=0\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Resolution", nullptr, nullptr, file.c_str())); // remove section
    EXPECT_EQ(dir.read("Config.ini"), "; settings\r\n"
                                      "[sound]\r\n"
                                      "SampleRate=44100\r\n"
                                      "\r\n"
                                      "[Videos]\r\n"
                                      "PlayVideos=0\r\n");
}

// A file cut short inside its last line: an entry written there, replacing that line or after it, is ended
// (a reader can tell a whole last line from a cut one).
TEST(ProfileIni, AnEntryWrittenOnALastLineCutShortIsEnded) {
    TempDir dir;
    const std::string file = dir.file("Numbers.ini");
    const struct {
        const char* text;
        const char* key;
        const char* written;
    } cases[] = {
        {"[UIDs]\r\na=1\r\nb=", "b", "[UIDs]\r\na=1\r\nb=4\r\n"},
        {"[UIDs]\r\na=1\r\nb=", "c", "[UIDs]\r\na=1\r\nb=\r\nc=4\r\n"},
        {"[UIDs]\na=1", "a", "[UIDs]\na=4\n"},
    };
    for (const auto& c : cases) {
        dir.write("Numbers.ini", c.text);
        ASSERT_TRUE(WritePrivateProfileString("UIDs", c.key, "4", file.c_str()));
        EXPECT_EQ(dir.read("Numbers.ini"), c.written) << c.text;
    }
}

TEST(ProfileIni, WriteCreatesTheFileAndReadsBack) {
    TempDir dir(true);
    ASSERT_TRUE(WritePrivateProfileString("UIDs", "Album One", "3", ".\\MyNumbers.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Current", "CurrentID", "3", "mynumbers.INI")); // same file by case
    EXPECT_EQ(dir.read("MyNumbers.ini"), "[UIDs]\r\nAlbum One=3\r\n\r\n[Current]\r\nCurrentID=3\r\n");
    EXPECT_EQ(GetPrivateProfileInt("uids", "album one", 0, "MYNUMBERS.ini"), 3u);
    EXPECT_FALSE(WritePrivateProfileString("UIDs", "x", "1", "NoSuchFolder\\file.ini"));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "x", "1", "MyNumbers.ini"));
}

// Repeated sections merge, the first entry of a key wins, entries before the first section belong to none,
// a line without '=' is a key with an empty value, and Windows-1252 capitals match their small letters.
TEST(ProfileIni, RepeatedSectionsAndKeysGiveTheFirstEntry) {
    TempDir dir;
    dir.write("r.ini", "Top=1\n[A]\nk=1\nK=2\n[B]\nk=3\n[a]\nk=4\nj=5\nBare\n[\xC4rger]\nX=6\n");
    const std::string file = dir.file("r.ini");
    struct Case {
        const char* section;
        const char* key;
        int32_t expected;
    } cases[] = {{"A", "k", 1},    {"a", "J", 5},     {"B", "k", 3},
                 {"A", "Top", -1}, {"A", "Bare", -1}, {"\xE4RGER", "x", 6}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileInt(c.section, c.key, -1, file.c_str())), c.expected)
            << c.section << "/" << c.key;
    char buf[64];
    EXPECT_EQ(GetPrivateProfileString("A", "Bare", "none", buf, sizeof buf, file.c_str()), 0u);
    DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("A\0B\0\xC4rger\0\0", 11));
    n = GetPrivateProfileString("a", nullptr, nullptr, buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("k\0j\0Bare\0\0", 10));
}

// A file is read once and its keys looked up until it changes: every change, through the profile
// functions or on disk, is seen by the next read. A change on disk may keep the file's modification time,
// its size or its inode, but not all of them with its status change time.
TEST(ProfileIni, ReadsSeeEveryChangeOfTheFile) {
    namespace fs = std::filesystem;
    TempDir dir(true);
    struct Case {
        const char* file;
        void (*change)(const TempDir& dir, const char* file);
        const char* expected;
    } cases[] = {
        {"Written.ini", // through the profile functions, named in other case
         [](const TempDir&, const char*) { WritePrivateProfileString("s", "KEY", "new", "WRITTEN.INI"); },
         "new"},
        {"Longer.ini", [](const TempDir& d, const char* f) { d.write(f, "[S]\r\nKey=newer\r\n"); }, "newer"},
        {"SameSizeAndTime.ini", // rewritten in place, its modification time set back
         [](const TempDir& d, const char* f) {
             const fs::file_time_type modified = fs::last_write_time(f);
             d.write(f, "[S]\r\nKey=new\r\n");
             fs::last_write_time(f, modified);
         },
         "new"},
        {"Replaced.ini", // by another file of the same size and modification time
         [](const TempDir& d, const char* f) {
             d.write("other.ini", "[S]\r\nKey=new\r\n");
             fs::last_write_time("other.ini", fs::last_write_time(f));
             fs::rename("other.ini", f);
         },
         "new"},
        {"Removed.ini", [](const TempDir&, const char* f) { fs::remove(f); }, "gone"},
    };
    // The files as written long enough ago that a read keeps them.
    for (const Case& c : cases)
        dir.write(c.file, "[S]\r\nKey=old\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(kProfileSettledMs + 200));
    char buf[16];
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            GetPrivateProfileString("S", "Key", "gone", buf, sizeof buf, c.file);
            EXPECT_STREQ(buf, "old") << c.file;
        }
        c.change(dir, c.file);
        GetPrivateProfileString("S", "Key", "gone", buf, sizeof buf, c.file);
        EXPECT_STREQ(buf, c.expected) << c.file;
    }
    // A file changed within the clock tick of its last read may keep all its stamps: a file changed so
    // lately is read again at each read.
    for (int i = 0; i < 20; ++i) {
        dir.write("Fresh.ini", "[S]\nKey=" + std::to_string(100 + i) + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "Key", 0, "Fresh.ini"), static_cast<UINT>(100 + i));
    }
}

} // namespace
