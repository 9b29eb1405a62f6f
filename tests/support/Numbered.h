#pragma once
// Names with a running number ("w17 ") for tests that make many distinct texts. Built by appending:
// prepending a literal to a temporary string makes GCC 12 at -O3 report a false overlap (-Wrestrict).
#include <string>

namespace test_support {

inline std::string Numbered(const char* prefix, long long n, const char* suffix = "") {
    std::string s(prefix);
    s += std::to_string(n);
    s += suffix;
    return s;
}

} // namespace test_support
