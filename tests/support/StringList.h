#pragma once
// A list of strings written inline, for comparing with what a test collected.
#include <initializer_list>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> StringList(std::initializer_list<const char*> texts) {
    return {texts.begin(), texts.end()};
}

} // namespace test_support
