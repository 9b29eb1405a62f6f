#include "tools/common/ToolArgs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every kind of option a command declares, parsed from a fresh parser per case.
struct Parsed {
    bool on = false;
    int32_t n = -1;
    uint32_t big = 0;
    std::string name, once, mode;
    std::vector<std::string> added;
    float pair[2] = {0.0f, 0.0f};
    std::vector<std::string> placed; // the words --place took
    std::vector<std::string> positional;
    std::string error;
    bool ok = false;
};

Parsed Parse(const std::vector<std::string>& args) {
    Parsed p;
    ToolArgs parser;
    parser.Flag("--on", &p.on)
        .Int("--n", 0, 10, &p.n)
        .Int("--big", 0, 0xFFFFFFFFll, &p.big)
        .Text("--name", &p.name)
        .Texts("--add", &p.added)
        .Text("--once", &p.once)
        .Once()
        .Floats("--pair", 2, p.pair)
        .Choice("--mode", {"a", "b"}, &p.mode)
        // A name, then an optional "x" and an optional number after it.
        .Custom("--place", [&p](ToolArgValues& values) {
            std::string word;
            if (!values.Next(&word)) return false;
            p.placed.push_back(word);
            if (const std::string* next = values.Peek(); next && *next == "x") {
                values.Next(&word);
                p.placed.push_back(word);
                float f = 0.0f;
                if (const std::string* number = values.Peek(); number && ParseToolFloat(*number, &f)) {
                    values.Next(&word);
                    p.placed.push_back(word);
                }
            }
            return true;
        });
    p.ok = parser.Parse(args);
    p.error = parser.Error();
    p.positional = parser.Positional();
    return p;
}

using Words = std::vector<std::string>;

TEST(ToolArgs, RefusesWhatACommandDoesNotTake) {
    struct Case {
        Words args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"a", "--on", "--bogus", "b"}, "unknown option --bogus"},
        {{"--help"}, "unknown option --help"}, // the registry answers --help before a command parses
        // A value missing at the end, before another option or before the end of the options.
        {{"--n"}, "missing value after --n"},
        {{"--name", "--on"}, "missing value after --name"},
        {{"--name", "--"}, "missing value after --name"},
        {{"--pair", "1"}, "missing value after --pair"},
        {{"--place"}, "missing value after --place"},
        // Numbers out of range or not numbers at all.
        {{"--n", "11"}, "bad value for --n: \"11\" (a whole number from 0 to 10)"},
        {{"--n", "-1"}, "bad value for --n: \"-1\" (a whole number from 0 to 10)"},
        {{"--n", "3x"}, "bad value for --n: \"3x\""},
        {{"--n", ""}, "bad value for --n: \"\""},
        {{"--big", "4294967296"}, "bad value for --big"},
        {{"--big", "99999999999999999999"}, "bad value for --big"},
        {{"--pair", "1", "nan"}, "bad value for --pair: \"1\" \"nan\" (2 numbers)"},
        {{"--pair", "1", "1e99"}, "bad value for --pair"},
        {{"--mode", "c"}, "bad value for --mode: \"c\" (a|b)"},
        // An option that may be given once.
        {{"--once", "a", "--once", "b"}, "--once given twice"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error; // the message starts so
    }
}

TEST(ToolArgs, TakesOptionsAnywhereAndKeepsTheOtherWordsInOrder) {
    Parsed p = Parse({"one", "--on", "-5", "--n", "0", "-", "--big", "4294967295", "--mode", "b", "two"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.positional, (Words{"one", "-5", "-", "two"})); // a single dash is no option
    EXPECT_TRUE(p.on);
    EXPECT_EQ(p.n, 0);
    EXPECT_EQ(p.big, 0xFFFFFFFFu);
    EXPECT_EQ(p.mode, "b");

    // Given again, an option takes its value again: the last wins, a list collects them.
    p = Parse({"--n", "3", "--n", "10", "--add", "x", "--add", "y", "--name", "a", "--name", "b"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.n, 10);
    EXPECT_EQ(p.added, (Words{"x", "y"}));
    EXPECT_EQ(p.name, "b");

    // "--" ends the options: what follows is taken as it stands.
    p = Parse({"--on", "--", "--n", "--bogus", "--"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.positional, (Words{"--n", "--bogus", "--"}));
    EXPECT_EQ(p.n, -1);

    // Several values, and an option that reads a varying number of them.
    p = Parse(
        {"--pair", "-1.5", "2", "--place", "a", "x", "7", "w", "--place", "b", "x", "y", "--place", "c"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FLOAT_EQ(p.pair[0], -1.5f);
    EXPECT_FLOAT_EQ(p.pair[1], 2.0f);
    EXPECT_EQ(p.placed, (Words{"a", "x", "7", "b", "x", "c"}));
    EXPECT_EQ(p.positional, (Words{"w", "y"}));

    // A parser is used again with nothing left over from before.
    ToolArgs parser;
    bool on = false;
    parser.Flag("--on", &on);
    EXPECT_FALSE(parser.Parse({"--off"}));
    EXPECT_TRUE(parser.Parse({"a", "--on"}));
    EXPECT_EQ(parser.Error(), "");
    EXPECT_EQ(parser.Positional(), (Words{"a"}));
}

} // namespace
