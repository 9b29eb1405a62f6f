/*
 * Checks the ANSI shell path helpers against tables of inputs and expected results: whether a path
 * counts as relative, how "." and ".." are folded, how a second path is appended, how the last
 * component is stripped and how a trailing backslash is added. Each table case copies its input
 * into a MAX_PATH buffer, calls the helper, and compares both the return value and the buffer. The
 * length cases check that a result which would not fit in MAX_PATH is refused, and that a refused
 * append leaves the buffer as it was.
 */
#include "platform/ShellPath.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

// Both "c:a", which names a drive, and "/tmp/x", which starts with a forward slash, are expected
// to count as not relative.
TEST(ShellPath, IsRelative) {
    struct Case {
        const char* path;
        BOOL relative;
    } cases[] = {{"", TRUE},       {"a\\b", TRUE}, {".\\a", TRUE},        {"..\\a", TRUE},  {"\\a", FALSE},
                 {"C:\\a", FALSE}, {"c:a", FALSE}, {"\\\\srv\\x", FALSE}, {"/tmp/x", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(PathIsRelativeA(c.path), c.relative) << c.path;
}

// A ".." above the root is dropped ("C:\\..\\..\\x" gives "C:\\x"), as is a leading ".." of a
// relative path ("..\\x" gives "x"). A trailing backslash is kept, and an empty source comes back
// as a single backslash.
TEST(ShellPath, Canonicalize) {
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"A:\\name_1\\.\\name_2\\..\\name_3", "A:\\name_1\\name_3"},
        {"A:\\name_1\\..\\name_2\\.\\name_3", "A:\\name_2\\name_3"},
        {"A:\\name_1\\name_2\\.\\name_3\\..\\name_4", "A:\\name_1\\name_2\\name_4"},
        {"A:\\name_1\\.\\name_2\\.\\name_3\\..\\name_4\\..", "A:\\name_1\\name_2"},
        {"C:\\..", "C:\\"},
        {"C:\\..\\..\\x", "C:\\x"},
        {".\\FrontEnd\\bitmaps\\a.tga", "FrontEnd\\bitmaps\\a.tga"},
        {"FrontEnd\\..\\Data\\x.tga", "Data\\x.tga"},
        {"..\\x", "x"},
        {"a\\b\\", "a\\b\\"},
        {"a\\.", "a"},
        {"\\a\\..", "\\"},
        {"", "\\"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_TRUE(PathCanonicalizeA(out, c.source)) << c.source;
        EXPECT_STREQ(out, c.expected) << c.source;
    }
    char out[MAX_PATH];
    // MAX_PATH characters plus the terminator need MAX_PATH + 1 bytes, one more than the output
    // buffer holds, so canonicalizing must fail.
    std::string tooLong(MAX_PATH, 'x');
    EXPECT_FALSE(PathCanonicalizeA(out, tooLong.c_str()));
}

// The joined result is canonicalized, so "FrontEnd" plus "..\\Data\\a.tga" gives "Data\\a.tga". A
// rooted second part keeps only the drive of the first, and a second part with its own drive
// replaces the first part whole.
TEST(ShellPath, Append) {
    struct Case {
        const char* path;
        const char* more;
        const char* expected;
    } cases[] = {
        {"FrontEnd", "bitmaps\\a.tga", "FrontEnd\\bitmaps\\a.tga"},
        {"FrontEnd\\", "a.tga", "FrontEnd\\a.tga"},
        {"FrontEnd", "..\\Data\\a.tga", "Data\\a.tga"},
        {"", "a.tga", "a.tga"},
        {"C:\\game\\x", "\\y", "C:\\y"},
        {"C:\\game", "D:\\other", "D:\\other"},
        {"a", ".\\b", "a\\b"},
    };
    for (const Case& c : cases) {
        char buf[MAX_PATH];
        std::strcpy(buf, c.path);
        ASSERT_TRUE(PathAppendA(buf, c.more)) << c.path << " + " << c.more;
        EXPECT_STREQ(buf, c.expected) << c.path << " + " << c.more;
    }
    char buf[MAX_PATH];
    // 200 characters, a backslash and 100 more make 301, more than MAX_PATH holds, so the append
    // fails and the buffer must still hold the base.
    std::string base(200, 'a');
    std::strcpy(buf, base.c_str());
    std::string more(100, 'b');
    EXPECT_FALSE(PathAppendA(buf, more.c_str()));
    EXPECT_EQ(std::string(buf), base);
}

// TRUE means something was removed: a trailing backslash counts, and a bare name leaves an empty
// string. A root or an empty path stays as it is and gives FALSE.
TEST(ShellPath, RemoveFileSpec) {
    struct Case {
        const char* path;
        const char* expected;
        BOOL changed;
    } cases[] = {
        {"FrontEnd\\runtime.qvx", "FrontEnd", TRUE},
        {"a\\b\\c.txt", "a\\b", TRUE},
        {"a\\b\\", "a\\b", TRUE},
        {"runtime.qvx", "", TRUE},
        {"C:\\x", "C:\\", TRUE},
        {"\\x", "\\", TRUE},
        {"C:\\", "C:\\", FALSE},
        {"", "", FALSE},
    };
    for (const Case& c : cases) {
        char buf[MAX_PATH];
        std::strcpy(buf, c.path);
        EXPECT_EQ(PathRemoveFileSpecA(buf), c.changed) << c.path;
        EXPECT_STREQ(buf, c.expected) << c.path;
    }
}

TEST(ShellPath, AddBackslash) {
    char buf[MAX_PATH] = "FrontEnd";
    // The returned pointer is at the new terminator: "FrontEnd" has 8 characters, the backslash
    // goes at index 8, so the end is buf + 9.
    char* end = PathAddBackslashA(buf);
    EXPECT_STREQ(buf, "FrontEnd\\");
    EXPECT_EQ(end, buf + 9);
    EXPECT_EQ(PathAddBackslashA(buf), buf + 9); // already there
    EXPECT_STREQ(buf, "FrontEnd\\");
    char empty[MAX_PATH] = "";
    // An empty path gets no backslash, and the pointer returned is the buffer itself.
    EXPECT_EQ(PathAddBackslashA(empty), empty);
    EXPECT_STREQ(empty, "");
    // MAX_PATH - 1 characters leave no room for a backslash and a terminator, so nullptr is
    // expected.
    char full[MAX_PATH];
    std::memset(full, 'x', MAX_PATH - 1);
    full[MAX_PATH - 1] = '\0';
    EXPECT_EQ(PathAddBackslashA(full), nullptr);
}
