#include "QUIMCommon/NVQ/CF_ParsableObject.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "platform/DebugHostSink.h"
#include "tests/QUIMCommon/NVQ/TokenizeText.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

using namespace NVQ;

namespace {

// Captures the object log and the log window for one test.
struct Capture {
    Capture() {
        g_ObjectLog.SetCapture(&log);
        SetDebugHostSink("#32770", "DebugHost", [this](const DebugHostMessage& m) { window.push_back(m); });
    }
    ~Capture() {
        g_ObjectLog.SetCapture(nullptr);
        ClearDebugHostSink();
    }
    std::string log;
    std::vector<DebugHostMessage> window;
};

// Counts the arguments it is asked to parse: steps over every token up to ")".
class WithArguments : public CF_ParsableObject {
public:
    TokenPtr ExtractCommandArguments(const TokenSequence&, TokenPtr* pos, TokenPtr* end) override {
        TokenPtr p = *pos;
        while (p < *end && TokenTable::TypeOf(*p) != TT_RPAREN)
            ++p;
        return p;
    }
};

} // namespace

TEST(CF_ParsableObject, ScriptErrorReport) {
    TokenSequence ids = test::TokenizeText("eins\r\nzwei\r\n  drei vier ; fuenf");
    CF_ParsableObject object;
    Capture capture;
    TokenPtr pos = ids.data() + 5, end = ids.data() + ids.size(); // at "vier"
    EXPECT_FALSE(object.StepOverToken(TT_LPAREN, "(", ids, &pos, &end));
    EXPECT_EQ(pos, end);

    const std::string report = "FEHLER----------[ Kontext: CF_ParsableObject::StepOverToken ]\n" +
                               object.Describe() +
                               "\n"
                               "  meldet einen Scriptfehler in Scriptzeile 3,\n"
                               "  Ursache: '(' erwartet anstelle von 'vier' (Tokentyp: 1)\n"
                               "\n"
                               "  drei vier ; \n"
                               "       ^^^^   \n";
    EXPECT_EQ(capture.log, report);
    ASSERT_EQ(capture.window.size(), 1u);
    EXPECT_EQ(capture.window[0].data, "--luadh:log_style(2,[[" + report + "]])");
    EXPECT_EQ(capture.window[0].wParam, 0u);
}

TEST(CF_ParsableObject, ScriptErrorLineAndMarkers) {
    struct Case {
        const char* text;
        size_t offending;
        int line;
        const char* lines; // the offending line and the marker line
    };
    const Case cases[] = {
        {"x", 0, 1, "  x \n  ^ \n"},
        {"a bb ccc", 1, 1, "  a bb ccc \n    ^^     \n"},
        {"a ; b", 2, 1, "  a ; \n      \n"}, // the line stops after ";"
        {"a\nb\nc", 4, 3, "  c \n  ^ \n"},   // two line breaks before it
        {"a // x\nb", 3, 3, "  b \n  ^ \n"}, // a comment counts as well as its line break
        {"a\nb", 1, 2, "  b \n    \n"},      // the offending line break starts the line after it
        {"\"s t\" 12::Go", 1, 1, "  s t 12::Go \n      ^^^^^^ \n"},
    };
    for (const Case& c : cases) {
        TokenSequence ids = test::TokenizeText(c.text);
        ASSERT_LT(c.offending, ids.size()) << c.text;
        CF_ParsableObject object;
        Capture capture;
        TokenPtr pos = ids.data() + c.offending, end = ids.data() + ids.size();
        EXPECT_EQ(object.ReportScriptError("X", ids, &pos, &end, "Test"), end);
        EXPECT_NE(capture.log.find("Scriptzeile " + std::to_string(c.line) + ",\n"), std::string::npos)
            << c.text;
        const std::string tail = std::string("\n") + c.lines;
        EXPECT_EQ(capture.log.substr(capture.log.size() - std::min(capture.log.size(), tail.size())), tail)
            << c.text << "\n"
            << capture.log;
    }
}

TEST(CF_ParsableObject, ReportAtTheEndDoesNothing) {
    TokenSequence ids = test::TokenizeText("a");
    CF_ParsableObject object;
    Capture capture;
    TokenPtr pos = ids.data() + 1, end = pos;
    EXPECT_EQ(object.ReportScriptError("X", ids, &pos, &end, "Test"), end);
    EXPECT_TRUE(capture.log.empty());
    EXPECT_TRUE(capture.window.empty());
}

TEST(CF_ParsableObject, ExtractStepsOverBreaksAndCommentsAndReportsUnknownTokens) {
    TokenSequence ids = test::TokenizeText("\r\n// c\r\n/* d */\n");
    CF_ParsableObject object;
    Capture capture;
    TokenPtr pos = ids.data(), end = ids.data() + ids.size();
    EXPECT_EQ(object.ExtractAll(ids, &pos, &end, nullptr), end);
    EXPECT_EQ(pos, ids.data()); // ExtractAll does not move the caller's position
    EXPECT_TRUE(capture.log.empty());
    EXPECT_TRUE(capture.window.empty());

    // Unknown tokens are reported one by one and parsing goes on after each; stray characters are logged.
    ids = test::TokenizeText("x $ y");
    pos = ids.data();
    end = ids.data() + ids.size();
    EXPECT_EQ(object.ExtractAll(ids, &pos, &end, nullptr), end);
    EXPECT_EQ(capture.window.size(), 2u);
    EXPECT_NE(capture.log.find(": Tokenerror: '$', type 5\n"), std::string::npos);
    EXPECT_NE(capture.log.find("anstelle von 'y'"), std::string::npos);

    // Without a log window a script error changes nothing outside and the parse goes on.
    ClearDebugHostSink();
    TokenPtr p = ids.data();
    EXPECT_EQ(object.Extract(ids, &p, &end, nullptr), ids.data() + 1);
    EXPECT_EQ(p, end);
}

TEST(CF_ParsableObject, TokenWalkers) {
    TokenSequence ids = test::TokenizeText("k ( x");
    CF_ParsableObject object;
    Capture capture;
    const TokenPtr begin = ids.data(), end = ids.data() + ids.size();
    const std::string unexpected = object.Describe() + ": ParserError: Unexpected end of script!\n";

    TokenPtr pos = begin, e = end;
    EXPECT_TRUE(object.NextToken(ids, &pos, &e));
    EXPECT_TRUE(object.NextToken(ids, &pos, &e));
    EXPECT_FALSE(object.NextToken(ids, &pos, &e)); // reaches the end
    EXPECT_EQ(capture.log, unexpected);
    capture.log.clear();

    pos = begin;
    EXPECT_TRUE(object.AdvanceOverToken(TT_LPAREN, "(", ids, &pos, &e));
    EXPECT_EQ(pos, begin + 2);
    // The expected token is the last of the range: an unexpected end although it matched.
    pos = begin + 1;
    EXPECT_FALSE(object.AdvanceOverToken(TT_IDENTIFIER, "id", ids, &pos, &e));
    EXPECT_EQ(capture.log, unexpected);
    capture.log.clear();
    pos = begin;
    EXPECT_FALSE(object.AdvanceOverToken(TT_SEMICOLON, ";", ids, &pos, &e));
    EXPECT_EQ(pos, end);
    EXPECT_NE(capture.log.find("Kontext: CF_ParsableObject::AdvanceOverToken"), std::string::npos);
    capture.log.clear();

    pos = begin;
    EXPECT_TRUE(object.StepOverToken(TT_IDENTIFIER, "id", ids, &pos, &e));
    EXPECT_EQ(pos, begin + 1);
    pos = end;
    EXPECT_FALSE(object.StepOverToken(TT_IDENTIFIER, "id", ids, &pos, &e));
    EXPECT_EQ(capture.log, unexpected);
    EXPECT_EQ(object.OnUnexpectedEnd(&e), end);
}

TEST(CF_ParsableObject, ExtractCommandBrackets) {
    struct Case {
        const char* text;
        int result; // index of the returned position, -1 for the end of the range
        bool reported;
    };
    const Case cases[] = {
        {"( a b ) ; next", 5, false}, {"( ) ;", -1, false},  // the position after ";" is the end
        {"( ) next", -1, false},                             // no ";": the rest of the range is not parsed
        {"( )", -1, false},           {"x ( ) ;", -1, true}, // no "(": reported
        {"( a", -1, false},                                  // the end before ")": nothing to report there
        {"( a ; )", -1, false},                              // arguments stop only at ")"
    };
    for (const Case& c : cases) {
        TokenSequence ids = test::TokenizeText(c.text);
        WithArguments object;
        Capture capture;
        TokenPtr pos = ids.data(), end = ids.data() + ids.size();
        TokenPtr r = object.ExtractCommandBrackets(ids, &pos, &end);
        EXPECT_EQ(r, c.result < 0 ? end : ids.data() + c.result) << c.text;
        EXPECT_EQ(!capture.window.empty(), c.reported) << c.text;
    }
    // The base parses no arguments, so anything between the brackets is reported.
    TokenSequence ids = test::TokenizeText("( a ) ;");
    CF_ParsableObject object;
    Capture capture;
    TokenPtr pos = ids.data(), end = ids.data() + ids.size();
    EXPECT_EQ(object.ExtractCommandBrackets(ids, &pos, &end), end);
    EXPECT_NE(capture.log.find("Ursache: ')' erwartet anstelle von 'a'"), std::string::npos) << capture.log;
}

TEST(CF_ParsableObject, DescribeAndClassTokens) {
    CF_ParsableObject object;
    EXPECT_TRUE(
        std::regex_match(object.Describe(), std::regex(R"(class NVQ::CF_ParsableObject\([0-9A-F]{16}\))")))
        << object.Describe();
    EXPECT_EQ(object.GetClassName(), "ParsableObject");

    // The keyword table lives as long as the process: only a table that no earlier test filled shows the
    // order in which the list registers its classes.
    const bool freshTable = CF_Tokenizer::FindKeyword("ParsableObject") == nullptr;
    RegisterAllKeywords();
    // The classes of the list take keyword types in list order, each once (in a fresh process the first
    // class gets TT_FIRST_KEYWORD).
    const uint16_t first = CF_ParsableObject::ClassToken();
    EXPECT_GE(first, TT_FIRST_KEYWORD);
    EXPECT_EQ(CF_Tokenizer::FindKeyword("ParsableObject")->type, first);
    if (freshTable) {
        EXPECT_EQ(CF_Tokenizer::FindKeyword("NamedObject")->type, first + 1);
    }
    EXPECT_NE(CF_Tokenizer::FindKeyword("NamedObject")->type, first);
    const uint32_t count = CF_Tokenizer::FindKeyword("ParsableObject")->count;
    RegisterAllKeywords();
    EXPECT_EQ(CF_Tokenizer::FindKeyword("ParsableObject")->count, count);
    EXPECT_FLOAT_EQ(CF_Tokenizer::FindKeyword("ParsableObject")->green, 128);

    uint16_t id = 0;
    // A new keyword gets a type after every class of the list.
    CF_ParsableObject::RegisterKeyword(id, "ParsableTestWord", 0, 0, 255);
    EXPECT_GT(id, CF_Tokenizer::FindKeyword("NamedObject")->type);
    EXPECT_EQ(CF_ParsableObject::GetKeywordToken(CF_TokenInfo("ParsableTestWord")), id);
    // Registered before tokenising, the texts become keywords and class tokens.
    TokenSequence ids = test::TokenizeText("ParsableObject ParsableTestWord");
    EXPECT_EQ(TokenTable::TypeOf(ids[0]), first);
    EXPECT_EQ(TokenTable::TypeOf(ids[1]), id);
}

TEST(CF_ParsableObject, ExtractAllStopsWhenAStatementDoesNotMoveOn) {
    // A faulty Extract that returns its start position must not make the walk loop for ever.
    class Stuck : public CF_ParsableObject {
    public:
        int calls = 0;
        TokenPtr Extract(const TokenSequence&, TokenPtr* pos, TokenPtr*, IContext*) override {
            ++calls;
            return *pos;
        }
    };
    TokenSequence ids = test::TokenizeText("a b");
    Stuck object;
    TokenPtr pos = ids.data(), end = ids.data() + ids.size();
    EXPECT_EQ(object.ExtractAll(ids, &pos, &end, nullptr), end);
    EXPECT_EQ(object.calls, 1);
}
