/*
 * Checks the Windows-style file calls that the game uses over the real disk. These calls create,
 * read, seek, rename, delete and list files through Windows-1252 names that match regardless of
 * case, and report their errors through GetLastError. Replacing writes go through a temporary file
 * and a rename. SetFileWriteFault injects a failure or a simulated kill at a chosen step, and
 * SetFileReadObserver shows each ReadFile call. Each test runs in its own TempDir. Game paths use
 * backslashes, while TempDir's own helpers use slashes.
 */
#include "platform/FileSystem.h"
#include "platform/PathResolve.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Collects every name a pattern matches, in the order FindNextFileA gives them, and checks that
// the listing ended with ERROR_NO_MORE_FILES rather than another error. A pattern with no match
// gives an empty list.
std::vector<std::string> ListNames(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}
} // namespace

TEST(FileSystem, CreateWriteSeekReadAndSize) {
    TempDir dir(true);
    ASSERT_TRUE(CreateDirectoryA("Data", nullptr));
    HANDLE h = CreateFileA("Data\\Test.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A newly made file leaves ERROR_SUCCESS, while the same disposition on an existing file
    // reports ERROR_ALREADY_EXISTS, as the next test shows.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, 16, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");
    // At the end a read succeeds with nothing.
    ASSERT_TRUE(ReadFile(h, buf, 16, &n, nullptr));
    EXPECT_EQ(n, 0u);
    // Three bytes back from the end of 11 bytes is offset 8. From there, 20 bytes back would land
    // before the start, so that call fails.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 8u);
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(CloseHandle(h));
    // A second close of the same handle fails, and so does any later use of it.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));

    // Case-insensitive lookup of an existing file; reading is refused on a write-only handle.
    std::string bytes;
    // Folder and file are found although every part of the path is spelled in a different case.
    ASSERT_TRUE(ReadAllBytes("DATA\\test.BIN", &bytes));
    EXPECT_EQ(bytes, "hello world");
    h = CreateFileA("data\\TEST.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(h);
}

TEST(FileSystem, DispositionsAndErrors) {
    TempDir dir(true);
    HANDLE h = CreateFileA("missing.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder gives ERROR_PATH_NOT_FOUND, unlike the missing file in an existing folder
    // just above.
    h = CreateFileA("nodir\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    ASSERT_TRUE(WriteAllBytes("a.txt", std::string("12345")));
    h = CreateFileA("a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // OPEN_ALWAYS keeps the content, CREATE_ALWAYS empties it; both report the file existed.
    h = CreateFileA("A.TXT", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    CloseHandle(h);
    h = CreateFileA("a.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);

    ASSERT_TRUE(CreateDirectoryA("Sub", nullptr));
    // A folder cannot be opened as a file, even by a differently cased name.
    EXPECT_EQ(CreateFileA("sub", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesA("SUB"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("a.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA("none"), INVALID_FILE_ATTRIBUTES);
}

TEST(FileSystem, UnbufferedReadsAreSectorSized) {
    TempDir dir(true);
    ASSERT_TRUE(WriteAllBytes("loose.bin", std::string(5000, 'x')));
    std::vector<std::pair<DWORD, DWORD>> reads;
    // The observer records each read's asked and delivered byte counts, refused reads included, as
    // the expected list shows.
    SetFileReadObserver([&](HANDLE, DWORD asked, DWORD got) { reads.emplace_back(asked, got); });
    HANDLE h =
        CreateFileA("loose.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<char> buf(8192);
    DWORD n = 0;
    // With FILE_FLAG_NO_BUFFERING the size must be sector-sized. 5000 is refused, while 6144 (12 ×
    // 512) is accepted and delivers the file's 5000 bytes.
    EXPECT_FALSE(ReadFile(h, buf.data(), 5000, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(ReadFile(h, buf.data(), 6144, &n, nullptr));
    EXPECT_EQ(n, 5000u);
    CloseHandle(h);
    SetFileReadObserver(nullptr);
    std::vector<std::pair<DWORD, DWORD>> expected = {{5000u, 0u}, {6144u, 5000u}};
    EXPECT_EQ(reads, expected);
}

TEST(FileSystem, DeleteRenameAndDirectories) {
    TempDir dir(true);
    ASSERT_TRUE(WriteAllBytes("new.rpy", std::string("new")));
    ASSERT_TRUE(WriteAllBytes("last.rpy", std::string("old")));
    // Without MOVEFILE_REPLACE_EXISTING an existing target blocks the move. With it, both names
    // match in any case and the target takes the source's bytes.
    EXPECT_FALSE(MoveFileExA("new.rpy", "last.rpy", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(MoveFileExA("NEW.rpy", "Last.RPY", MOVEFILE_REPLACE_EXISTING));
    std::string bytes;
    ASSERT_TRUE(ReadAllBytes("last.rpy", &bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_EQ(GetFileAttributesA("new.rpy"), INVALID_FILE_ATTRIBUTES);
    // A case-only rename changes the spelling on disk.
    ASSERT_TRUE(MoveFileExA("last.rpy", "LAST.rpy", 0));
    EXPECT_EQ(dir.read("LAST.rpy"), "new");

    EXPECT_TRUE(DeleteFileA("last.RPY"));
    EXPECT_FALSE(DeleteFileA("last.rpy"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    ASSERT_TRUE(CreateDirectoryA("Saves", nullptr));
    EXPECT_FALSE(CreateDirectoryA("saves", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA("none\\x", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A trailing backslash on a new folder's path is accepted.
    ASSERT_TRUE(CreateDirectoryA("Saves\\Slot1\\", nullptr));
    ASSERT_TRUE(WriteAllBytes("saves\\slot1\\game.dat", std::string("x")));
    // A folder that still holds a file cannot be removed, and DeleteFileA refuses folders whether
    // they are empty or not.
    EXPECT_FALSE(RemoveDirectoryA("Saves\\Slot1"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(DeleteFileA("Saves\\Slot1"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileA("Saves\\Slot1\\game.dat"));
    EXPECT_TRUE(RemoveDirectoryA("saves\\slot1"));
}

// A replacing write that fails at any step, or stops between its write and its rename as a killed
// process does, leaves the old file as it was; the next write removes what a killed one left behind.
TEST(FileSystem, ReplacingWriteKeepsTheOldFileOnEveryFault) {
    TempDir dir(true);
    ASSERT_TRUE(CreateDirectoryA("Data", nullptr));
    struct Case {
        FileWriteFault fault;
        int nth;
        size_t temporariesLeft;
    };
    // Every injected fault fails the write with ERROR_DISK_FULL. Only a kill before the rename
    // leaves its temporary behind, and the next write removes it, as the full listing shows.
    const Case cases[] = {
        {FileWriteFault::kWrite, 1, 0},
        {FileWriteFault::kFlush, 1, 0},
        {FileWriteFault::kClose, 1, 0},
        {FileWriteFault::kRename, 1, 0},
        {FileWriteFault::kKillBeforeRename, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // Each round starts from the old contents, so the failed write has something to keep.
        ASSERT_TRUE(WriteAllBytes("Data\\Keep.ini", std::string("old contents")));
        SetFileWriteFault(c.fault, c.nth);
        EXPECT_FALSE(WriteAllBytes("data\\keep.ini", std::string("new and longer contents")));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
        EXPECT_EQ(dir.read("Data/Keep.ini"), "old contents");
        EXPECT_EQ(ListNames("Data\\*.tmp").size(), c.temporariesLeft);
        ASSERT_TRUE(WriteAllBytes("Data\\Keep.ini", std::string("next")));
        EXPECT_EQ(dir.read("Data/Keep.ini"), "next");
        EXPECT_EQ(ListNames("Data\\*.*"), (std::vector<std::string>{".", "..", "Keep.ini"}));
    }
    SetFileWriteFault(FileWriteFault::kNone);

    // Killed at its nth change to the disk (create, write, flush, rename, folder sync): the file holds the
    // old bytes or the new ones, and what the killed write left goes with the next write.
    for (int nth = 1; nth <= 6; ++nth) {
        // A write makes five changes, so nth 6 falls on the DeleteFileA below. The write then
        // finishes and returns true while the delete is stopped, which is why that check holds in
        // every round. A kill at step 5 or later finds the rename done, so the new bytes are on
        // disk.
        SCOPED_TRACE(nth);
        ASSERT_TRUE(WriteAllBytes("Data\\Keep.ini", std::string("old contents")));
        SetFileWriteFault(FileWriteFault::kKill, nth);
        const bool written = WriteAllBytes("Data\\Keep.ini", std::string("new and longer contents"));
        EXPECT_FALSE(DeleteFileA("Data\\Keep.ini")); // nothing changes after the kill
        // Cleared before any more disk calls, since the kill keeps stopping changes until then.
        SetFileWriteFault(FileWriteFault::kNone);
        EXPECT_EQ(written, nth == 6);
        EXPECT_EQ(dir.read("Data/Keep.ini"), nth >= 5 ? "new and longer contents" : "old contents");
        ASSERT_TRUE(WriteAllBytes("Data\\Keep.ini", std::string("next")));
        EXPECT_EQ(ListNames("Data\\*.*"), (std::vector<std::string>{".", "..", "Keep.ini"}));
    }
    EXPECT_TRUE(SyncFolderOf("Data\\Keep.ini"));

    // A temporary of a process that still runs (process 1) stays; one of a process that is gone goes, and
    // so do names of other files or of another form.
    const std::vector<std::string> kept = {"Keep.ini.~1.7.tmp", "Keep.ini.~x.tmp",
                                           "Other.ini.~2147483000.1.tmp"};
    for (const std::string& name : kept)
        dir.write("Data/" + name, "part");
    // This process number is treated as belonging to no running process, so the next write deletes
    // this temporary of Keep.ini.
    dir.write("Data/Keep.ini.~2147483000.3.tmp", "part");
    ASSERT_TRUE(WriteAllBytes("Data\\Keep.ini", std::string("after")));
    std::vector<std::string> left = ListNames("Data\\*.tmp");
    std::vector<std::string> expected = kept;
    // Both lists are sorted, because listing order is not part of what is checked.
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
}

TEST(FileSystem, FindFilesWithWildcards) {
    TempDir dir(true);
    dir.write("MyMusic/b.mp3", "12");
    dir.write("MyMusic/A.ogg", "1");
    dir.write("MyMusic/noext", "");
    dir.write("MyMusic/Album/x.mp3", "");
    // Both "*.*" and "*" list every entry, including the dot entries and the name without an
    // extension, and the folder is matched regardless of case.
    std::vector<std::string> all = {".", "..", "A.ogg", "Album", "b.mp3", "noext"};
    EXPECT_EQ(ListNames("mymusic\\*.*"), all);
    EXPECT_EQ(ListNames("MyMusic\\*"), all);
    EXPECT_EQ(ListNames("MyMusic\\*.MP3"), std::vector<std::string>{"b.mp3"});
    // Each ? stands for one character here, so only the two one-letter names with three-letter
    // extensions match.
    EXPECT_EQ(ListNames("MyMusic\\?.???"), (std::vector<std::string>{"A.ogg", "b.mp3"}));
    // A trailing ".*" also matches a name that has no extension.
    EXPECT_EQ(ListNames("MyMusic\\noext.*"), std::vector<std::string>{"noext"});

    WIN32_FIND_DATAA data;
    // A path without wildcards finds just that entry and reports the spelling it has on disk.
    HANDLE h = FindFirstFileA("MYMUSIC\\album", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Album");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FindNextFileA(h, &data));
    FindClose(h);
    h = FindFirstFileA("MyMusic\\b.mp3", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 2u);
    // The write time is filled in, not left zero.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(h);

    // A pattern with no match in an existing folder gives ERROR_FILE_NOT_FOUND; a missing folder
    // gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileA("MyMusic\\*.wav", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA("Nothing\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileSystem, TempFileNamesAreUniqueAndCreated) {
    TempDir dir(true);
    ASSERT_TRUE(CreateDirectoryA("Slot", nullptr));
    char first[MAX_PATH];
    char second[MAX_PATH];
    // With 0 as the unique number, each call makes up a new name and creates the file. The name
    // begins with the given folder and prefix.
    ASSERT_NE(GetTempFileNameA("Slot\\", "tst", 0, first), 0u);
    ASSERT_NE(GetTempFileNameA("Slot\\", "tst", 0, second), 0u);
    EXPECT_STRNE(first, second);
    EXPECT_EQ(std::string(first).substr(0, 8), "Slot\\tst");
    EXPECT_EQ(GetFileAttributesA(first), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileA(first));
    // A missing folder makes the call return 0.
    EXPECT_EQ(GetTempFileNameA("Missing\\", "tst", 0, first), 0u);
}

TEST(FileSystem, FileTimeToSystemTime) {
    struct Case {
        uint64_t ticks;
        // Listed in SYSTEMTIME's field order: year, month, day of week (0 is Sunday), day, hour,
        // minute, second, millisecond.
        SYSTEMTIME expected;
    } cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        // 1970-01-01 00:00:00 (a Thursday).
        {116444736000000000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},
        // 2026-03-07 09:05:03.042 (a Saturday).
        {116444736000000000ULL + (1772874303ULL * 1000 + 42) * 10000, {2026, 3, 6, 7, 9, 5, 3, 42}},
        // 2000-02-29 23:59:59.999 (a Tuesday).
        {116444736000000000ULL + (951868799ULL * 1000 + 999) * 10000, {2000, 2, 2, 29, 23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        // FILETIME holds 100-nanosecond ticks split into a low and a high 32-bit half. For the
        // later cases, (seconds × 1000 + milliseconds) × 10000 ticks are added to the second
        // case's count.
        FILETIME ft{static_cast<DWORD>(c.ticks & 0xFFFFFFFFu), static_cast<DWORD>(c.ticks >> 32)};
        SYSTEMTIME st{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
        EXPECT_EQ(st.wYear, c.expected.wYear);
        EXPECT_EQ(st.wMonth, c.expected.wMonth);
        EXPECT_EQ(st.wDayOfWeek, c.expected.wDayOfWeek);
        EXPECT_EQ(st.wDay, c.expected.wDay);
        EXPECT_EQ(st.wHour, c.expected.wHour);
        EXPECT_EQ(st.wMinute, c.expected.wMinute);
        EXPECT_EQ(st.wSecond, c.expected.wSecond);
        EXPECT_EQ(st.wMilliseconds, c.expected.wMilliseconds);
    }
}

namespace {

// The game's names are Windows-1252; the disk's are UTF-8. A disk name with no exact Windows-1252 form is
// listed under an escaped one (platform/GameName.h) that opens it through every call.
TEST(FileSystem, DiskNamesConvertBothWays) {
    // A disk name with no exact Windows-1252 form is expected under the escape byte \x81, followed
    // by four hex digits for each character it replaces. A disk name that itself holds the escape
    // byte's form is escaped as well.
    TempDir dir(true);
    struct Case {
        const char* disk; // as made on disk (UTF-8 or not)
        const char* game; // Windows-1252 as the game lists and opens it
    };
    const Case cases[] = {
        {"Mot\xC3\xB6rhead.mp3", "Mot\xF6rhead.mp3"},
        {"\xE2\x82\xAC"
         "uro.mp3",
         "\x80uro.mp3"},
        {"Chanson d'\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich.mp3", "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.mp3"},
        {"\xC5\xA0"
         "ostakovi\xC4\x8D.mp3",
         "\x8Aostakovi\x81"
         "010D.mp3"}, // c caron: no Windows-1252 form
        {"\xD0\x96uk.mp3", "\x81"
                           "0416uk.mp3"}, // Cyrillic
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C.mp3", "\x81"
                                                                 "65E5\x81"
                                                                 "672C\x81"
                                                                 "306E\x81"
                                                                 "6B4C.mp3"},
        {"a\\b.mp3", "a\x81"
                     "005Cb.mp3"}, // a backslash is no folder
        {"bad\xFF.mp3", "bad\x81"
                        "DCFF.mp3"}, // not UTF-8
        {"\xC2\x81"
         "65E5.mp3",
         "\x81"
         "0081"
         "65E5.mp3"}, // holds the escape byte
    };
    // Every file is made before any lookup, so each case must be told apart from the others. Each
    // file holds its own disk name, so the read proves which file was opened.
    for (const Case& c : cases)
        dir.write(std::string("Music/") + c.disk, c.disk);
    std::vector<std::string> listed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        listed.push_back(c.game);
        const std::string path = std::string("music\\") + c.game;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        char buffer[64] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
        EXPECT_EQ(std::string(buffer, got), c.disk);
        CloseHandle(h);
        EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_NORMAL);
        // ResolveGamePath gives the disk path with slashes and the folder's spelling on disk,
        // although the game asked for it in lower case.
        EXPECT_EQ(ResolveGamePath(path), std::string("Music/") + c.disk);
    }
    std::vector<std::string> found = ListNames("Music\\*.mp3");
    std::sort(found.begin(), found.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(found, listed);
    // The escapes' hex digits fold like the rest of the name.
    EXPECT_EQ(GetFileAttributesA("MUSIC\\\x81"
                                 "65e5\x81"
                                 "672c\x81"
                                 "306e\x81"
                                 "6b4c.MP3"),
              FILE_ATTRIBUTE_NORMAL);
    // Case folds for the Windows-1252 letters too, in resolution and in patterns.
    std::string bytes;
    EXPECT_TRUE(ReadAllBytes("MUSIC\\MOT\xD6RHEAD.MP3", &bytes));
    EXPECT_EQ(ListNames("music\\*\xD6*"), std::vector<std::string>{"Mot\xF6rhead.mp3"});
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA("Music\\MOT\xD6RHEAD.MP3", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Mot\xF6rhead.mp3");
    FindClose(h);

    // Names the game writes appear on disk as UTF-8, through every call that names a file.
    ASSERT_TRUE(WriteAllBytes("Aufl\xF6sung.ini", std::string("ini")));
    EXPECT_EQ(dir.read("Aufl\xC3\xB6sung.ini"), "ini");
    // The escaped backslash becomes a real backslash inside the disk name, not a subfolder.
    ASSERT_TRUE(WriteAllBytes("music\\a\x81"
                              "005Cb.mp3.ini",
                              std::string("ini")));
    EXPECT_EQ(dir.read("Music/a\\b.mp3.ini"), "ini");
    ASSERT_TRUE(CreateDirectoryA("Spielst\xE4nde", nullptr));
    EXPECT_EQ(GetFileAttributesA("SPIELST\xC4NDE"), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(MoveFileExA("aufl\xF6sung.ini", "Spielst\xE4nde\\\x80-Stand.ini", 0));
    EXPECT_EQ(dir.read("Spielst\xC3\xA4nde/\xE2\x82\xAC-Stand.ini"), "ini");
    ASSERT_TRUE(MoveFileExA("spielst\xE4nde\\\x80-stand.ini", "Spielst\xE4nde\\\x80-STAND.ini", 0));
    EXPECT_EQ(dir.read("Spielst\xC3\xA4nde/\xE2\x82\xAC-STAND.ini"), "ini"); // case-only rename
    EXPECT_TRUE(DeleteFileA("SPIELST\xC4NDE\\\x80-stand.INI"));
    EXPECT_TRUE(RemoveDirectoryA("spielst\xE4nde"));
    // Checked on the disk itself, by its UTF-8 name.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Spielst\xC3\xA4nde"));
}

// A name that fits the disk in Windows-1252 but not once converted is refused whole, never cut.
TEST(FileSystem, NameTooLongForTheDiskOnceConvertedIsRefused) {
    TempDir dir(true);
    const std::string ascii(255, 'a');                        // the longest name the disk holds
    const std::string grown = std::string(254, 'a') + "\xF6"; // 255 bytes here, 256 in UTF-8
    EXPECT_TRUE(WriteAllBytes(ascii, std::string("x")));
    HANDLE h =
        CreateFileA(grown.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_FALSE(CreateDirectoryA(grown.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    // Only the 255-byte file exists afterwards: the refused create and folder left nothing behind,
    // not even a shortened name.
    EXPECT_EQ(ListNames("*"), (std::vector<std::string>{".", "..", ascii}));

    // The longest disk name with umlauts shrinks on the way back and opens by that name.
    std::string disk;
    // 127 two-byte pairs plus one letter make a 255-byte disk name, whose game name is 128 bytes.
    // It opens with its last letter in the other case.
    for (int i = 0; i < 127; ++i)
        disk += "\xC3\xB6";
    dir.write(disk + "a", "long");
    std::string bytes;
    EXPECT_TRUE(ReadAllBytes(std::string(127, '\xF6') + "A", &bytes));
    EXPECT_EQ(bytes, "long");
}

} // namespace

TEST(FileSystem, SymbolicLinksAreMarkedAndDeletedThemselves) {
    TempDir dir(true);
    dir.write("target/inside", "x");
    dir.write("file", "f");
    std::filesystem::create_directory_symlink(dir.path() / "target", "dirlink");
    std::filesystem::create_symlink(dir.path() / "file", "filelink");
    std::filesystem::create_symlink(dir.path() / "gone", "dangling");
    // FindFirstFileA marks every link as a reparse point and a link to a folder also as a
    // directory. It still finds a link whose target is gone.
    const std::pair<const char*, DWORD> cases[] = {
        {"dirlink", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"filelink", FILE_ATTRIBUTE_REPARSE_POINT},
        {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
        {"target", FILE_ATTRIBUTE_DIRECTORY},
    };
    for (const auto& [name, attributes] : cases) {
        SCOPED_TRACE(name);
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA(name, &data);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FindClose(h);
        EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
                  attributes);
    }
    // DeleteFileA removes each link itself, folder links included, and leaves the targets alone,
    // but it refuses a real folder.
    EXPECT_TRUE(DeleteFileA("dirlink"));
    EXPECT_TRUE(DeleteFileA("filelink"));
    EXPECT_TRUE(DeleteFileA("dangling"));
    EXPECT_FALSE(DeleteFileA("target"));
    EXPECT_EQ(dir.read("target/inside"), "x");
    EXPECT_EQ(dir.read("file"), "f");
    EXPECT_FALSE(std::filesystem::is_symlink("dirlink"));
}
