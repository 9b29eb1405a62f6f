/*
 * Tests CSimpleFile and the time stamp. Mode 1 opens an existing file for reading at offset 0.
 * Mode 2 truncates the file to empty. Mode 3 opens at the end or creates the file. Modes 0 and 4
 * fail and leave the file untouched. Reads work only in mode 1, a failed seek returns 0xFFFFFFFF,
 * and GetTimeStamp formats a manually set local time.
 */
#include "player/SimpleFile.h"
#include "player/TimeStamp.h"
#include "tests/support/DebugTrace.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(SimpleFileTest, ModesCreateEmptyAndPosition) {
    TempDir dir(true);
    struct Case {
        uint32_t mode;
        const char* name;
        bool opens;
        uint32_t position; // after the open
        size_t size;       // of the file afterwards
    } cases[] = {{1, "data.bin", true, 0, 6}, {2, "data.bin", true, 0, 0},     {3, "data.bin", true, 6, 6},
                 {3, "new.bin", true, 0, 0},  {1, "missing.bin", false, 0, 0}, {0, "data.bin", false, 0, 6},
                 {4, "data.bin", false, 0, 6}};
    for (const Case& c : cases) {
        // The data file is restored for every case because mode 2 empties it.
        dir.write("data.bin", std::string("\x01\x02\x03\x04\x05\x06", 6));
        std::filesystem::remove("new.bin");
        CSimpleFile file;
        EXPECT_EQ(file.Open(c.name, c.mode), c.opens) << c.mode << " " << c.name;
        EXPECT_EQ(file.IsOpen(), c.opens);
        EXPECT_EQ(file.Seek(0, FILE_CURRENT), c.opens ? c.position : 0xFFFFFFFFu) << c.mode << " " << c.name;
        EXPECT_EQ(file.Close(), c.opens ? 1u : 0u);
        // A failed mode-1 open of the missing file creates nothing, so there is no file to
        // measure.
        if (c.opens || c.mode != 1) {
            EXPECT_EQ(dir.read(c.name).size(), c.size) << c.mode << " " << c.name;
        }
    }
}

TEST(SimpleFileTest, ReadsNeedReadMode) {
    TempDir dir(true);
    dir.write("data.bin", std::string("\x78\x56\x34\x12\xAA", 5));
    CSimpleFile file;
    ASSERT_TRUE(file.Open("data.bin", 1));
    // A second Open fails while one file is open, and the first file stays readable.
    EXPECT_FALSE(file.Open("other.bin", 2)); // a second open leaves the first file open
    // The bytes are read little-endian: 78 56 34 12 gives 0x12345678.
    EXPECT_EQ(file.ReadU32(), 0x12345678u);
    uint8_t byte = 0;
    // Asking for 4 bytes when only 1 is left reads that one byte and returns 1.
    EXPECT_EQ(file.Read(&byte, 4), 1u);
    EXPECT_EQ(byte, 0xAA);
    EXPECT_EQ(file.ReadU32(), 0u); // nothing left
    // In the 5-byte file, seeking -2 from the end gives 3, and +1 from there gives 4. A seek
    // before the start fails.
    EXPECT_EQ(file.Seek(-2, FILE_END), 3u);
    EXPECT_EQ(file.Seek(1, FILE_CURRENT), 4u);
    EXPECT_EQ(file.Seek(-1, FILE_BEGIN), 0xFFFFFFFFu);
    EXPECT_EQ(file.Close(), 1u);
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.ReadU32(), 0u);

    CSimpleFile writer;
    // Mode 3 opens for writing, so reads give 0 even though the file has data.
    ASSERT_TRUE(writer.Open("data.bin", 3));
    EXPECT_EQ(writer.Read(&byte, 1), 0u);
    EXPECT_EQ(writer.ReadU32(), 0u);
}

TEST(TimeStampTest, FormatsTheLocalTime) {
    const SYSTEMTIME when{2026, 3, 6, 7, 9, 5, 3, 42};
    SetManualLocalTime(&when);
    // The stamp is day, month and year joined by dots, then hours, minutes, seconds and
    // milliseconds, with milliseconds three digits wide.
    EXPECT_STREQ(GetTimeStamp(), "07.03.2026 09.05.03.042");
    // DebugTrace returns the time stamp, not the formatted message.
    EXPECT_STREQ(test_support::DebugTrace("%d frames", 12), "07.03.2026 09.05.03.042");
    const SYSTEMTIME later{2031, 12, 0, 31, 23, 59, 59, 999};
    SetManualLocalTime(&later);
    EXPECT_STREQ(GetTimeStamp(), "31.12.2031 23.59.59.999");
    // Passing nullptr ends the manual time.
    SetManualLocalTime(nullptr);
}

} // namespace
