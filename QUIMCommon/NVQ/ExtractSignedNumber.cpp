#include "QUIMCommon/NVQ/ExtractSignedNumber.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

bool ExtractSignedNumber(int32_t& out, TokenPtr* pos, TokenPtr end) {
    out = -1;
    if (*pos == end) return false;
    int64_t sign = 1;
    const uint16_t type = TokenTable::TypeOf(**pos);
    if (type == TT_PLUS || type == TT_MINUS) {
        if (type == TT_MINUS) sign = -1;
        ++*pos;
        if (*pos == end) return false;
    }
    if (TokenTable::TypeOf(**pos) != TT_INTEGER) return false;
    // In 64 bits, so that the sign of the smallest number cannot overflow; the words keep 32 bits.
    const int64_t number = sign * TokenTable::Lookup(**pos).GetLong();
    out = static_cast<int32_t>(static_cast<uint32_t>(number));
    ++*pos;
    return true;
}

} // namespace NVQ
