/*
 * Table test for the integer property. A sign may be a separate token, and magnitudes past 32 bits
 * are clamped to 2147483647 or its negation. A decimal, a non-number after a sign or a string
 * leaves 0 with the INTEGER error.
 */
#include "QUIMCommon/NVQ/CF_Int.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Int, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( 5 ) ;", "5", "", -1},
        {"( - 12 ) ;", "-12", "", -1},
        {"( + 12 ) ;", "12", "", -1},
        {"( 99999999999 ) ;", "2147483647", "", -1},
        {"( - 99999999999 ) ;", "-2147483647", "", -1},
        {"( 1.5 ) ;", "0", "CF_Int::ExtractValue|INTEGER", -1},
        {"( - x ) ;", "0", "CF_Int::ExtractValue|INTEGER", -1},
        {"( \"5\" ) ;", "0", "CF_Int::ExtractValue|INTEGER", -1},
    };
    CheckPropertyTable<CF_Int>(cases, std::size(cases));
}

} // namespace
