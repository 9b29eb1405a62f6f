#pragma once
// A cell address written in a token range: three optionally signed integers separated by ":" tokens.
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/TokenTypes.h"

namespace NVQ {

// Sets out to (-1, -1, -1), then reads sign, integer, ":", sign, integer, ":", sign, integer from *pos. On
// success stores the three numbers and moves *pos past the third; otherwise returns false and leaves *pos.
bool ParseCellRefTokens(CellAddress& out, TokenPtr* pos, TokenPtr end);

} // namespace NVQ
