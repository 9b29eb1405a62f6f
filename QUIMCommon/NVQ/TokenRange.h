#pragma once
// A range of a token sequence, and the searches for the block that follows a position.
#include "QUIMCommon/NVQ/TokenTypes.h"

namespace NVQ {

struct TokenRange {
    TokenPtr begin = nullptr;
    TokenPtr end = nullptr;

    bool Empty() const { return begin == end; }

    // The inside of the first "{" ... "}" block from begin: from the token after the "{" to its matching "}"
    // (exclusive; nesting counted), or to end when none matches. No "{" at all, or "{" as the last token:
    // the empty range (end, end).
    static TokenRange FindStatement(TokenPtr begin, TokenPtr end);
    // The same with any pair of token types.
    static TokenRange FindBracketed(TokenPtr begin, TokenPtr end, uint16_t openType, uint16_t closeType);
};

} // namespace NVQ
