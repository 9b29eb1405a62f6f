// Messages quoting a file's bytes: only printable ASCII reaches the terminal, the rest as \xNN.
#include "platform/PrintableText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(PrintableText, ControlBytesAndHighBytesBecomeHexEscapes) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Scenarios\\Oval\\V1\\Oval.qad", "Scenarios\\Oval\\V1\\Oval.qad"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"}, // a colour escape sequence
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},     // a window title set by a crafted file
        {std::string("a\0b", 3), "a\\x00b"},            // a zero byte does not end the text
        {"tab\tline\r\nend\x7f", "tab\\x09line\\x0D\\x0Aend\\x7F"},
        {"\x9b"
         "2J caf\xc3\xa9",
         "\\x9B2J caf\\xC3\\xA9"}, // C1 control and UTF-8 bytes alike
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableText(c.text), c.shown) << c.shown;
}

TEST(PrintableText, WriteMessageKeepsOnlyItsOwnLineEnd) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    WriteMessage(file, "tool: %s: %s\n", "x\x1b[2J.qvx", "line\nbreak");
    WriteMessage(file, "no line end %d", 7);
    std::rewind(file);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, n), "tool: x\\x1B[2J.qvx: line\\x0Abreak\nno line end 7");
}
