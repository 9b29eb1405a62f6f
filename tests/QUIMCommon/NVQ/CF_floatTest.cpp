/*
 * Checks that a float property reads an optionally signed integer or float and writes large values
 * in exponent form, so 1234567.0 becomes 1.23457e+06. Any other token, or a sign followed by a
 * comma, is reported and leaves 0.
 */
#include "QUIMCommon/NVQ/CF_float.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_float, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( 3 ) ;", "3", "", -1},
        {"( - 0.25 ) ;", "-0.25", "", -1},
        {"( + 848.5 ) ;", "848.5", "", -1},
        {"( 1234567.0 ) ;", "1.23457e+06", "", -1},
        {"( abc ) ;", "0", "CF_float::ExtractValue|FLOAT oder INT", -1},
        {"( - , ) ;", "0", "CF_float::ExtractValue|FLOAT oder INT", -1},
    };
    CheckPropertyTable<CF_float>(cases, std::size(cases));
}

} // namespace
