/*
 * Exercises FileUtil's save-folder handling and FileList's listing of save folders against real
 * files in a temporary directory that each test works in. CreateDirectoryTree or FindFiles chooses
 * the folder that later ReadWholeFile and WriteWholeFile calls resolve names against. A failed
 * setup keeps later whole-file calls refused until a setup succeeds. Writes replace a file whole,
 * so a short, failed or killed write leaves the old content or the new one. The tests also check
 * the name and path rules, the refusal of an oversized read, and the listing's order, filter and
 * size texts case by case.
 */
#include "player/FileList.h"
#include "player/FileUtil.h"
#include "platform/FileSystem.h"
#include "QUIMCommon/NVQ/DeviceTables.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Copies the characters byte for byte, so comparisons against read buffers use exactly the bytes
// the text holds.
std::vector<uint8_t> ByteVector(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Passes the buffer as a begin and end pointer pair; the result is true only when the whole file
// was written.
bool Write(FileUtil& util, const std::string& name, const std::string& text) {
    std::vector<uint8_t> bytes = ByteVector(text);
    return util.WriteWholeFile(name, bytes.data(), bytes.data() + bytes.size());
}

} // namespace

TEST(FileUtil, SaveFolderOperations) {
    TempDir dir(true);
    FileUtil util;
    dir.write("saves/slot/keep.dat", "keep");
    // An existing folder is reused with its content untouched; the return is 1 on success, and the
    // record keeps a backslash-separated path with a trailing backslash plus the flag given.
    EXPECT_EQ(util.CreateDirectoryTree("saves", "slot", 7, ""), 1u);
    EXPECT_EQ(dir.read("saves/slot/keep.dat"), "keep");
    EXPECT_EQ(util.GetRecord().path, "saves\\slot\\");
    EXPECT_EQ(util.GetRecord().flag, 7u);
    EXPECT_EQ(util.CreateDirectoryTree("fresh", "one", 0, ""), 1u);
    EXPECT_TRUE(fs::is_directory("fresh/one"));
    // FindFiles returns 1 only when the named folder exists under the base; a miss also clears the
    // recorded path.
    EXPECT_EQ(util.FindFiles("saves", "slot", 1), 1u);
    EXPECT_EQ(util.FindFiles("saves", "none", 1), 0u);
    EXPECT_EQ(util.GetRecord().path, "");

    // Deleting a folder that is not there counts as done, while an empty base is refused and
    // deletes nothing.
    EXPECT_EQ(util.DeleteDirectoryTree("saves", "missing", 0), 1u);
    EXPECT_EQ(util.DeleteDirectoryTree("", "slot", 0), 0u);
    EXPECT_TRUE(fs::exists("saves/slot"));
    dir.write("saves/slot/deep/er/file", "x");
    // A base given with a trailing backslash names the same folder; the slot goes with everything
    // below it, and the base stays.
    EXPECT_EQ(util.DeleteDirectoryTree("saves\\", "slot", 0), 1u);
    EXPECT_FALSE(fs::exists("saves/slot"));
    EXPECT_TRUE(fs::exists("saves"));
    dir.write("tree/a/b/c", "x");
    EXPECT_TRUE(FileUtil::DeleteTree("tree\\a\\"));
    EXPECT_FALSE(fs::exists("tree/a"));
}

TEST(FileUtil, DeleteRemovesLinksNotTheirTargets) {
    TempDir outside;
    TempDir dir(true);
    fs::create_directories(outside.path() / "target");
    outside.write("target/precious", "p");
    outside.write("file", "f");
    dir.write("saves/slot/own", "o");
    fs::create_directory_symlink(outside.path() / "target", "saves/slot/dirlink");
    fs::create_symlink(outside.path() / "file", "saves/slot/filelink");
    fs::create_directory_symlink(outside.path() / "target", "saves/linked");
    FileUtil util;
    // Links inside the slot, and a slot that is itself a link, are removed as links, while the
    // files they point to survive.
    EXPECT_EQ(util.DeleteDirectoryTree("saves", "slot", 0), 1u);
    EXPECT_EQ(util.DeleteDirectoryTree("saves", "linked", 0), 1u);
    EXPECT_FALSE(fs::exists("saves/slot"));
    EXPECT_FALSE(fs::is_symlink("saves/linked"));
    EXPECT_EQ(outside.read("target/precious"), "p");
    EXPECT_EQ(outside.read("file"), "f");
}

TEST(FileUtil, WholeFilesFollowTheSaveFolder) {
    TempDir dir(true);
    FileUtil util;
    dir.write("beside.dat", "game");
    std::vector<uint8_t> bytes = ByteVector("unchanged");
    // Before any folder is set up, names resolve against the working directory; ReadWholeFile
    // returns 0 on success and replaces the buffer.
    EXPECT_EQ(util.ReadWholeFile("beside.dat", bytes, 1), 0u);
    EXPECT_EQ(bytes, ByteVector("game"));

    // A folder name holding a slash is refused; from then on reads fail with 1 and leave the
    // buffer unchanged, and writes are refused.
    EXPECT_EQ(util.CreateDirectoryTree("saves", "a/b", 0, ""), 0u);
    EXPECT_TRUE(util.LastFolderSetupFailed());
    bytes = ByteVector("unchanged");
    EXPECT_EQ(util.ReadWholeFile("beside.dat", bytes, 1), 1u);
    EXPECT_EQ(bytes, ByteVector("unchanged"));
    EXPECT_FALSE(Write(util, "new.dat", "x"));
    EXPECT_FALSE(fs::exists("new.dat"));
    // A FindFiles that misses keeps whole-file calls refused too; only the successful setup below
    // enables them again.
    EXPECT_EQ(util.FindFiles("saves", "nothing", 0), 0u);
    EXPECT_FALSE(Write(util, "new.dat", "x"));

    EXPECT_EQ(util.CreateDirectoryTree("saves", "slot", 0, ""), 1u);
    EXPECT_TRUE(Write(util, "new.dat", "first"));
    EXPECT_TRUE(Write(util, "new.dat", "2nd"));
    EXPECT_EQ(dir.read("saves/slot/new.dat"), "2nd");
    EXPECT_EQ(util.ReadWholeFile("new.dat", bytes, 1), 0u);
    EXPECT_EQ(bytes, ByteVector("2nd"));
    // Missing files and names that climb out of the slot with .. fail, and a failed read keeps the
    // buffer from the last good read.
    EXPECT_EQ(util.ReadWholeFile("missing.dat", bytes, 1), 1u);
    EXPECT_EQ(util.ReadWholeFile("..\\beside.dat", bytes, 1), 1u);
    EXPECT_FALSE(Write(util, "../escape.dat", "x"));
    EXPECT_EQ(bytes, ByteVector("2nd"));
    // Exactly one entry remains: rewriting left nothing beside new.dat, and the escaping write
    // created nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator("saves/slot"), fs::directory_iterator()), 1);
}

TEST(FileUtil, ShortWriteKeepsTheOldFile) {
    TempDir dir(true);
    FileUtil util;
    ASSERT_EQ(util.CreateDirectoryTree("saves", "slot", 0, ""), 1u);
    ASSERT_TRUE(Write(util, "game.sav", "old content"));
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which would end the process; ignoring it makes the
    // write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // 4096 bytes lets the 10000-byte write start and then run out part way.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = Write(util, "game.sav", std::string(10000, 'n'));
    // Restored before any check, so later writes by the test and the framework are not capped.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(dir.read("saves/slot/game.sav"), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator("saves/slot"), fs::directory_iterator()), 1);
}

// A write that fails at its flush to the disk, or whose process is killed at any change to the disk, leaves
// the old file or the new one; what a killed write left beside it goes with the next write.
TEST(FileUtil, FailedOrKilledWritesLeaveTheOldFileOrTheNew) {
    TempDir dir(true);
    FileUtil util;
    ASSERT_EQ(util.CreateDirectoryTree("saves", "slot", 0, ""), 1u);
    ASSERT_TRUE(Write(util, "game.sav", "old"));
    // A fault at the flush makes the write report failure without replacing the old content.
    SetFileWriteFault(FileWriteFault::kFlush);
    EXPECT_FALSE(Write(util, "game.sav", "new"));
    SetFileWriteFault(FileWriteFault::kNone);
    EXPECT_EQ(dir.read("saves/slot/game.sav"), "old");

    // A leftover from an earlier killed write; the next successful write must clear it, which the
    // count of one entry checks.
    dir.write("saves/slot/game.sav.part", "left by a killed copy");
    bool alive = false;
    // Each pass kills the write at the nth change to the disk, one change later each time, until a
    // write finishes before the kill point; twenty passes bound the search.
    for (int nth = 1; !alive; ++nth) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 20);
        ASSERT_TRUE(Write(util, "game.sav", "old"));
        EXPECT_EQ(std::distance(fs::directory_iterator("saves/slot"), fs::directory_iterator()), 1);
        SetFileWriteFault(FileWriteFault::kKill, nth);
        const bool saved = Write(util, "game.sav", "new");
        // A disk call after the write tells whether the simulated kill fired: the process counts
        // as alive only if the call still deletes or reports file-not-found.
        alive = DeleteFileA("saves\\slot\\none") || GetLastError() == ERROR_FILE_NOT_FOUND; // not killed
        SetFileWriteFault(FileWriteFault::kNone);
        EXPECT_TRUE(saved || !alive); // a write that ran whole says so
        const std::string left = dir.read("saves/slot/game.sav");
        EXPECT_TRUE(left == "old" || left == "new") << left;
    }
    EXPECT_EQ(dir.read("saves/slot/game.sav"), "new");
}

TEST(FileUtil, OversizedFilesAreRefused) {
    TempDir dir(true);
    { std::ofstream("big.dat").put('x'); }
    // Extends the file to 257 MiB without writing its bytes; the read must fail and leave the
    // buffer alone.
    fs::resize_file("big.dat", 257ull * 1024 * 1024);
    FileUtil util;
    std::vector<uint8_t> bytes = ByteVector("kept");
    EXPECT_EQ(util.ReadWholeFile("big.dat", bytes, 1), 1u);
    EXPECT_EQ(bytes, ByteVector("kept"));
}

TEST(FileUtil, SafeNamesAndPaths) {
    for (const char* name : {"..", ".", "", "a/b", "a\\b", "a:b", "a*", "a?", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_FALSE(FileUtil::IsSafeName(name)) << name;
    EXPECT_TRUE(FileUtil::IsSafeName("Slot 1.sav"));
    // Absolute, rooted, drive-qualified and empty paths are refused, as is any .. component with
    // either separator; dots inside a component, and . components, pass.
    for (const char* path : {"/etc/x", "\\x", "C:\\x", "..", "a\\..\\..\\b", "a/../b", ""})
        EXPECT_FALSE(FileUtil::IsSafeRelativePath(path)) << path;
    for (const char* path : {"a", "a\\b.dat", "a/b/c", "..a\\b..", "x\\.\\y"})
        EXPECT_TRUE(FileUtil::IsSafeRelativePath(path)) << path;
    EXPECT_FALSE(FileUtil::IsSafeRelativePath(std::string(4097, 'a')));
}

TEST(FileList, ListsSaveFoldersWithTheRequiredFile) {
    TempDir dir(true);
    dir.write("saves/alpha/game.sav", "x");
    dir.write("saves/Beta/other.txt", "x");
    dir.write("saves/gamma/GAME.SAV/inner", "x");
    dir.write("saves/loose.sav", "x");
    std::vector<FileListEntry> entries;
    // With no required file every subfolder is listed and loose files are not; the order ignores
    // case, so Beta sorts between alpha and gamma.
    FileList::ListDirectory("saves", entries, "");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "alpha");
    EXPECT_EQ(entries[1].name, "Beta");
    EXPECT_EQ(entries[0].sizeText, "4.711");
    EXPECT_EQ(entries[0].sizeValue, 4711u);
    EXPECT_EQ(entries[0].minuteText.size(), 2u);
    EXPECT_GE(entries[0].year, 2020u);
    // With a required file, only folders holding it as a file count: gamma's GAME.SAV is a folder,
    // and Beta lacks it.
    FileList::ListDirectory("saves", entries, "game.sav");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "alpha");
    // The filter takes wildcards, and a filter that climbs out with .. lists nothing.
    FileList::ListDirectory("saves", entries, "*.s?v");
    EXPECT_EQ(entries.size(), 1u);
    FileList::ListDirectory("saves", entries, "..\\loose.sav");
    EXPECT_TRUE(entries.empty());
    // A missing directory empties the vector rather than keeping the previous entries.
    FileList::ListDirectory("missing", entries, "");
    EXPECT_TRUE(entries.empty());

    NVQ::CF_NDTabelle table;
    table.SetId(9);
    // Rows start at 1, so three folders end at row 3; column 1 holds the names in sorted order,
    // columns 8 and 9 the size text and value.
    NVQ::DeviceTables::FillSaveGames(table, "", "saves");
    EXPECT_EQ(table.GetLastRowIndex(), 3);
    EXPECT_EQ(table.GetColumn(10).GetLabel(), "s_minute");
    EXPECT_STREQ(table.GetCell(1, 3).GetText(), "gamma");
    EXPECT_STREQ(table.GetCell(8, 1).GetText(), "4.711");
    EXPECT_EQ(table.GetCell(9, 1).GetLong(), 4711);
}

TEST(FileList, SizeTexts) {
    // Sizes show dot-separated thousands and stop at 50.000 in text, with a plus sign for anything
    // larger, as 50001 and 60000 show.
    const std::pair<uint32_t, const char*> cases[] = {
        {4711, "4.711"}, {50000, "50.000"}, {50001, "50.000+"}, {60000, "50.000+"}, {999, "999"}, {0, "0"}};
    for (const auto& [size, text] : cases)
        EXPECT_EQ(FileList::FormatSize(size), text) << size;
}
