#pragma once
// The faults that leave a project text unusable, found in its token sequence before the project is built
// from it: a block whose "{" is never closed (a text cut short), a "}" that closes no block, and a string
// constant broken by a line break. The parser itself takes such a text as far as it goes and would leave a
// project without its dialogs.
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <cstdint>
#include <string>

namespace NVQ {

struct ProjectTextFault {
    uint32_t line = 0;   // of the text, from 1; 0 when there is no fault
    std::string message; // what is wrong there
};

// The first fault of the tokenised text (the sequence as the tokenizer made it, line breaks and comments
// still in it); line 0 when it has none.
ProjectTextFault FindProjectTextFault(const TokenSequence& tokens);

// Line n (from 1) of a text, without its line break, split at "\r\n", "\r" and "\n" as the tokenizer
// splits it; "" past the end.
std::string TextLine(const std::string& text, uint32_t line);

} // namespace NVQ
