/*
 * Finds the block after a position with a linear scan for the opening type and a depth counter for
 * nesting.
 */
#include "QUIMCommon/NVQ/TokenRange.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

TokenRange TokenRange::FindStatement(TokenPtr begin, TokenPtr end) {
    return FindBracketed(begin, end, TT_LBRACE, TT_RBRACE);
}

TokenRange TokenRange::FindBracketed(TokenPtr begin, TokenPtr end, uint16_t openType, uint16_t closeType) {
    TokenPtr p = begin;
    while (p < end && TokenTable::TypeOf(*p) != openType)
        ++p;
    if (p >= end) return {end, end};
    TokenPtr inside = p + 1;
    int32_t depth = 1;
    for (TokenPtr q = inside; q < end; ++q) {
        uint16_t type = TokenTable::TypeOf(*q);
        if (type == openType)
            ++depth;
        else if (type == closeType)
            --depth;
        // For { a { b } } c, depth runs 1, 2, 1, 0 and the range is a { b }, ending before the
        // second }. A closer met at depth 1 ends the range at once.
        if (depth < 1) return {inside, q};
    }
    return {inside, end};
}

} // namespace NVQ
