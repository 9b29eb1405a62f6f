/*
 * Pulls the first script error out of a captured object log as "origin|expected"; a log without a
 * Kontext line gives "".
 */
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <regex>

namespace NVQ::test {

std::string FirstError(const std::string& log) {
    std::smatch origin, expected;
    if (!std::regex_search(log, origin, std::regex("Kontext: (.*) \\]\n"))) return "";
    // If no Ursache line matches, expected[1] is an unmatched group with empty text, so the result
    // ends in a bare bar.
    std::regex_search(log, expected, std::regex("  Ursache: '(.*)' erwartet anstelle"));
    return origin[1].str() + "|" + expected[1].str();
}

} // namespace NVQ::test
