/*
 * Runs the tool's tokens command on files written into a temporary folder and compares standard
 * output. Each token is printed as one line: a number, a tab, then the token's text with control
 * bytes escaped. Further cases check that an empty file gives no output, and that a missing path,
 * a folder, or a file with too many distinct tokens exits with 1.
 */
#include "tests/support/TempDir.h"
#include "tests/support/Numbered.h"

#include <gtest/gtest.h>

TEST(TokensCommand, PrintsTypeAndEscapedTextPerToken) {
    TempDir dir(true);
    // Mixes a CRLF line ending with lone LFs; the expected output shows each as a single
    // line-break token printed as \n.
    dir.write("t.qvx", "NamedObject 12::Start {\r\n  qqq(\"a\\tb\\\\c\\nd\\\"e\");// x\r\n}\n-3 \xF6l $");
    std::string out;
    EXPECT_EQ(RunTool("tokens t.qvx", &out), 0);
    // A quoted text keeps its backslash sequences as written, without the quotes. "-3" splits into
    // "-" and "3", and the byte \xF6 passes through raw.
    EXPECT_EQ(out, "29\tNamedObject\n"
                   "1\t12::Start\n"
                   "12\t{\n"
                   "6\t\\n\n"
                   "1\tqqq\n"
                   "8\t(\n"
                   "4\ta\\tb\\\\c\\nd\\\"e\n"
                   "9\t)\n"
                   "18\t;\n"
                   "7\t// x\n"
                   "6\t\\n\n"
                   "13\t}\n"
                   "6\t\\n\n"
                   "17\t-\n"
                   "2\t3\n"
                   "1\t\xF6l\n"
                   "5\t$\n");

    // An empty file succeeds and prints nothing at all.
    dir.write("empty.qvx", "");
    EXPECT_EQ(RunTool("tokens empty.qvx", &out), 0);
    EXPECT_EQ(out, "");
}

// A text's control bytes (ESC, BEL, DEL) reach standard output as the messages write them, never raw: a
// crafted file cannot drive the terminal. Letters of Windows-1252 stay raw; "cat" still copies plainly.
TEST(TokensCommand, ControlBytesAreEscapedAsTheMessagesDo) {
    TempDir dir(true);
    dir.write("t.qvx", "qqq(\"\x1B]0;pwned\x07\x7F\xE9\");");
    std::string out;
    EXPECT_EQ(RunTool("tokens t.qvx", &out), 0);
    EXPECT_EQ(out, "1\tqqq\n"
                   "8\t(\n"
                   "4\t\\x1B]0;pwned\\x07\\x7F\xE9\n"
                   "9\t)\n"
                   "18\t;\n");
    EXPECT_EQ(RunTool("cat t.qvx", &out), 0);
    // cat reproduces the file byte for byte, so the escaping belongs to tokens alone.
    EXPECT_EQ(out, dir.read("t.qvx"));
}

TEST(TokensCommand, FailsOnUnreadableOrRefusedFiles) {
    TempDir dir(true);
    std::string out;
    EXPECT_EQ(RunTool("tokens missing.qvx 2>/dev/null", &out), 1);
    EXPECT_EQ(RunTool("tokens . 2>/dev/null", &out), 1);

    std::string text;
    // Words w0 through w65536 give 65537 distinct tokens. The run must fail with a "distinct
    // tokens" message and leave standard output empty, with no partial listing.
    for (int i = 0; i <= 65536; ++i)
        text += test_support::Numbered("w", i, "\n");
    dir.write("big.qvx", text); // 65537 distinct words and the line break
    EXPECT_EQ(RunTool("tokens big.qvx 2>err.txt", &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(dir.read("err.txt").find("distinct tokens"), std::string::npos);
}
