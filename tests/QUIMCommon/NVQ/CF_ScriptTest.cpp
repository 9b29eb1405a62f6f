#include "QUIMCommon/NVQ/CF_Script.h"

#include "QUIMCommon/NVQ/CF_ScriptOwner.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// The scripts of a text read by a script owner, and what the log received.
struct Owned {
    CF_ScriptOwner owner;
    std::string log;
};

void ReadOwner(Owned& owned, const std::string& text) {
    const TokenSequence tokens = TokenizeStatement(text);
    g_ObjectLog.SetCapture(&owned.log);
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    owned.owner.ExtractAll(tokens, &pos, &end, nullptr);
    g_ObjectLog.SetCapture(nullptr);
}

std::string PrintedScript(CF_NamedObject& object, int indent) {
    std::ostringstream os;
    object.Print(os, indent);
    return os.str();
}

TEST(CF_Script, WriteBackSpacing) {
    struct Case {
        const char* body;
        const char* written; // at indent 1
    };
    const Case cases[] = {
        // The leading line break makes no empty first line; tokens are written without separators.
        {"\r\n  a = b ;\r\n}", "  Script 1::S()\n  {\n    a=b;\n  }\n\n"},
        // A blank after goto, global and the class token Identifier only.
        {"\r\ngoto Label;\r\nglobal g;\r\nIdentifier i;\r\n}",
         "  Script 1::S()\n  {\n    goto Label;\n    global g;\n    Identifier i;\n  }\n\n"},
        // String constants get their quotes and escapes back.
        {"\r\nLog(\"a\\\"b\\\\c\\n\\r\\td\");\r\n}",
         "  Script 1::S()\n  {\n    Log(\"a\\\"b\\\\c\\n\\r\\td\");\n  }\n\n"},
        // The line after a comment is not indented; empty lines stay empty.
        {"\r\nx=1; // note\r\ny=2;\r\n\r\nz=3;\r\n}",
         "  Script 1::S()\n  {\n    x=1;// note\ny=2;\n\n    z=3;\n  }\n\n"},
        // Compound ids, numbers and other symbols as their texts.
        {" 12::Start.Farbe=1.5,-3;}", "  Script 1::S()\n  {\n    12::Start.Farbe=1.5,-3;  }\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Owned owned;
        ReadOwner(owned, std::string("Script 1::S()\r\n{") + c.body);
        ASSERT_EQ(owned.owner.GetScripts().count("1::S"), 1u) << owned.log;
        EXPECT_EQ(owned.log, "");
        EXPECT_EQ(PrintedScript(owned.owner.GetScripts().at("1::S"), 1), c.written);
    }
}

TEST(CF_Script, ExtractTakesTheWholeRangeAndCopiesKeepTheTokens) {
    const TokenSequence tokens = TokenizeStatement("a = b ; c");
    CF_Script script;
    script.SetTokens({1, 2, 3});
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    EXPECT_EQ(script.Extract(tokens, &pos, &end, nullptr), end);
    EXPECT_EQ(script.GetTokens(), tokens);

    script.SetName("1::S");
    std::unique_ptr<CF_Script> clone(script.Clone());
    EXPECT_EQ(clone->GetName(), "1::S");
    EXPECT_EQ(clone->GetTokens(), tokens);

    CF_Script other;
    other.SetName("2::T");
    other.AssignFrom(script);
    EXPECT_EQ(other.GetName(), "2::T");
    EXPECT_EQ(other.GetTokens(), tokens);

    EXPECT_FALSE(script.RenameReferences("1::S", "x"));
    EXPECT_FALSE(script.IsNameUsed("a"));
    script.Reset();
    EXPECT_TRUE(script.GetTokens().empty());
    EXPECT_EQ(script.GetName(), "");
}

} // namespace
