/*
 * Checks that GetCurrentDirectory follows the Windows size rules. Too small a buffer gets back the
 * size needed, terminator included, and is left untouched. A buffer large enough gets the path and
 * its length without the terminator. Folder names come back in Windows-1252, and a name with no
 * such form makes the call fail.
 */
#include "platform/CurrentDirectory.h"
#include "platform/LastError.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CurrentDirectory, ReportsSizesAsWindowsDoes) {
    TempDir dir(true);
    std::string cwd = std::filesystem::current_path().string();
    char small[4] = {'k', 0, 0, 0};
    EXPECT_EQ(GetCurrentDirectory(sizeof small, small), cwd.size() + 1); // needed size, zero included
    EXPECT_EQ(small[0], 'k');                                            // buffer left alone
    char buf[4096];
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), cwd.size());
    EXPECT_EQ(std::string(buf), cwd);
}

TEST(CurrentDirectory, FolderNamesConvertAtTheDisk) {
    TempDir dir(true);
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::create_directory("Spielst\xC3\xA4nde");
    std::filesystem::create_directory("\xD0\x96");
    std::filesystem::current_path("Spielst\xC3\xA4nde");
    char buf[4096];
    // The 12-byte UTF-8 folder name shrinks to 11 bytes, and the separator makes the added length
    // 12.
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), cwd.size() + 12);
    EXPECT_EQ(std::string(buf), cwd + "/Spielst\xE4nde");
    // A folder the game cannot name is reported as a failure, not as a wrong name.
    std::filesystem::current_path(dir.path() / "\xD0\x96");
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

} // namespace
