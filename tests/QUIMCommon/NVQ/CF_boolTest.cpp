/*
 * Checks that a boolean property accepts the words true and false, or an optionally signed integer
 * where any nonzero value means true. Anything else, including an empty range or the float 1.0, is
 * reported as a missing INTEGER and leaves false.
 */
#include "QUIMCommon/NVQ/CF_bool.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_bool, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( true ) ;", "true", "", -1},
        {"( false ) ;", "false", "", -1},
        {"( 0 ) ;", "false", "", -1},
        {"( 7 ) ;", "true", "", -1},
        {"( - 1 ) ;", "true", "", -1},
        {"( + 0 ) ;", "false", "", -1},
        {"( yes ) ;", "false", "CF_bool::ExtractValue|INTEGER", -1},
        {"( ) ;", "false", "CF_bool::ExtractValue|INTEGER", -1},
        {"( 1.0 ) ;", "false", "CF_bool::ExtractValue|INTEGER", -1},
    };
    CheckPropertyTable<CF_bool>(cases, std::size(cases));
}

} // namespace
