// The tokenizer over any text, with every keyword registered as the project loader does.
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "fuzz/FuzzSupport.h"

using namespace NVQ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterAllKeywords(), true);
    (void)registered;
    ResetTokenizerForTests();
    CF_Tokenizer tokenizer(true);
    TokenSequence tokens = tokenizer.TokenizeToSequence(fuzz::AsText(data, size));
    tokenizer.RemoveComments(tokens);
    tokenizer.RemoveLineBreaks(tokens);
    return 0;
}
