/*
 * Drives vdr pack and vdr list through the tool, then reads archive bytes directly. Pack takes
 * only a folder's plain files, leaving out subfolders and .vdr files. It writes
 * <folder>/<folder>.VDR unless a target is given. List prints each entry's name, packed size and
 * unpacked size. Other tests check the limits on name length and entry count, a damaged header,
 * and the conversion of names between UTF-8 on disk and Windows-1252 in the archive.
 */
#include "tests/support/TempDir.h"
#include "tools/formats/VdrWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

TEST(VdrCommand, PacksAFolderAndListsIt) {
    TempDir dir(true);
    dir.write("Scenarios/Alpine/V1/track.lvl", std::string(5000, 't'));
    dir.write("Scenarios/Alpine/V1/b.txt", "bee");
    dir.write("Scenarios/Alpine/V1/empty", "");
    dir.write("Scenarios/Alpine/V1/old.vdr", "ignored");
    dir.write("Scenarios/Alpine/V1/Sub/inner.txt", "ignored");
    std::string out;
    ASSERT_EQ(RunTool("vdr pack Scenarios/Alpine/V1", &out), 0);
    ASSERT_TRUE(std::filesystem::exists(dir.file("Scenarios/Alpine/V1/V1.VDR")));
    ASSERT_EQ(RunTool("vdr list Scenarios/Alpine/V1/V1.VDR", &out), 0);
    std::string expectedStart = "b.txt\t";
    ASSERT_EQ(out.substr(0, expectedStart.size()), expectedStart);
    // Names in directory order, packed and unpacked sizes; the packed sizes come from the encoder.
    std::string archive = dir.read("Scenarios/Alpine/V1/V1.VDR");
    // Reads a little-endian 32-bit value at byte offset at: starting from the highest byte (i=3)
    // and shifting left leaves archive[at] as the lowest byte.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(archive[at + i]);
        return v;
    };
    // Entries are 64 bytes each and begin after a 64-byte header, with the packed size 52 bytes
    // into each entry. b.txt, empty and track.lvl therefore sit at 64, 128 and 192.
    std::string expected = "b.txt\t" + std::to_string(u32(64 + 52)) + "\t3\n" + "empty\t" +
                           std::to_string(u32(128 + 52)) + "\t0\n" + "track.lvl\t" +
                           std::to_string(u32(192 + 52)) + "\t5000\n";
    EXPECT_EQ(out, expected);
    // Packing again leaves the archive itself out; an explicit target is written where given.
    ASSERT_EQ(RunTool("vdr pack Scenarios/Alpine/V1", &out), 0);
    // A byte-identical second pack shows that V1.VDR was not packed into itself and that the
    // output does not vary between runs.
    EXPECT_EQ(dir.read("Scenarios/Alpine/V1/V1.VDR"), archive);
    ASSERT_EQ(RunTool("vdr pack Scenarios/Alpine/V1 other.vdr", &out), 0);
    EXPECT_EQ(dir.read("other.vdr"), archive);
}

TEST(VdrCommand, RefusesWhatAnArchiveCannotHold) {
    TempDir dir(true);
    // A 48-byte name is one over the limit, and the failed pack must leave no archive behind.
    dir.write("Long/" + std::string(48, 'n'), "x");
    EXPECT_EQ(RunTool("vdr pack Long 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Long/Long.VDR")));
    // 513 files are refused; after one is removed, 512 pack.
    for (int i = 0; i < 513; ++i)
        dir.write("Many/f" + std::to_string(i), "");
    EXPECT_EQ(RunTool("vdr pack Many 2>/dev/null"), 1);
    std::filesystem::remove(dir.file("Many/f0"));
    EXPECT_EQ(RunTool("vdr pack Many"), 0);
    EXPECT_EQ(RunTool("vdr pack Missing 2>/dev/null"), 1);

    // A 64-byte header whose first eight bytes differ from what the writer produces is not listed.
    dir.write("bad.vdr", "VDR!v2.1" + std::string(56, '\0'));
    EXPECT_EQ(RunTool("vdr list bad.vdr 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("vdr list none.vdr 2>/dev/null"), 1);
}

// The command line and the folder speak UTF-8; the archive holds the game's Windows-1252 names.
TEST(VdrCommand, ConvertsNamesBetweenDiskAndArchive) {
    TempDir dir(true);
    dir.write("M\xC3\xBCsik/Mot\xC3\xB6rhead.wav", "riff");
    std::string out;
    ASSERT_EQ(RunTool("vdr pack M\xC3\xBCsik", &out), 0);
    const std::string archive = dir.read("M\xC3\xBCsik/M\xC3\xBCsik.VDR");
    ASSERT_GT(archive.size(), 64u + 14u);
    // 14 bytes: the 13-byte name, where the two UTF-8 bytes of ö become one, plus the terminating
    // zero.
    EXPECT_EQ(archive.substr(64, 14), std::string("Mot\xF6rhead.wav\0", 14));
    ASSERT_EQ(RunTool("vdr list M\xC3\xBCsik/M\xC3\xBCsik.VDR", &out), 0);
    // List turns the name back into UTF-8, so the 14 bytes here are followed by the tab.
    EXPECT_EQ(out.substr(0, 15), "Mot\xC3\xB6rhead.wav\t");

    // A file the game could not name is reported rather than packed under a wrong name.
    dir.write("M\xC3\xBCsik/\xD0\x96uk.wav", "riff");
    // A name with a character outside Windows-1252 fails the pack, and no target file is written.
    EXPECT_EQ(RunTool("vdr pack M\xC3\xBCsik other.vdr 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.vdr")));
}
