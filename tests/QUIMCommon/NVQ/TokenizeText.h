#pragma once
// Tokenises a project text from a fresh tokenizer state, with the keywords registered so far.
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <string>

namespace NVQ::test {

inline TokenSequence TokenizeText(const std::string& text) {
    ResetTokenizerForTests();
    return CF_Tokenizer(true).TokenizeToSequence(text);
}

} // namespace NVQ::test
