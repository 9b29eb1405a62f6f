#include "QUIMCommon/NVQ/MusicDatabase.h"
#include "QUIMCommon/NVQ/MusicNumberFile.h"
#include "TableCommandTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/ProfileIni.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// A number file damaged where it changes or loses a number (cut short, a section header with a byte
// flipped, a damaged section or entry, bytes that are not text) is named once a scan with the damage and the
// numbers the songs or albums have now; a damage that changes no number is not named, nor is the file in the
// next scan once the numbers it lost are written back.
TEST(MusicDatabase, DamageThatChangesNumbersIsNamedOncePerScan) {
    const std::string songs = "MyMusic/MyMusic_SongUid_DB.ini", albums = "MyMusic/AlbUid_DB.ini";
    // Three songs and three albums of one song each, with the number files as a scan writes them.
    const std::vector<std::pair<std::string, std::string>> kWritten = {
        {"MyMusic/a.mp3", "x"},
        {"MyMusic/b.mp3", "x"},
        {"MyMusic/c.mp3", "x"},
        {"MyMusic/Jazz/one.mp3", "x"},
        {"MyMusic/Pop/two.mp3", "x"},
        {"MyMusic/Rock/three.mp3", "x"},
        {songs, "[Current]\r\nCurrentID=3\r\n\r\n[UIDs]\r\na.mp3=1\r\nb.mp3=2\r\nc.mp3=3\r\n"},
        {albums, "[Current]\r\nCurrentID=3\r\n\r\n[UIDs]\r\nJazz=1\r\nPop=2\r\nRock=3\r\n"},
        {"MyMusic/Jazz_SongUid_DB.ini", "[Current]\r\nCurrentID=1\r\n\r\n[UIDs]\r\none.mp3=1\r\n"},
        {"MyMusic/Pop_SongUid_DB.ini", "[Current]\r\nCurrentID=1\r\n\r\n[UIDs]\r\ntwo.mp3=1\r\n"},
        {"MyMusic/Rock_SongUid_DB.ini", "[Current]\r\nCurrentID=1\r\n\r\n[UIDs]\r\nthree.mp3=1\r\n"},
    };
    const auto flip = [](const std::string& part, size_t at) {
        return [part, at](std::string text) {
            const size_t where = text.find(part);
            if (where != std::string::npos) text[where + at] = char(text[where + at] ^ 1);
            return text;
        };
    };
    const auto swap = [](const std::string& part, const std::string& by) {
        return [part, by](std::string text) {
            const size_t where = text.find(part);
            if (where != std::string::npos) text.replace(where, part.size(), by);
            return text;
        };
    };
    const auto cut = [](size_t bytes) {
        return [bytes](const std::string& text) {
            return text.substr(0, bytes ? text.size() - bytes : text.size() / 2);
        };
    };
    const auto append = [](const std::string& more) {
        return [more](const std::string& text) { return text + more; };
    };
    const std::string songFile = "dravosprint: MyMusic\\MyMusic_SongUid_DB.ini: is damaged (";
    const std::string albumFile = "dravosprint: MyMusic\\AlbUid_DB.ini: is damaged (";
    const std::string newSongs =
        "its counter CurrentID is missing: the new songs are numbered after the highest "
        "number in use; ";
    const std::string newAlbums = "its counter CurrentID is missing: the new albums are numbered after the "
                                  "highest number in use; ";
    const std::string kSame = "as told";
    struct Case {
        const char* what;
        std::string file;
        std::function<std::string(const std::string&)> damage;
        const char* added; // a new song or album folder, or null
        std::string told;
        std::string again; // what the next scan names (kSame: as this one): a damage that still gives a
                           // number other than the file's
    };
    const Case cases[] = {
        {"songs cut in half", songs, cut(0), nullptr,
         songFile +
             "it is cut short inside line 4 \"[UID\"): the songs it holds no whole number for: a.mp3 is "
             "now 4, b.mp3 is now 5, c.mp3 is now 6\n",
         ""},
        {"songs cut inside the last number", songs, cut(3), nullptr,
         songFile +
             "it is cut short inside line 7 \"c.mp3=\"): the songs it holds no whole number for: c.mp3 "
             "is now 4\n",
         ""},
        {"songs' [Current] flipped", songs, flip("[Current]", 3), nullptr, "", ""},
        {"songs' [Current] flipped, a new song", songs, flip("[Current]", 3), "MyMusic/d.mp3",
         songFile + "line 1 \"[Cusrent]\" is not a section of this file): " + newSongs +
             "the songs it holds no whole number for: d.mp3 is now 4\n",
         ""},
        {"songs' [UIDs] flipped", songs, flip("[UIDs]", 3), nullptr,
         songFile +
             "line 4 \"[UIEs]\" is not a section of this file): the songs it holds no whole number for: "
             "a.mp3 is now 4, b.mp3 is now 5, c.mp3 is now 6\n",
         ""},
        {"songs' [UIDs] without its bracket", songs, swap("[UIDs]", "UIDs]"), nullptr,
         songFile + "line 4 \"UIDs]\" is no \"name=number\" line): the songs it holds no whole number for: "
                    "a.mp3 is now 4, b.mp3 is now 5, c.mp3 is now 6\n",
         ""},
        {"songs' number damaged", songs, swap("b.mp3=2", "b.mp3=x"), nullptr,
         songFile + "line 6 \"b.mp3=x\" gives no name a number from 1 to 65535): the songs it holds no whole "
                    "number for: b.mp3 is now 4\n",
         ""},
        {"songs' name flipped into another's", songs, flip("b.mp3=2", 0), nullptr,
         songFile + "line 7 \"c.mp3=3\" repeats a name given before): the songs it holds no whole number "
                    "for: b.mp3 is now 4, c.mp3 is now 2\n",
         songFile +
             "line 7 \"c.mp3=3\" repeats a name given before): the songs it holds no whole number for: "
             "c.mp3 is now 2\n"},
        {"songs' number flipped into another's", songs, flip("b.mp3=2", 6), nullptr,
         songFile + "line 7 \"c.mp3=3\" repeats a number given before): the songs it holds no whole number "
                    "for: b.mp3 is now 3, c.mp3 is now 3\n",
         kSame},
        {"songs' number beyond the numbers", songs, swap("b.mp3=2", "b.mp3=65538"), nullptr,
         songFile + "line 6 \"b.mp3=65538\" gives no name a number from 1 to 65535): the songs it holds no "
                    "whole number for: b.mp3 is now 2\n",
         kSame},
        {"songs' binary bytes", songs, swap("b.mp3=2", std::string("b\0\xff\x01", 4) + "3=2"), nullptr,
         songFile + "line 6 \"b\\x00\\xFF\\x013=2\" holds bytes that are not text): the songs it holds no "
                    "whole number for: b.mp3 is now 4\n",
         ""},
        {"songs' binary bytes appended", songs, append(std::string("\x01\xfe\0", 3)), nullptr, "", ""},
        {"albums cut in half", albums, cut(0), nullptr,
         albumFile +
             "it is cut short inside line 4 \"[U\"): the albums it holds no whole number for: Jazz is "
             "now 4, Pop is now 5, Rock is now 6\n",
         ""},
        {"albums' [Current] flipped", albums, flip("[Current]", 3), nullptr, "", ""},
        {"albums' [Current] flipped, a new album", albums, flip("[Current]", 3), "MyMusic/Soul/four.mp3",
         albumFile + "line 1 \"[Cusrent]\" is not a section of this file): " + newAlbums +
             "the albums it holds no whole number for: Soul is now 4\n",
         ""},
        {"albums' [UIDs] flipped", albums, flip("[UIDs]", 3), nullptr,
         albumFile + "line 4 \"[UIEs]\" is not a section of this file): the albums it holds no whole number "
                     "for: Jazz is now 4, Pop is now 5, Rock is now 6\n",
         ""},
        {"albums' number damaged", albums, swap("Pop=2", "Pop=2x"), nullptr,
         albumFile + "line 6 \"Pop=2x\" gives no name a number from 1 to 65535): the albums it holds no "
                     "whole number for: Pop is now 2\n",
         kSame},
        {"albums' binary bytes", albums, swap("Pop=2", std::string("Pop=\0", 5)), nullptr,
         albumFile +
             "line 6 \"Pop=\\x00\" holds bytes that are not text): the albums it holds no whole number "
             "for: Pop is now 4\n",
         ""},
        {"albums' comment added", albums, append("; kept by hand\r\n"), nullptr, "", ""},
    };
    {
        // The files are whole: a scan reads them as they are and says nothing.
        TempDir dir(true);
        for (const auto& [file, text] : kWritten)
            dir.write(file, text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Scan().at("MyMusic\\Rock\\three.mp3"), 3 * 65536 + 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        for (const auto& [file, text] : kWritten)
            EXPECT_EQ(dir.read(file), text) << file;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(true);
        for (const auto& [file, text] : kWritten)
            dir.write(file, text);
        const size_t listed = 6; // the songs
        dir.write(c.file, c.damage(dir.read(c.file)));
        if (c.added) dir.write(c.added, "x");
        testing::internal::CaptureStderr();
        const std::map<std::string, int32_t> ids = Scan();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(ids.size(), listed + (c.added ? 1 : 0));
        // The numbers stay distinct, but where the file itself gives one number twice.
        std::set<int32_t> distinct;
        for (const auto& [file, id] : ids)
            distinct.insert(id);
        EXPECT_EQ(distinct.size(),
                  ids.size() - (c.told.find("repeats a number") != std::string::npos ? 1 : 0));
        // The next scan: the numbers written back hold; a damage that still gives a number other than the
        // file's is named again.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Scan(), ids);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.again == kSame ? c.told : c.again);
    }
    // Told as the scan gave them: b.mp3 is now 4.
    TempDir dir(true);
    for (const char* song : {"MyMusic/a.mp3", "MyMusic/b.mp3"})
        dir.write(song, "x");
    Scan();
    dir.write(songs, swap("b.mp3=2", "b.mp3=")(dir.read(songs)));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Scan().at("MyMusic\\b.mp3"), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("b.mp3 is now 3\n"), std::string::npos);
}

namespace {

// How often each number file was written (its temporary made) while the object lives.
class NumberFileWrites {
public:
    NumberFileWrites() {
        SetFileOpenObserver([this](const char* name, HANDLE) {
            const std::string opened = name;
            const size_t temporary = opened.find(".ini.~");
            if (temporary != std::string::npos) ++counts_[opened.substr(0, temporary + 4)];
        });
    }
    ~NumberFileWrites() { SetFileOpenObserver(nullptr); }
    std::map<std::string, int> Take() { return std::exchange(counts_, {}); }

private:
    std::map<std::string, int> counts_;
};

} // namespace

// Names as players give them (brackets, '=', a leading ';', '[' or blank, letters beyond ASCII, bytes that
// are not text, a backslash, twins differing in case): each is listed and numbered once, keeps its number,
// and the number files read back whole: not damaged, not grown by the next scan. A name that needs no
// escape is written as it is.
TEST(MusicDatabase, AwkwardNamesKeepTheirNumbers) {
    TempDir dir(true);
    const std::vector<std::pair<std::string, std::string>> songs = {
        // the host's name (UTF-8), the game's (Windows-1252)
        {"Song [Live].WAV", "Song [Live].WAV"},
        {"AC=DC - Thunder.ogg", "AC=DC - Thunder.ogg"},
        {";x.wav", ";x.wav"},
        {"[Intro].wav", "[Intro].wav"},
        {" lead.wav", " lead.wav"},
        {"lead.wav", "lead.wav"},
        {"Chanson d'été à Zürich.mp3", "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.mp3"},
        {"DEMO1.WAV", "DEMO1.WAV"},
        {"Demo1.wav", "Demo1.wav"},
        {"tab\there.mp3", "tab\there.mp3"},
        {"a\\b.mp3", "a\x81"
                       "005Cb.mp3"}, // a backslash is escaped, not a folder
        {"\"quoted\" x.mp3", "\"quoted\" x.mp3"},
    };
    const std::string album = "[Live] A=B ";
    for (const auto& [host, game] : songs) {
        dir.write("MyMusic/" + host, "x");
        dir.write("MyMusic/" + album + "/" + host, "x");
    }
    testing::internal::CaptureStderr();
    const std::map<std::string, int32_t> ids = Scan();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::set<int32_t> numbers;
    for (const auto& [host, game] : songs) {
        SCOPED_TRACE(game);
        ASSERT_EQ(ids.count("MyMusic\\" + game), 1u);
        ASSERT_EQ(ids.count("MyMusic\\" + album + "\\" + game), 1u);
        EXPECT_EQ(ids.at("MyMusic\\" + album + "\\" + game) >> 16, 1);
        numbers.insert(ids.at("MyMusic\\" + game));
    }
    EXPECT_EQ(ids.size(), 2 * songs.size());
    EXPECT_EQ(numbers.size(), songs.size());

    const std::vector<std::string> files = {"MyMusic/MyMusic_SongUid_DB.ini", "MyMusic/AlbUid_DB.ini",
                                            "MyMusic/" + album + "_SongUid_DB.ini"};
    std::map<std::string, std::string> written;
    for (const std::string& file : files) {
        written[file] = dir.read(file);
        EXPECT_EQ(CheckNumberFile(written[file]).fault, "") << file;
    }
    const std::string& rootFile = written[files[0]];
    // The line each name is written as, with the number the scan gave it: plain where no escape is needed.
    const std::pair<std::string, std::string> lines[] = {
        {"DEMO1.WAV", "DEMO1.WAV"},
        {"Demo1.wav", "Demo1.wav"},
        {"\"tab\\x09here.mp3\"", "tab\there.mp3"},
        {"\"AC\\x3DDC - Thunder.ogg\"", "AC=DC - Thunder.ogg"},
        {"\" lead.wav\"", " lead.wav"},
        {"Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.mp3", "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.mp3"},
    };
    for (const auto& [key, game] : lines)
        EXPECT_NE(rootFile.find("\r\n" + key + "=" + std::to_string(ids.at("MyMusic\\" + game) & 0xFFFF) +
                                "\r\n"),
                  std::string::npos)
            << rootFile;
    EXPECT_EQ(written[files[1]], "[Current]\r\nCurrentID=1\r\n\r\n[UIDs]\r\n\"[Live] A\\x3DB \"=1\r\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(Scan(), ids);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const std::string& file : files)
        EXPECT_EQ(dir.read(file), written[file]) << file;
}

// A name's key is first matched exactly; a key written before that differs from it only in case or in
// blanks around it (as the files were read then) still gives its number, unless the name it spells exactly
// is in the folder too, or a twin took it first. A key written plainly though quoted ("Best of" for a
// folder of that name) keeps its number too.
TEST(MusicDatabase, NumberFilesWrittenBeforeKeepTheirNumbers) {
    TempDir dir(true);
    for (const char* song :
         {"Song.MP3", " lead.wav", "DEMO1.WAV", "Demo1.wav", "Demo2.wav", "DEMO2.wav", "\"Best of\"/one.mp3"})
        dir.write(std::string("MyMusic/") + song, "x");
    const std::string songs = "[Current]\r\nCurrentID=7\r\n\r\n[UIDs]\r\nsong.mp3=3\r\nDEMO1.WAV=5\r\n"
                              "lead.wav=6\r\ndemo2.wav=4\r\n";
    dir.write("MyMusic/MyMusic_SongUid_DB.ini", songs);
    dir.write("MyMusic/AlbUid_DB.ini", "[Current]\r\nCurrentID=3\r\n\r\n[UIDs]\r\n\"Best of\"=3\r\n");
    testing::internal::CaptureStderr();
    const std::map<std::string, int32_t> ids = Scan();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ids.at("MyMusic\\Song.MP3"), 3);
    EXPECT_EQ(ids.at("MyMusic\\ lead.wav"), 6);
    EXPECT_EQ(ids.at("MyMusic\\DEMO1.WAV"), 5);
    EXPECT_EQ(ids.at("MyMusic\\Demo1.wav"), 8);
    // One of the two twins keeps the number written for both, the other gets a new one.
    EXPECT_EQ(std::set<int32_t>({ids.at("MyMusic\\Demo2.wav"), ids.at("MyMusic\\DEMO2.wav")}),
              std::set<int32_t>({4, 9}));
    EXPECT_EQ(ids.at("MyMusic\\\"Best of\"\\one.mp3"), 3 * 65536 + 1);
    EXPECT_EQ(dir.read("MyMusic/AlbUid_DB.ini"),
              "[Current]\r\nCurrentID=3\r\n\r\n[UIDs]\r\n\"Best of\"=3\r\n");
    const std::string twin = ids.at("MyMusic\\Demo2.wav") == 9 ? "Demo2.wav" : "DEMO2.wav";
    EXPECT_EQ(dir.read("MyMusic/MyMusic_SongUid_DB.ini"),
              "[Current]\r\nCurrentID=9\r\n\r\n[UIDs]\r\nsong.mp3=3\r\nDEMO1.WAV=5\r\nlead.wav=6\r\n"
              "demo2.wav=4\r\nDemo1.wav=8\r\n" +
                  twin + "=9\r\n");
    EXPECT_EQ(Scan(), ids);
}

// A scan writes each number file that got new numbers once, whatever their count, and no other.
TEST(MusicDatabase, EachNumberFileIsWrittenOncePerScan) {
    TempDir dir(true);
    for (int i = 0; i < 20; ++i) {
        dir.write("MyMusic/song" + std::to_string(i) + ".mp3", "x");
        dir.write("MyMusic/Rock/song" + std::to_string(i) + ".mp3", "x");
    }
    dir.write("MyMusic/Jazz/a.mp3", "x");
    NumberFileWrites writes;
    EXPECT_EQ(Scan().size(), 41u);
    const std::map<std::string, int> once = {{"MyMusic\\AlbUid_DB.ini", 1},
                                             {"MyMusic\\Jazz_SongUid_DB.ini", 1},
                                             {"MyMusic\\MyMusic_SongUid_DB.ini", 1},
                                             {"MyMusic\\Rock_SongUid_DB.ini", 1}};
    EXPECT_EQ(writes.Take(), once);
    dir.write("MyMusic/Rock/new.mp3", "x");
    EXPECT_EQ(Scan().size(), 42u);
    EXPECT_EQ(writes.Take(), (std::map<std::string, int>{{"MyMusic\\Rock_SongUid_DB.ini", 1}}));
    EXPECT_EQ(Scan().size(), 42u);
    EXPECT_EQ(writes.Take(), (std::map<std::string, int>{}));
}

// A full disk at any of a scan's writes: the scan fails and names only the first file it could not write,
// never a damage the files do not have; the next scan gives the same numbers, writes them and says nothing.
TEST(MusicDatabase, FullDiskNamesOnlyTheFileNotWritten) {
    struct Case {
        FileWriteFault fault;
        int nth;
        const char* file;
    };
    const Case cases[] = {
        {FileWriteFault::kWrite, 1, "MyMusic\\MyMusic_SongUid_DB.ini"},
        {FileWriteFault::kWrite, 2, "MyMusic\\AlbUid_DB.ini"},
        {FileWriteFault::kWrite, 3, "MyMusic\\Rock_SongUid_DB.ini"},
        {FileWriteFault::kRename, 2, "MyMusic\\AlbUid_DB.ini"},
        {FileWriteFault::kKill, 1, "MyMusic\\MyMusic_SongUid_DB.ini"},
        {FileWriteFault::kKill, 9, "MyMusic\\AlbUid_DB.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.fault)) + " at " + std::to_string(c.nth));
        TempDir dir(true);
        for (const char* song :
             {"MyMusic/a.mp3", "MyMusic/b.mp3", "MyMusic/Rock/c.mp3", "MyMusic/Rock/d.mp3"})
            dir.write(song, "x");
        SetFileWriteFault(c.fault, c.nth);
        testing::internal::CaptureStderr();
        CF_NDTabelle table;
        table.SetId(85);
        EXPECT_FALSE(MusicDatabase::ScanAlbums(table));
        SetFileWriteFault(FileWriteFault::kNone);
        EXPECT_EQ(
            testing::internal::GetCapturedStderr(),
            std::string("dravosprint: the music list is shown, but ") + c.file +
                " could not be written (the disk is full): the songs' numbers are not kept for the next "
                "run\n");
        EXPECT_EQ(table.GetColumn(6).GetLastRowIndex(), 4);
        const std::map<std::string, int32_t> expected = {{"MyMusic\\a.mp3", 1},
                                                         {"MyMusic\\b.mp3", 2},
                                                         {"MyMusic\\Rock\\c.mp3", 65536 + 1},
                                                         {"MyMusic\\Rock\\d.mp3", 65536 + 2}};
        testing::internal::CaptureStderr();
        EXPECT_EQ(Scan(), expected);
        EXPECT_EQ(Scan(), expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// Disk names Windows-1252 cannot write are listed under escaped names that open them, keep their numbers,
// and show with a '?' for each character the code page lacks, cut by letters.
TEST(MusicDatabase, NamesWithoutAWindows1252FormAreListedShownAndKeptNumbered) {
    TempDir dir(true);
    std::string longSong; // 30 characters and ".mp3"
    std::string longSongGame;
    for (int i = 0; i < 30; ++i) {
        longSong += "\xE6\xAD\x8C";
        longSongGame += "\x81"
                        "6B4C";
    }
    longSong += ".mp3";
    longSongGame += ".mp3";
    dir.write("MyMusic/\xE6\x97\xA5\xE6\x9C\xAC.WAV", "x");
    dir.write("MyMusic/a\\b.wav", "x");
    dir.write("MyMusic/Chanson d'\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich 1500.ogg", "x");
    dir.write("MyMusic/\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C/" + longSong, "x");
    const std::string album = "MyMusic\\\x81"
                              "65E5\x81"
                              "672C\x81"
                              "306E\x81"
                              "6B4C\\";
    struct Row {
        std::string file, album, title;
    };
    const Row rows[] = {
        {"MyMusic\\\x81"
         "65E5\x81"
         "672C.WAV",
         "MyMusic", "??.WAV"},
        {"MyMusic\\a\x81"
         "005Cb.wav",
         "MyMusic", "a?b.wav"},
        {"MyMusic\\Chanson d'\xE9t\xE9 \xE0 Z\xFCrich 1500.ogg", "MyMusic",
         "\x85"
         "d'\xE9t\xE9 \xE0 Z\xFCrich 1500.ogg"},
        {album + longSongGame, "????", "\x85" + std::string(19, '?') + ".mp3"},
    };

    CF_NDTabelle table;
    table.SetId(85);
    MusicDatabase::ScanAlbums(table);
    std::map<std::string, int32_t> shown;
    for (int32_t row = 1; row <= table.GetColumn(6).GetLastRowIndex(); ++row) {
        const std::string file = table.GetCell(6, row).GetText();
        for (const Row& r : rows) {
            if (r.file != file) continue;
            SCOPED_TRACE(file);
            EXPECT_EQ(table.GetCell(1, row).GetText(), r.album);
            EXPECT_EQ(table.GetCell(2, row).GetText(), r.title);
            EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
            ++shown[file];
        }
    }
    EXPECT_EQ(shown.size(), std::size(rows));
    const std::map<std::string, int32_t> first = Scan();
    EXPECT_EQ(first.size(), std::size(rows));
    EXPECT_EQ(Scan(), first);
}
