/*
 * Turns text and doubles into numbers with bounded results. TextToLong parses by hand into 64 bits
 * and clamps, TextToDouble leaves the work to strtod, and FloatToLong clamps before casting.
 */
#include "QUIMCommon/NVQ/TextNumbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

int32_t TextToLong(const char* text) {
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate the magnitude, stopping once it is beyond any int32_t.
    int64_t magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        // Once the magnitude passes 2^32, further digits are skipped rather than added. So
        // "99999999999999999999" stays in int64_t and clamps to INT32_MAX, and "-3000000000" gives
        // INT32_MIN.
        if (magnitude <= INT64_C(0x100000000)) magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double TextToDouble(const char* text) {
    if (!text) return 0.0;
    return std::strtod(text, nullptr);
}

int32_t FloatToLong(double value) {
    if (std::isnan(value)) return 0;
    // The range checks come before the cast, so 2147483647.5 returns INT32_MAX and -1e10 returns
    // INT32_MIN.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
