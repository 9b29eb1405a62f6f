/*
 * Table test for the identifier property. Plain names and "number::name" forms are accepted, and
 * empty parentheses give an empty value without error. A type keyword, a boolean, a string or a
 * number is refused with the IDENTIFIER error.
 */
#include "QUIMCommon/NVQ/CF_Identifier.h"

#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Identifier, ParseAndWrite) {
    const PropertyCase cases[] = {
        {"( Start ) ;", "Start", "", -1},
        {"( 12::Start ) ;", "12::Start", "", -1},
        {"( ) ;", "", "", -1},
        {"( ) ; x", "", "", 3},
        {"( Int ) ;", "", "CF_Identifier::ExtractValue|IDENTIFIER", -1},
        {"( true ) ;", "", "CF_Identifier::ExtractValue|IDENTIFIER", -1},
        {"( \"x\" ) ;", "", "CF_Identifier::ExtractValue|IDENTIFIER", -1},
        {"( 12 ) ;", "", "CF_Identifier::ExtractValue|IDENTIFIER", -1},
    };
    CheckPropertyTable<CF_Identifier>(cases, std::size(cases));
}

} // namespace
