#include "tools/commands/MediaArguments.h"

#include <cerrno>
#include <cstdlib>

bool ParseMediaInt(const std::string& text, int32_t min, int32_t max, int32_t* value) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < min || v > max) return false;
    *value = int32_t(v);
    return true;
}

bool ParseMediaSize(const std::string& text, int32_t* width, int32_t* height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseMediaInt(text.substr(0, x), 1, 1000000, width) &&
           ParseMediaInt(text.substr(x + 1), 1, 1000000, height);
}
