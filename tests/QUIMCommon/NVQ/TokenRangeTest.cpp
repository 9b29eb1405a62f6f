/*
 * Tests how TokenRange finds bracketed spans: FindStatement gives the tokens inside the first
 * brace pair, nesting included, runs to the end when that brace never closes, and gives the empty
 * range at the end when no brace opens. FindBracketed does the same for the bracket types it is
 * given.
 */
#include "QUIMCommon/NVQ/TokenRange.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <gtest/gtest.h>

using namespace NVQ;

namespace {
// Joins each token's text with a trailing blank, so an empty range gives an empty string.
std::string RangeText(TokenRange r) {
    std::string s;
    for (TokenPtr p = r.begin; p < r.end; ++p)
        s += std::string(TokenTable::TextOf(*p)) + " ";
    return s;
}
} // namespace

TEST(TokenRange, FindStatementAndFindBracketed) {
    struct Case {
        const char* text;
        const char* inside; // nullptr: the empty range at the end
    };
    const Case cases[] = {
        {"a { b { c } d } e", "b { c } d "}, {"{ }", ""}, {"x y", nullptr}, {"a {", nullptr},
        {"{ a { b }", "a { b } "},
    };
    for (const Case& c : cases) {
        ResetTokenizerForTests();
        TokenSequence ids = CF_Tokenizer(true).TokenizeToSequence(c.text);
        TokenPtr begin = ids.data(), end = ids.data() + ids.size();
        TokenRange r = TokenRange::FindStatement(begin, end);
        if (!c.inside) {
            EXPECT_EQ(r.begin, end) << c.text;
            EXPECT_EQ(r.end, end) << c.text;
        } else {
            EXPECT_EQ(RangeText(r), c.inside) << c.text;
        }
    }
    ResetTokenizerForTests();
    TokenSequence ids = CF_Tokenizer(true).TokenizeToSequence("f ( a , ( b ) ) ;");
    TokenRange r = TokenRange::FindBracketed(ids.data(), ids.data() + ids.size(), TT_LPAREN, TT_RPAREN);
    EXPECT_EQ(RangeText(r), "a , ( b ) ");
}
