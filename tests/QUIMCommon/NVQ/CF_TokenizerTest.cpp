/*
 * Checks the tokenizer, which turns script text into a sequence of token ids. Each id names a
 * distinct (type, text) pair in a process-wide token table, and the keyword and symbol registry
 * stands behind it. Keywords stay registered for the whole process, so the tests register the
 * standard keywords first and check keyword types relative to what they get back. Only the first
 * Tokenize after a reset fills the table, so every run resets beforehand. Limits, lookups past the
 * end, and removal of line breaks and comments are covered too.
 */
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "tests/support/Numbered.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace NVQ;

namespace {

using Token = std::pair<uint16_t, std::string>;

// Keyword types are handed out in registration order, once per process. The game's own keywords go first,
// so that a test's keywords never take a type that a fresh process (the game, dravo-tool) gives to one of
// them, whatever test runs first.
void GameKeywordsFirst() {
    RegisterAllKeywords();
}

// Resets before each run, then maps the ids back to (type, text) pairs so the expectations do not
// depend on how ids are numbered. The compound flag switches the joining of a number, "::" and an
// identifier into one identifier token.
std::vector<Token> Tokens(const std::string& text, bool compound = true) {
    ResetTokenizerForTests();
    TokenSequence ids;
    CF_Tokenizer(compound).Tokenize(text, ids);
    std::vector<Token> out;
    for (TokenId id : ids)
        out.emplace_back(TokenTable::TypeOf(id), TokenTable::TextOf(id));
    return out;
}

// One table row: a name for the failure message, the input, the expected pairs, and the compound
// setting, which defaults to on.
struct TokenCase {
    const char* name;
    std::string text;
    std::vector<Token> expected;
    bool compound = true;
};

} // namespace

TEST(CF_Tokenizer, TokenCases) {
    GameKeywordsFirst();
    CF_Tokenizer registrar(true);
    // The returned type depends on what earlier tests registered, so the rows use this value
    // instead of a fixed number.
    const uint16_t farbe = registrar.AddKeyword(CF_TokenInfo("Farbton"));
    // Several points still make one float. A string cut by a line break yields the text read so
    // far as another token type, and a later quote opens a new string that runs to the end. Blanks
    // may stand inside a compound id but a line break may not, and its last part must be an
    // identifier, not a keyword or a number. The NUL row passes its length 31 so that the embedded
    // NUL bytes stay in the input.
    const std::vector<TokenCase> cases = {
        {"member access", "a.b", {{1, "a"}, {15, "."}, {1, "b"}}},
        {"float", "3.5", {{3, "3.5"}}},
        {"leading point", ".5", {{15, "."}, {2, "5"}}},
        {"negative number is two tokens", "-3", {{17, "-"}, {2, "3"}}},
        {"several points make one float", "1.2.3", {{3, "1.2.3"}}},
        {"trailing point", "7.", {{3, "7."}}},
        {"digits then letters", "1abc", {{2, "1"}, {1, "abc"}}},
        {"umlaut identifier",
         "Gr\xF6\xDF"
         "e1 \xC4\xD6\xDC\xE4\xFC_x",
         {{1, "Gr\xF6\xDF"
              "e1"},
          {1, "\xC4\xD6\xDC\xE4\xFC_x"}}},
        {"other high byte", "\xE9", {{5, "\xE9"}}},
        {"blanks and tabs", " \t a \t", {{1, "a"}}},
        {"escaped quote", "\"a\\\"b\"", {{4, "a\"b"}}},
        {"escapes", "\"\\n\\r\\t\\\\\\q\"", {{4, "\n\r\t\\q"}}},
        {"empty string", "\"\"", {{4, ""}}},
        {"string keeps keyword text", "\"Farbton\"", {{4, "Farbton"}}},
        {"string at end of text", "\"abc", {{4, "abc"}}},
        {"string broken by CR LF", "\"abc\r\ndef\"", {{5, "abc"}, {6, "\n"}, {1, "def"}, {4, ""}}},
        {"string broken by LF", "\"abc\ndef", {{5, "abc"}, {1, "def"}}},
        {"string broken by CR", "\"abc\rdef", {{5, "abc"}, {1, "def"}}},
        {"line comment then CR LF", "// c\r\nx", {{7, "// c"}, {6, "\n"}, {1, "x"}}},
        {"line comment at end", "x // c", {{1, "x"}, {7, "// c"}}},
        {"block comment then word", "/* c */word", {{7, "/* c */"}, {1, "word"}}},
        {"block comment over lines", "/* a\r\nb */", {{7, "/* a\r\nb */"}}},
        {"shortest block comment", "/*/x", {{7, "/*/"}, {1, "x"}}},
        {"unclosed block comment", "a /* open", {{1, "a"}, {7, "/* open"}}},
        {"slash symbol", "a/b", {{1, "a"}, {21, "/"}, {1, "b"}}},
        {"line breaks",
         "a\rb\nc\r\nd\n\r",
         {{1, "a"}, {6, "\n"}, {1, "b"}, {6, "\n"}, {1, "c"}, {6, "\n"}, {1, "d"}, {6, "\n"}, {6, "\n"}}},
        {"dollar", "$", {{5, "$"}}},
        {"symbols", "()[]{}:.+-;,*/|#=<>!", {{8, "("},  {9, ")"},  {10, "["}, {11, "]"}, {12, "{"},
                                             {13, "}"}, {14, ":"}, {15, "."}, {16, "+"}, {17, "-"},
                                             {18, ";"}, {19, ","}, {20, "*"}, {21, "/"}, {22, "|"},
                                             {23, "#"}, {24, "="}, {25, "<"}, {26, ">"}, {27, "!"}}},
        {"keyword", "Farbton Farbtone", {{farbe, "Farbton"}, {1, "Farbtone"}}},
        {"keywords are case-sensitive", "farbe", {{1, "farbe"}}},
        {"compound id", "12::Start", {{1, "12::Start"}}},
        {"compound id with blanks", "12 :: Start 3: :x", {{1, "12::Start"}, {1, "3::x"}}},
        {"compound id off", "12::Start", {{2, "12"}, {14, ":"}, {14, ":"}, {1, "Start"}}, false},
        {"compound id needs an identifier",
         "12::Farbton 1::2",
         {{2, "12"}, {14, ":"}, {14, ":"}, {farbe, "Farbton"}, {2, "1"}, {14, ":"}, {14, ":"}, {2, "2"}}},
        {"nothing may stand between", "1:\n:a", {{2, "1"}, {14, ":"}, {6, "\n"}, {14, ":"}, {1, "a"}}},
        {"incomplete pattern at the end", "x 12::", {{1, "x"}, {2, "12"}, {14, ":"}, {14, ":"}}},
        // A token's text ends at its first NUL byte.
        {"NUL bytes cut texts",
         std::string("\"a\0b\" \"c\0\\n\" // d\0e\n/* f\0 */ \0x", 31),
         {{4, "a"}, {4, "c"}, {7, "// d"}, {6, "\n"}, {7, "/* f"}, {5, ""}, {1, "x"}}},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(Tokens(c.text, c.compound), c.expected) << c.name;
    }
}

TEST(CF_Tokenizer, BrokenStringIsReportedToTheTokenLog) {
    std::string log;
    // The capture is switched off again before log goes out of scope.
    g_TokenLog.SetCapture(&log);
    Tokens("\"abc\r\n");
    g_TokenLog.SetCapture(nullptr);
    EXPECT_NE(log.find("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n\"abc...\n"),
              std::string::npos)
        << log;
}

TEST(CF_Tokenizer, KeywordTypesAndColours) {
    GameKeywordsFirst();
    CF_Tokenizer tokenizer(false);
    // New texts take the next keyword types in turn; a known text keeps its type. (In a fresh process the
    // first keyword gets TT_FIRST_KEYWORD; other tests may have registered keywords before this one.)
    const uint16_t first = tokenizer.AddKeyword(CF_TokenInfo("TestSichtbar", 30, 0, 0));
    EXPECT_GE(first, TT_FIRST_KEYWORD);
    EXPECT_EQ(tokenizer.AddKeyword(CF_TokenInfo("TestFarbe")), first + 1);
    // Colours of repeated registrations are averaged over the count. Here (30,0,0), (0,60,0) and
    // (0,0,90) over a count of 3 give red 10, green 20 and blue 30.
    EXPECT_EQ(tokenizer.AddKeyword(CF_TokenInfo("TestSichtbar", 0, 60, 0)), first);
    EXPECT_EQ(tokenizer.AddKeyword(CF_TokenInfo("TestSichtbar", 0, 0, 90)), first);
    const CF_TokenInfo* info = CF_Tokenizer::FindKeyword("TestSichtbar");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 3u);
    EXPECT_FLOAT_EQ(info->red, 10);
    EXPECT_FLOAT_EQ(info->green, 20);
    EXPECT_FLOAT_EQ(info->blue, 30);
    // A symbol gets its own type and does not move the counter; registering a symbol again counts it up.
    EXPECT_EQ(tokenizer.AddSymbol(99, CF_TokenInfo("@@")), 99);
    EXPECT_EQ(tokenizer.AddKeyword(CF_TokenInfo("TestNeu")), first + 2);
    // Constructing another tokenizer registers the symbols again, which raises the count of "(" by
    // one while its type stays 8.
    const uint32_t parenthesis = CF_Tokenizer::FindKeyword("(")->count;
    CF_Tokenizer another(true);
    EXPECT_EQ(CF_Tokenizer::FindKeyword("(")->type, 8);
    EXPECT_EQ(CF_Tokenizer::FindKeyword("(")->count, parenthesis + 1);
    EXPECT_EQ(CF_Tokenizer::FindKeyword("nix"), nullptr);
}

// Keywords registered here stay registered for the rest of the process: the texts are ones no other test
// tokenises.
TEST(CF_Tokenizer, SymbolTrieTakesTheLongestWalkWithoutFallback) {
    GameKeywordsFirst();
    CF_Tokenizer tokenizer(true);
    uint16_t arrow = tokenizer.AddKeyword(CF_TokenInfo("<~"));
    tokenizer.AddKeyword(CF_TokenInfo("=~~="));
    // The walk takes "<~" as one keyword, while "<>" is no keyword and splits into two symbols.
    EXPECT_EQ(Tokens("a<~b<>"), (std::vector<Token>{{1, "a"}, {arrow, "<~"}, {1, "b"}, {25, "<"}, {26, ">"}}));
    // "=~" is a path in the trie but no keyword: the token is the "=" alone, as a stray character.
    EXPECT_EQ(Tokens("=~x"), (std::vector<Token>{{5, "="}, {5, "~"}, {1, "x"}}));
}

TEST(CF_Tokenizer, IdsFollowEntryOrderAndShareEqualTokens) {
    GameKeywordsFirst();
    CF_Tokenizer tokenizer(true);
    uint16_t kw = tokenizer.AddKeyword(CF_TokenInfo("bq"));
    ResetTokenizerForTests();
    TokenSequence ids;
    // Ids number the distinct pairs in their sorted order rather than by first appearance. So the
    // leading keyword bq gets 4, the string "bq" gets 3 and B gets 0.
    tokenizer.Tokenize("bq ab a \"bq\" bq B \xE4 a", ids);
    // Distinct pairs in order: ("B",1) ("a",1) ("ab",1) ("bq",4) ("bq",kw) ("\xE4",1): bytes compare
    // unsigned, a prefix is smaller, equal texts by type.
    ASSERT_EQ(TokenTable::Size(), 6u);
    EXPECT_EQ(ids, (TokenSequence{4, 2, 1, 3, 4, 0, 5, 1}));
    EXPECT_STREQ(TokenTable::TextOf(3), "bq");
    EXPECT_EQ(TokenTable::TypeOf(3), TT_STRING);
    EXPECT_EQ(TokenTable::TypeOf(4), kw);
    EXPECT_STREQ(TokenTable::TextOf(5), "\xE4");
}

TEST(CF_Tokenizer, SecondTokenizeDoesNothing) {
    ResetTokenizerForTests();
    CF_Tokenizer tokenizer(true);
    TokenSequence ids = {7};
    // Tokenize appends to the sequence it is given, so the existing 7 stays in front of ids 0, 1
    // and 2.
    tokenizer.Tokenize("a b c", ids);
    EXPECT_EQ(ids, (TokenSequence{7, 0, 1, 2}));
    TokenSequence again = {9};
    // After the first Tokenize since the reset, a further call from any tokenizer leaves the
    // output as it was and adds nothing to the table.
    CF_Tokenizer(true).Tokenize("x y", again);
    EXPECT_EQ(again, TokenSequence{9});
    EXPECT_TRUE(tokenizer.TokenizeToSequence("z").empty());
    ASSERT_EQ(TokenTable::Size(), 3u);
    EXPECT_STREQ(TokenTable::TextOf(2), "c");
}

TEST(CF_Tokenizer, LookupPastTheEndGivesTheDefaultEntry) {
    ResetTokenizerForTests();
    TokenSequence ids;
    CF_Tokenizer(true).Tokenize("a b c d e f g h i j", ids);
    ASSERT_EQ(TokenTable::Size(), 10u);
    // Every id from the table size 10 up to 65535 resolves to one shared default entry, with type
    // TT_NONE and empty text.
    for (TokenId id : {TokenId(10), TokenId(65535)}) {
        EXPECT_EQ(TokenTable::TypeOf(id), TT_NONE);
        EXPECT_STREQ(TokenTable::TextOf(id), "");
    }
    EXPECT_EQ(&TokenTable::Lookup(10), &TokenTable::Lookup(65535));
    // An emptied table keeps neither texts nor types of the ids it had.
    TokenTable::Clear();
    EXPECT_EQ(TokenTable::TypeOf(0), TT_NONE);
    EXPECT_STREQ(TokenTable::TextOf(0), "");
}

TEST(CF_Tokenizer, RefusesMoreDistinctTokensThanIdsCanName) {
    std::string text;
    // The loop gives 65536 distinct identifiers, the last being w65535 as the check below
    // confirms. That is one for each value a 16-bit id can take.
    for (int i = 0; i < 65536; ++i)
        text += test_support::Numbered("w", i, " ");
    // Exactly 65536 distinct tokens fit.
    ResetTokenizerForTests();
    TokenSequence ids;
    EXPECT_TRUE(CF_Tokenizer(true).Tokenize(text, ids));
    EXPECT_EQ(ids.size(), 65536u);
    EXPECT_EQ(TokenTable::Size(), 65536u);
    EXPECT_STREQ(TokenTable::TextOf(ids.back()), "w65535");

    ResetTokenizerForTests();
    TokenSequence refused = {1, 2};
    testing::internal::CaptureStderr();
    // One more distinct word makes the whole run fail. The given sequence stays {1, 2}, the table
    // is left empty, and a message goes to stderr.
    EXPECT_FALSE(CF_Tokenizer(true).Tokenize(text + "w65536", refused));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, (TokenSequence{1, 2}));
    EXPECT_EQ(TokenTable::Size(), 0u);
    EXPECT_NE(err.find("more than the 65536 distinct tokens"), std::string::npos) << err;
}

TEST(CF_Tokenizer, RemoveLineBreaksAndComments) {
    ResetTokenizerForTests();
    CF_Tokenizer tokenizer(true);
    TokenSequence ids;
    tokenizer.Tokenize("a // x\r\nb /* y */ c\n/* z */\nd //", ids);
    auto texts = [](const TokenSequence& seq) {
        std::string s;
        for (TokenId id : seq)
            s += std::string(TokenTable::TextOf(id)) + "|";
        return s;
    };
    TokenSequence noBreaks = ids;
    // Only the line-break tokens go; every comment stays.
    tokenizer.RemoveLineBreaks(noBreaks);
    EXPECT_EQ(texts(noBreaks), "a|// x|b|/* y */|c|/* z */|d|//|");
    TokenSequence noComments = ids;
    tokenizer.RemoveComments(noComments);
    EXPECT_EQ(texts(noComments), "a|b|c|\n|d|");
}
