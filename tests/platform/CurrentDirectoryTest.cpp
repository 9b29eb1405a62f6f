#include "platform/CurrentDirectory.h"
#include "platform/LastError.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CurrentDirectory, ReportsSizesAsWindowsDoesAndChangesCaseInsensitively) {
    TempDir dir(true);
    dir.write("Game Data/file.txt", "x");
    std::string cwd = std::filesystem::current_path().string();
    char small[4] = {'k', 0, 0, 0};
    EXPECT_EQ(GetCurrentDirectory(sizeof small, small), cwd.size() + 1); // needed size, zero included
    EXPECT_EQ(small[0], 'k');                                            // buffer left alone
    char buf[4096];
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), cwd.size());
    EXPECT_EQ(std::string(buf), cwd);

    EXPECT_TRUE(SetCurrentDirectory("GAME DATA"));
    EXPECT_TRUE(std::filesystem::exists("file.txt"));
    EXPECT_TRUE(SetCurrentDirectory(".."));
    EXPECT_FALSE(SetCurrentDirectory("no such folder"));
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
}

TEST(CurrentDirectory, FolderNamesConvertAtTheDisk) {
    TempDir dir(true);
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::create_directory("Spielst\xC3\xA4nde");
    std::filesystem::create_directory("\xD0\x96");
    ASSERT_TRUE(SetCurrentDirectory("SPIELST\xC4NDE"));
    char buf[4096];
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), cwd.size() + 12);
    EXPECT_EQ(std::string(buf), cwd + "/Spielst\xE4nde");
    // A folder the game cannot name is reported as a failure, not as a wrong name.
    std::filesystem::current_path(dir.path() / "\xD0\x96");
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

} // namespace
