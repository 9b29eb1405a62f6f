/*
 * Calls BuildVdrArchive directly and checks its byte layout. The header holds an 8-byte tag, a
 * little-endian entry count and zero padding to 64 bytes. Then comes one 64-byte entry per file,
 * holding the name, the data offset at +48, the packed size at +52 and the unpacked size at +56,
 * followed by the packed data. The tests also check the refusals: a name of 48 bytes or more, an
 * empty name, a backslash, and more than 512 entries.
 */
#include "tools/formats/VdrWriter.h"
#include "tests/support/Numbered.h"
#include "tests/support/LittleEndian.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {} // namespace

TEST(VdrWriter, LaysOutHeaderDirectoryAndData) {
    std::string archive, error;
    ASSERT_TRUE(BuildVdrArchive({{"a.txt", "aaaaaaaaaa"}, {"b.bin", ""}}, &archive, &error)) << error;
    EXPECT_EQ(archive.substr(0, 8), "VDR!v2.0");
    EXPECT_EQ(test_support::Le32(archive, 8), 2u);
    EXPECT_EQ(archive.substr(12, 52), std::string(52, '\0'));
    EXPECT_EQ(std::string(archive.c_str() + 64), "a.txt");
    // Two entries end at 64 + 2*64 = 192, where the first file's data begins.
    EXPECT_EQ(test_support::Le32(archive, 64 + 48), 192u); // data follows the directory
    uint32_t packedA = test_support::Le32(archive, 64 + 52);
    EXPECT_EQ(test_support::Le32(archive, 64 + 56), 10u);
    EXPECT_EQ(std::string(archive.c_str() + 128), "b.bin");
    // The second offset follows the first file's packed bytes. An empty file packs to 0 bytes, so
    // the archive ends at 192 + packedA.
    EXPECT_EQ(test_support::Le32(archive, 128 + 48), 192u + packedA);
    EXPECT_EQ(test_support::Le32(archive, 128 + 52), 0u);
    EXPECT_EQ(archive.size(), 192u + packedA);
}

TEST(VdrWriter, RefusesWhatAnArchiveCannotHold) {
    std::string archive, error;
    // 47 characters fit, but 48 do not, since the name field ends at +48 and must keep its
    // terminating zero.
    EXPECT_TRUE(BuildVdrArchive({{std::string(47, 'n'), "x"}}, &archive, &error));
    EXPECT_FALSE(BuildVdrArchive({{std::string(48, 'n'), "x"}}, &archive, &error));
    EXPECT_FALSE(BuildVdrArchive({{"", "x"}}, &archive, &error));
    EXPECT_FALSE(BuildVdrArchive({{"a\\b", "x"}}, &archive, &error));
    // 513 entries with distinct names are one too many; after pop_back, 512 are accepted.
    std::vector<VdrSourceFile> many(513);
    for (size_t i = 0; i < many.size(); ++i)
        many[i].name = test_support::Numbered("f", static_cast<long long>(i));
    EXPECT_FALSE(BuildVdrArchive(many, &archive, &error));
    many.pop_back();
    EXPECT_TRUE(BuildVdrArchive(many, &archive, &error)) << error;
}
