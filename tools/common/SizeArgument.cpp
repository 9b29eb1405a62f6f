/*
 * Splits "<W>x<H>" at its first 'x'; the outputs are written only when both sides pass.
 */
#include "tools/common/SizeArgument.h"

#include <cstdlib>

namespace {
bool Side(const std::string& text, unsigned* out) {
    // Four digits at most keeps strtoul from overflowing: "4096" passes, "5000" fails the range
    // check and "+5" fails the digit check.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value == 0 || value > 4096) return false;
    *out = unsigned(value);
    return true;
}
} // namespace

bool ParseSizeArgument(const std::string& text, unsigned* width, unsigned* height) {
    const size_t x = text.find('x');
    unsigned w = 0, h = 0;
    if (x == std::string::npos || !Side(text.substr(0, x), &w) || !Side(text.substr(x + 1), &h)) return false;
    *width = w, *height = h;
    return true;
}
