/*
 * Checks that a string property reads a quoted constant between parentheses and writes it back
 * quoted, with its escapes kept. A bare word or a number in place of the constant is reported and
 * leaves an empty string. A second test writes text holding quotes, line breaks, tabs and
 * backslashes, then parses the written statement back to the same text.
 */
#include "QUIMCommon/NVQ/CF_String.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_String, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( \"abc\" ) ;", "\"abc\"", "", -1},
        {"( \"\" ) ;", "\"\"", "", -1},
        {"( \"Aufl\xF6sung\" ) ;", "\"Aufl\xF6sung\"", "", -1},
        {"( \"a\\\"b\\nc\\td\\\\e\\rf\" ) ;", "\"a\\\"b\\nc\\td\\\\e\\rf\"", "", -1},
        {"( abc ) ;", "\"\"", "CF_String::ExtractValue|string", -1},
        {"( 5 ) ;", "\"\"", "CF_String::ExtractValue|string", -1},
    };
    CheckPropertyTable<CF_String>(cases, std::size(cases));
}

TEST(CF_String, EscapedTextReadsBackUnchanged) {
    const std::string text = "say \"hi\"\nback\\slash\ttab\rcr";
    std::ostringstream os;
    CF_String("N", text).Print(os, 0);
    EXPECT_EQ(os.str(), "N( \"say \\\"hi\\\"\\nback\\\\slash\\ttab\\rcr\" );\n");

    // The written statement, after its keyword, parses back to the same text.
    CF_String back;
    const std::string written = os.str();
    RunProperty(back, written.substr(1));
    EXPECT_EQ(back.value, text);
}

} // namespace
