/*
 * Reads a three-number cell address from a token range: each number goes through
 * ExtractSignedNumber, a colon token must stand between numbers, and *pos moves only once all five
 * parts have matched.
 */
#include "QUIMCommon/NVQ/CellRefTokens.h"

#include "QUIMCommon/NVQ/ExtractSignedNumber.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

bool ParseCellRefTokens(CellAddress& out, TokenPtr* pos, TokenPtr end) {
    out = CellAddress();
    TokenPtr p = *pos;
    int32_t numbers[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || TokenTable::TypeOf(*p) != TT_COLON) return false;
            ++p;
        }
        if (!ExtractSignedNumber(numbers[i], &p, end)) return false;
    }
    // Negative numbers keep their bits through the unsigned cast, so -1 is stored as 4294967295.
    out = CellAddress(static_cast<uint32_t>(numbers[0]), static_cast<uint32_t>(numbers[1]),
                      static_cast<uint32_t>(numbers[2]));
    *pos = p;
    return true;
}

} // namespace NVQ
