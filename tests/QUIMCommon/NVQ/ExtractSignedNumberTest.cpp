/*
 * Runs ExtractSignedNumber over tokenized texts and checks its result, the value written and how
 * many tokens it advanced.
 */
#include "QUIMCommon/NVQ/ExtractSignedNumber.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <gtest/gtest.h>

using namespace NVQ;

TEST(ExtractSignedNumber, ReadsAnOptionallySignedInteger) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        size_t consumed;
    };
    // consumed counts tokens: "- 12" takes the sign and the number (2), "- x" and "-" fail after
    // taking the sign (1), and "1.5" takes nothing.
    const Case cases[] = {
        {"12", true, 12, 1}, {"- 12", true, -12, 2}, {"+7 x", true, 7, 2},  {"- x", false, -1, 1},
        {"x", false, -1, 0}, {"-", false, -1, 1},    {"1.5", false, -1, 0}, {"", false, -1, 0},
    };
    for (const Case& c : cases) {
        ResetTokenizerForTests();
        const TokenSequence tokens = CF_Tokenizer(true).TokenizeToSequence(c.text);
        TokenPtr pos = tokens.data();
        // Starting at 99 shows that each failing case writes -1 rather than leaving the value
        // alone.
        int32_t value = 99;
        EXPECT_EQ(ExtractSignedNumber(value, &pos, tokens.data() + tokens.size()), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(pos - tokens.data()), c.consumed) << c.text;
    }
}
