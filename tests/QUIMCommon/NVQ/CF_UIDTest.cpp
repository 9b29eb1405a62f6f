/*
 * Checks a cell-address property that reads three optionally signed integers joined by colons,
 * with or without blanks. When a separator or a number is missing, or a float appears, the
 * property keeps the parts read so far and reports what it expected. A range that simply ends is
 * not reported. Both a default and a reset value equal the default address, which writes as
 * -1:-1:-1.
 */
#include "QUIMCommon/NVQ/CF_UID.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_UID, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( 3 : 1 : 2 ) ;", "3:1:2", "", -1},
        {"( 3:1:2 ) ;", "3:1:2", "", -1},
        {"( - 1 : - 1 : - 1 ) ;", "-1:-1:-1", "", -1},
        {"( + 64 : 1 : - 5 ) ;", "64:1:-5", "", -1},
        {"( 3 : 1 ) ;", "3:1:-1", "CF_UID::ExtractValue|:", -1},
        {"( 3 : 1 : ) ;", "3:1:-1", "CF_UID::ExtractValue|NUMBER", -1},
        {"( 3 , 1 , 2 ) ;", "3:-1:-1", "CF_UID::ExtractValue|:", -1},
        {"( x ) ;", "-1:-1:-1", "CF_UID::ExtractValue|NUMBER", -1},
        {"( 1.5 : 1 : 2 ) ;", "-1:-1:-1", "CF_UID::ExtractValue|NUMBER", -1},
        // The range ends in the middle: nothing more is read, nothing reported.
        {"( 3 :", "3:-1:-1", "", -1},
        {"( 3 : -", "3:-1:-1", "", -1},
    };
    CheckPropertyTable<CF_UID>(cases, std::size(cases));
}

TEST(CF_UID, DefaultNamesNoCell) {
    CF_UID uid;
    EXPECT_EQ(uid.value, CellAddress());
    uid.value = CellAddress(1, 2, 3);
    uid.Reset();
    EXPECT_EQ(uid.value, CellAddress());
}

} // namespace
