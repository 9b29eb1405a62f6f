/*
 * Small text helpers: number parsers that need the whole argument consumed and in range, and the
 * splitting of script lines into words.
 */
#include "tools/common/TextArguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

bool ParseFiniteFloat(const std::string& text, float* out) {
    char* end = nullptr;
    // errno is cleared first because strtof sets it only on failure, so ERANGE speaks of this call
    // alone.
    errno = 0;
    *out = std::strtof(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && errno != ERANGE && std::isfinite(*out);
}

bool ParseInt32Argument(const std::string& text, int32_t* out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = int32_t(v);
    return true;
}

std::string TrimLine(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    // The length runs to the last kept character: for " ab\t" begin is 1 and the last is 2, giving
    // "ab".
    return text.substr(begin, text.find_last_not_of(" \t\r") + 1 - begin);
}

std::vector<std::string> ScriptLineWords(std::string line) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
        w.push_back(word);
    return w;
}
