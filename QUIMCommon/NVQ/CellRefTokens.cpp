#include "QUIMCommon/NVQ/CellRefTokens.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

namespace {

// An optionally signed integer token at p; p moves past it.
bool ReadSignedInteger(TokenPtr& p, TokenPtr end, int32_t& value) {
    int32_t sign = 1;
    if (p == end) return false;
    const uint16_t type = TokenTable::TypeOf(*p);
    if (type == TT_PLUS || type == TT_MINUS) {
        sign = type == TT_MINUS ? -1 : 1;
        ++p;
    }
    if (p == end || TokenTable::TypeOf(*p) != TT_INTEGER) return false;
    value = TokenTable::Lookup(*p).GetLong() * sign;
    ++p;
    return true;
}

} // namespace

bool ParseCellRefTokens(CellAddress& out, TokenPtr* pos, TokenPtr end) {
    out = CellAddress();
    TokenPtr p = *pos;
    int32_t numbers[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || TokenTable::TypeOf(*p) != TT_COLON) return false;
            ++p;
        }
        if (!ReadSignedInteger(p, end, numbers[i])) return false;
    }
    out = CellAddress(static_cast<uint32_t>(numbers[0]), static_cast<uint32_t>(numbers[1]),
                      static_cast<uint32_t>(numbers[2]));
    *pos = p;
    return true;
}

} // namespace NVQ
