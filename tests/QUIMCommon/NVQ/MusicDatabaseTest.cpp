#include "QUIMCommon/NVQ/MusicDatabase.h"
#include "TableCommandTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/ProfileIni.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace NVQ;

namespace {

// id by File text of every song row.
std::map<std::string, int32_t> Scan() {
    CF_NDTabelle table;
    table.SetId(85);
    MusicDatabase::ScanAlbums(table);
    std::map<std::string, int32_t> ids;
    for (int32_t row = 1; row <= table.GetColumn(6).GetLastRowIndex(); ++row)
        ids[table.GetCell(6, row).GetText()] = table.GetCell(4, row).GetLong();
    return ids;
}

std::string Ini(const char* file, const char* section, const char* key) {
    char buffer[64] = {};
    GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
    return buffer;
}

} // namespace

TEST(MusicDatabase, ExtensionsInAnyCase) {
    struct Case {
        const char* name;
        bool split;
        const char* extension;
        bool music;
    };
    const Case cases[] = {
        {"song.mp3", true, ".mp3", true}, {"SONG.MP3", true, ".MP3", true}, {"Song.Mp3", true, ".Mp3", true},
        {"a.aiff", true, ".aiff", true},  {"a.txt", true, ".txt", false},   {"x.playlist", false, "", false},
        {".mp3", false, "", false},       {"noext", false, "", false},      {"a.b.ogg", true, ".ogg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string extension;
        EXPECT_EQ(MusicDatabase::SplitExtension(c.name, extension), c.split);
        if (c.split) {
            EXPECT_EQ(extension, c.extension);
            EXPECT_EQ(MusicDatabase::IsMusicFile(extension), c.music);
        }
    }
}

TEST(MusicDatabase, TableRowsAndStableIds) {
    TempDir dir(true);
    const std::string longAlbum = "AlbumNameThatIsThirtyChars0123";
    const std::string longSong = "SongFileNameOfThirtyChars0.mp3";
    ASSERT_EQ(longAlbum.size(), 30u);
    ASSERT_EQ(longSong.size(), 30u);
    dir.write("MyMusic/a.mp3", "x");
    dir.write("MyMusic/B.MP3", "x");
    dir.write("MyMusic/notes.txt", "x");
    dir.write("MyMusic/Rock/one.Mp3", "x");
    dir.write("MyMusic/Rock/two.ogg", "x");
    dir.write("MyMusic/" + longAlbum + "/" + longSong, "x");

    CF_NDTabelle table;
    table.SetId(85);
    TableColumn flag;
    flag.SetId(5);
    flag.Resize(3);
    table.SetColumn(5, flag);
    MusicDatabase::ScanAlbums(table);
    ASSERT_EQ(table.GetColumn(1).GetLastRowIndex(), 5);
    EXPECT_EQ(table.GetColumn(5).GetRowCount(), 3);
    EXPECT_EQ(table.GetColumn(1).GetLabel(), "album");
    EXPECT_EQ(table.GetColumn(6).GetLabel(), "File");
    EXPECT_STREQ(table.GetCell(1, 1).GetText(), "MyMusic");
    EXPECT_STREQ(table.GetCell(2, 1).GetText(), "a.mp3");
    EXPECT_STREQ(table.GetCell(3, 1).GetText(), "1:00");
    EXPECT_STREQ(table.GetCell(6, 1).GetText(), "MyMusic\\a.mp3");
    EXPECT_STREQ(table.GetCell(1, 3).GetText(), (longAlbum.substr(0, 24) + "\x85").c_str());
    EXPECT_STREQ(table.GetCell(2, 3).GetText(), ("\x85" + longSong.substr(7)).c_str());

    std::map<std::string, int32_t> first = Scan();
    EXPECT_EQ(first["MyMusic\\a.mp3"], 1);
    EXPECT_EQ(first["MyMusic\\B.MP3"], 2);
    EXPECT_EQ(first["MyMusic\\Rock\\one.Mp3"], 2 * 65536 + 1);
    EXPECT_EQ(first["MyMusic\\Rock\\two.ogg"], 2 * 65536 + 2);
    EXPECT_EQ(first["MyMusic\\" + longAlbum + "\\" + longSong], 1 * 65536 + 1);
    EXPECT_EQ(Ini("MyMusic\\AlbUid_DB.ini", "UIDs", "Rock"), "2");
    EXPECT_EQ(Ini("MyMusic\\AlbUid_DB.ini", "Current", "CurrentID"), "2");
    EXPECT_EQ(Ini("MyMusic\\Rock_SongUid_DB.ini", "UIDs", "two.ogg"), "2");
    EXPECT_EQ(Ini("MyMusic\\MyMusic_SongUid_DB.ini", "Current", "CurrentID"), "2");

    dir.write("MyMusic/Rock/0new.wav", "x");
    std::map<std::string, int32_t> second = Scan();
    EXPECT_EQ(second["MyMusic\\Rock\\0new.wav"], 2 * 65536 + 3);
    second.erase("MyMusic\\Rock\\0new.wav");
    EXPECT_EQ(second, first);
    for (const auto& [file, id] : first) {
        if (file.find('\\', 8) == std::string::npos) {
            EXPECT_LT(id, 65536);
        }
    }
}

TEST(MusicDatabase, MissingFolderLeavesTheHeaderRow) {
    TempDir dir(true);
    CF_NDTabelle table;
    table.SetId(85);
    MusicDatabase::ScanAlbums(table);
    for (uint32_t id : {1u, 2u, 3u, 4u, 6u})
        EXPECT_EQ(table.GetColumn(id).GetRowCount(), 1);
    EXPECT_EQ(table.GetCell(4, 0).GetType(), CellValue::kLong);
    EXPECT_TRUE(table.GetColumn(5).IsEmptyColumn());
}

// A new song whose number cannot be stored (a full disk, a killed save) fails the listing command; the
// database keeps the numbers stored before, and the next listing that can write stores the new one and
// removes what the killed save left behind.
TEST(MusicDatabase, FailedWriteFailsTheListingAndKeepsTheDatabase) {
    TempDir dir(true);
    dir.write("MyMusic/a.mp3", "x");
    ASSERT_EQ(Scan()["MyMusic\\a.mp3"], 1);
    const std::string good = dir.read("MyMusic/MyMusic_SongUid_DB.ini");
    dir.write("MyMusic/b.mp3", "x");
    CF_NDDataSet set;
    table_test::AddTable(set, 85, {table_test::Longs(5, {0})});
    for (FileWriteFault fault :
         {FileWriteFault::kWrite, FileWriteFault::kFlush, FileWriteFault::kKillBeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SetFileWriteFault(fault);
        testing::internal::CaptureStderr();
        EXPECT_EQ(table_test::RunOne(set, "NDDataSet.ListSoundtracks(85:0:0);"),
                  CF_NDDataSet::kCommandFailed);
        // Said once, with the file and why: the player's list is there, its numbers are not kept.
        const std::string told = "the disk is full";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "dravosprint: the music list is shown, but MyMusic\\MyMusic_SongUid_DB.ini could not be "
                  "written (" +
                      told + "): the songs' numbers are not kept for the next run\n");
        EXPECT_EQ(table_test::TextAt(set, 85, 6, 2), "MyMusic\\b.mp3");
        EXPECT_EQ(dir.read("MyMusic/MyMusic_SongUid_DB.ini"), good);
    }
    SetFileWriteFault(FileWriteFault::kNone);
    EXPECT_EQ(table_test::RunOne(set, "NDDataSet.ListSoundtracks(85:0:0);"), 0);
    EXPECT_EQ(table_test::LongAt(set, 85, 4, 2), 2);
    EXPECT_EQ(Ini("MyMusic\\MyMusic_SongUid_DB.ini", "UIDs", "b.mp3"), "2");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "MyMusic"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A number file whose counter is damaged (not a number, beyond the numbers, below a number already given,
// missing) would give new songs numbers that others have: it is named once on standard error, and the new
// songs are numbered after the highest number in use. A sound counter, also the last number there is, is
// followed as it stands.
TEST(MusicDatabase, DamagedCounterIsNamedAndNumbersStayDistinct) {
    const std::string told = "dravosprint: MyMusic\\MyMusic_SongUid_DB.ini: its counter CurrentID";
    const std::string after = ": the new songs are numbered after the highest number in use\n";
    struct Case {
        const char* counter; // null: the key removed
        std::string message;
        int32_t c, d; // the numbers of the two new songs
    };
    const Case cases[] = {
        {"-1", told + "=-1 is damaged" + after, 3, 4},
        {"abc", told + "=abc is damaged" + after, 3, 4},
        {"0", told + "=0 is damaged" + after, 3, 4},
        {"1", told + "=1 is damaged" + after, 3, 4},
        {"65536", told + "=65536 is damaged" + after, 3, 4},
        {"4294967297", told + "=4294967297 is damaged" + after, 3, 4},
        {nullptr, told + " is missing" + after, 3, 4},
        {"2", "", 3, 4},
        {"7", "", 8, 9},
        {"65535", "", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter ? c.counter : "(none)");
        TempDir dir(true);
        dir.write("MyMusic/a.mp3", "x");
        dir.write("MyMusic/b.mp3", "x");
        ASSERT_EQ(Scan().size(), 2u);
        ASSERT_TRUE(
            WritePrivateProfileString("Current", "CurrentID", c.counter, "MyMusic\\MyMusic_SongUid_DB.ini"));
        dir.write("MyMusic/c.mp3", "x");
        dir.write("MyMusic/d.mp3", "x");
        testing::internal::CaptureStderr();
        const std::map<std::string, int32_t> ids = Scan();
        const std::map<std::string, int32_t> again = Scan();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        const std::map<std::string, int32_t> expected{
            {"MyMusic\\a.mp3", 1}, {"MyMusic\\b.mp3", 2}, {"MyMusic\\c.mp3", c.c}, {"MyMusic\\d.mp3", c.d}};
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(again, expected);
        EXPECT_EQ(Ini("MyMusic\\MyMusic_SongUid_DB.ini", "Current", "CurrentID"), std::to_string(c.d));
    }
}

// The album numbers follow the same rule: a damaged album counter is named, and a new album is numbered
// after the highest album number in use.
TEST(MusicDatabase, DamagedAlbumCounterIsNamed) {
    TempDir dir(true);
    dir.write("MyMusic/Rock/one.mp3", "x");
    ASSERT_EQ(Scan()["MyMusic\\Rock\\one.mp3"], 1 * 65536 + 1);
    ASSERT_TRUE(WritePrivateProfileString("Current", "CurrentID", "-1", "MyMusic\\AlbUid_DB.ini"));
    dir.write("MyMusic/Pop/two.mp3", "x");
    testing::internal::CaptureStderr();
    const std::map<std::string, int32_t> ids = Scan();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: MyMusic\\AlbUid_DB.ini: its counter CurrentID=-1 is damaged: the new albums are "
              "numbered after the highest number in use\n");
    EXPECT_EQ(ids.at("MyMusic\\Rock\\one.mp3"), 1 * 65536 + 1);
    EXPECT_EQ(ids.at("MyMusic\\Pop\\two.mp3"), 2 * 65536 + 1);
}
