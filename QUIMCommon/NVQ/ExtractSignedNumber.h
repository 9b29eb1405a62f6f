#pragma once
// One optionally signed integer of a token range: a "+" or "-" token, then an integer token.
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <cstdint>

namespace NVQ {

// Sets out to -1. At the end of the range: false. Steps over a sign token; an integer token then gives
// out = its number times the sign (wrapping to 32 bits), moves *pos past it and returns true. Otherwise
// false, with *pos behind the sign when there was one.
bool ExtractSignedNumber(int32_t& out, TokenPtr* pos, TokenPtr end);

} // namespace NVQ
