#include "engine/GameFile.h"
#include "engine/VdrArchive.h"
#include "platform/FileSystem.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/TempDir.h"
#include "tools/formats/LzssEncoder.h"
#include "tools/formats/VdrWriter.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

void WriteArchive(const TempDir& dir, const std::string& hostPath, const std::vector<VdrSourceFile>& files) {
    std::string bytes, error;
    ASSERT_TRUE(BuildVdrArchive(files, &bytes, &error)) << error;
    dir.write(hostPath, bytes);
}

// Reads the whole file through the layer; "<null>" when it does not open.
std::string ReadGameFile(const char* path) {
    GameFile* f = OpenGameFile(path);
    if (!f) return "<null>";
    std::string out(f->size, '\0');
    uint32_t got = StreamRead(out.data(), f->size, f);
    out.resize(got);
    StreamClose(f);
    return out;
}

// Reads f.txt from folder Dir<n>, which holds the archive Dir<n>.VDR and a loose f.txt ("loose"). The layer
// keeps the last archive by its path, so every case has a folder of its own.
std::string ReadLooseFileBesideArchive(const std::string& archive, int n) {
    TempDir dir(true);
    const std::string folder = "Dir" + std::to_string(n);
    dir.write(folder + "/" + folder + ".VDR", archive);
    dir.write(folder + "/f.txt", "loose");
    return ReadGameFile((folder + "\\f.txt").c_str());
}

} // namespace

TEST(GameFile, ArchiveEntriesAndLooseFiles) {
    TempDir dir(true);
    WriteArchive(dir, "A/B/B.VDR", {{"c.txt", "from the archive"}, {"other.bin", std::string(3000, 'z')}});
    dir.write("A/B/c.txt", "loose c");
    dir.write("A/B/d.txt", "loose d");
    dir.write("c.txt", "top level");
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"A\\B\\c.txt", "from the archive"},
        {"A\\B\\other.bin", std::string(3000, 'z')},
        {"A\\B\\C.txt", "loose c"},          // the entry differs in case: the loose file is read
        {"A\\B\\d.txt", "loose d"},          // not in the archive
        {"a\\b\\c.txt", "from the archive"}, // the archive path resolves on disk like any other
        {"c.txt", "top level"},              // no folder: disk only
        {"A\\B\\none.txt", "<null>"},
        {"", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadGameFile(c.path), c.expected) << c.path;
    EXPECT_EQ(OpenGameFile(nullptr), nullptr);
    EXPECT_EQ(OpenGameFile(std::string(300, 'a').c_str()), nullptr);
}

TEST(GameFile, EntryReadsInPieces) {
    TempDir dir(true);
    WriteArchive(dir, "Data/Data.VDR", {{"ten.bin", "0123456789"}});
    GameFile* f = OpenGameFile("Data\\ten.bin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->inMemory, 1);
    EXPECT_EQ(f->handle, INVALID_HANDLE_VALUE);
    char buf[4];
    std::vector<uint32_t> sizes;
    std::string got;
    for (int i = 0; i < 4; ++i) {
        uint32_t n = StreamRead(buf, 4, f);
        sizes.push_back(n);
        got.append(buf, n);
    }
    EXPECT_EQ(sizes, (std::vector<uint32_t>{4, 4, 2, 0}));
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(f->position, 10u);
    EXPECT_EQ(f->remaining, 0u);
    EXPECT_EQ(StreamRead(nullptr, 4, f), 0u);
    StreamClose(f);
    EXPECT_EQ(f->inMemory, 0);
}

TEST(GameFile, LooseReadsAreSectorMultiples) {
    TempDir dir(true);
    std::string small(5000, 's');
    std::string big;
    for (int i = 0; i < 300000; ++i)
        big.push_back(static_cast<char>(i * 7));
    dir.write("Loose/small.bin", small);
    dir.write("Loose/big.bin", big);
    std::vector<std::pair<DWORD, DWORD>> reads;
    SetFileReadObserver([&](HANDLE, DWORD asked, DWORD got) { reads.emplace_back(asked, got); });

    GameFile* f = OpenGameFile("Loose\\small.bin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 5000u);
    std::string out(5000, '\0');
    EXPECT_EQ(StreamRead(out.data(), 5000, f), 5000u);
    EXPECT_EQ(out, small);
    StreamClose(f);
    // The archive probe reads nothing (there is none); the file is read once, rounded up to sectors.
    EXPECT_EQ(reads, (std::vector<std::pair<DWORD, DWORD>>{{6144, 5000}}));

    reads.clear();
    f = OpenGameFile("Loose\\big.bin");
    ASSERT_NE(f, nullptr);
    out.assign(300000, '\0');
    EXPECT_EQ(StreamRead(out.data(), 100, f), 100u);
    StreamSkip(200000, f);
    EXPECT_EQ(f->position, 200100u);
    EXPECT_EQ(StreamRead(out.data() + 200100, 200000, f), 99900u);
    EXPECT_EQ(out.substr(200100), big.substr(200100));
    EXPECT_EQ(StreamRead(out.data(), 1, f), 0u);
    StreamClose(f);
    SetFileReadObserver(nullptr);
    // 300000 bytes: two full buffers, then the rest (37856) rounded up to 38912.
    EXPECT_EQ(reads,
              (std::vector<std::pair<DWORD, DWORD>>{{131072, 131072}, {131072, 131072}, {38912, 37856}}));
}

TEST(GameFile, ReadErrorStopsEveryLaterRead) {
    TempDir dir(true);
    dir.write("Loose/big.bin", std::string(200000, 'b'));
    GameFile* f = OpenGameFile("Loose\\big.bin");
    ASSERT_NE(f, nullptr);
    std::string out(200000, '\0');
    EXPECT_EQ(StreamRead(out.data(), 131072, f), 131072u);
    // The file shrinks under the reader: the next disk read brings nothing.
    std::filesystem::resize_file(dir.file("Loose/big.bin"), 1000);
    EXPECT_EQ(StreamRead(out.data(), 10, f), 0u);
    EXPECT_EQ(f->readError, 1);
    EXPECT_EQ(StreamRead(out.data(), 10, f), 0u);
    StreamClose(f);
}

TEST(GameFile, ArchiveStaysOpenForItsFolder) {
    TempDir dir(true);
    WriteArchive(dir, "A/B/B.VDR", {{"x.txt", "x"}, {"y.txt", "y"}});
    WriteArchive(dir, "D/E/E.VDR", {{"z.txt", "z"}});
    dir.write("F/G/loose1.txt", "1");
    dir.write("F/G/loose2.txt", "2");
    std::vector<std::string> opened;
    SetFileOpenObserver([&](const char* name, HANDLE) {
        std::string n = name;
        if (n.size() > 4 && n.substr(n.size() - 4) == ".VDR") opened.push_back(n);
    });
    const char* sequence[] = {"A\\B\\x.txt", "A\\B\\y.txt",      "A\\B\\x.txt",     "D\\E\\z.txt",
                              "A\\B\\y.txt", "F\\G\\loose1.txt", "F\\G\\loose2.txt"};
    std::string got;
    for (const char* p : sequence)
        got += ReadGameFile(p);
    SetFileOpenObserver(nullptr);
    EXPECT_EQ(got, "xyxzy12");
    // A missing archive is tried once for its folder too.
    EXPECT_EQ(opened, (std::vector<std::string>{"A\\B\\B.VDR", "D\\E\\E.VDR", "A\\B\\B.VDR", "F\\G\\G.VDR"}));
}

TEST(GameFile, AnotherWorkingDirectoryHasItsOwnArchive) {
    // The folder's archive is missing in the first directory and present in the second, and the other
    // way round: each directory's own archive decides.
    TempDir first(false), second(false);
    first.write("A/B/x.txt", "loose");
    WriteArchive(second, "A/B/B.VDR", {{"x.txt", "packed"}});
    const std::filesystem::path before = std::filesystem::current_path();
    std::string got;
    for (const TempDir* dir : {&first, &second, &first}) {
        std::filesystem::current_path(dir->path());
        got += ReadGameFile("A\\B\\x.txt") + " ";
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(got, "loose packed loose ");
}

TEST(GameFile, RefusedArchivesFallBackToLooseFiles) {
    std::string good, error;
    ASSERT_TRUE(BuildVdrArchive({{"f.txt", "packed"}}, &good, &error));
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string badVersion = good;
    badVersion[6] = '1';
    std::string tooMany = good;
    test_support::PutLe32(tooMany, 8, kVdrMaxEntries + 1);
    std::string shortDirectory = good;
    test_support::PutLe32(shortDirectory, 8, 40); // claims more entries than the file holds
    struct Case {
        const char* what;
        std::string archive;
        std::string expected;
    } cases[] = {
        {"sound archive", good, "packed"},
        {"short header", good.substr(0, 63), "loose"},
        {"wrong magic", badMagic, "loose"},
        {"wrong version", badVersion, "loose"},
        {"more entries than a directory holds", tooMany, "loose"},
        {"directory cut short", shortDirectory.substr(0, 64 + 64 * 10), "loose"},
    };
    int n = 0;
    for (const Case& c : cases)
        EXPECT_EQ(ReadLooseFileBesideArchive(c.archive, n++), c.expected) << c.what;
}

TEST(GameFile, BrokenEntriesFailWithoutTryingTheLooseFile) {
    std::string good, error;
    ASSERT_TRUE(BuildVdrArchive({{"f.txt", std::string(100, 'q') + "end"}}, &good, &error));
    const size_t entry = 64;
    uint32_t packed = static_cast<uint32_t>(good.size()) - 128;
    std::string pastEnd = good;
    test_support::PutLe32(pastEnd, entry + 52, packed + 1);
    std::string hugeOffset = good;
    test_support::PutLe32(hugeOffset, entry + 48, 0xFFFFFFF0u);
    std::string impossibleSize = good;
    test_support::PutLe32(impossibleSize, entry + 56, 9 * packed + 19);
    std::string streamTooShort = good;
    test_support::PutLe32(streamTooShort, entry + 56, 9 * packed + 18);
    struct Case {
        const char* what;
        std::string archive;
    } cases[] = {
        {"packed data past the archive's end", pastEnd},
        {"offset past the archive's end", hugeOffset},
        {"unpacked size beyond what LZSS can give", impossibleSize},
        {"stream ends before the unpacked size", streamTooShort},
    };
    int n = 0;
    for (const Case& c : cases)
        EXPECT_EQ(ReadLooseFileBesideArchive(c.archive, n++), "<null>") << c.what;
}

TEST(GameFile, EntryNamesFillingTheWholeField) {
    TempDir dir(true);
    std::string name48(48, 'n');
    std::string name47(47, 'n');
    std::string archive, error;
    ASSERT_TRUE(BuildVdrArchive({{name47, "forty-seven"}, {"short", "forty-eight"}}, &archive, &error));
    // Turn the second entry into a 48-byte name without a NUL.
    archive.replace(64 + 64, 48, name48);
    dir.write("Dir/Dir.VDR", archive);
    EXPECT_EQ(ReadGameFile(("Dir\\" + name48).c_str()), "forty-eight");
    EXPECT_EQ(ReadGameFile(("Dir\\" + name47).c_str()), "forty-seven");
    EXPECT_EQ(ReadGameFile(("Dir\\" + name48 + "x").c_str()), "<null>");
}

TEST(GameFileThreadTest, OneFileAtATimeAcrossThreads) {
    TempDir dir(true);
    dir.write("Dir/a.txt", "a");
    // A failed open releases the layer at once.
    EXPECT_EQ(OpenGameFile("Dir\\missing.txt"), nullptr);
    GameFile* f = OpenGameFile("Dir\\a.txt");
    ASSERT_NE(f, nullptr);
    std::atomic<bool> otherOpened{false};
    std::thread other([&] {
        GameFile* g = OpenGameFile("Dir\\a.txt");
        otherOpened.store(g != nullptr);
        StreamClose(g);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherOpened.load());
    StreamClose(f);
    other.join();
    EXPECT_TRUE(otherOpened.load());
    // Opening again on the same thread without a close ends the previous file instead of waiting for it.
    f = OpenGameFile("Dir\\a.txt");
    ASSERT_NE(f, nullptr);
    f = OpenGameFile("Dir\\a.txt");
    ASSERT_NE(f, nullptr);
    StreamClose(f);
    StreamClose(f); // a second close does nothing
    EXPECT_EQ(ReadGameFile("Dir\\a.txt"), "a");
}
