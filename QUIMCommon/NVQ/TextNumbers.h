#pragma once
// The C conversions atol and atof as the front end and the tables use them, without their undefined
// corners: a number too large for 32 bits saturates instead of overflowing.
#include <cstdint>

// Leading blanks, an optional sign and decimal digits; 0 when there are none. Saturates to the int32_t range.
int32_t TextToLong(const char* text);
// The decimal (or exponent) number at the start of the text, as strtod reads it; 0.0 when there is none.
double TextToDouble(const char* text);
// A float truncated toward zero; values outside the int32_t range saturate and NaN gives 0.
int32_t FloatToLong(double value);
