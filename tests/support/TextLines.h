#pragma once
// Reading a command's output: its lines, and what they hold.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The lines of text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether text holds part anywhere.
inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The number after " word " in a line, NAN when the word is not there.
inline float ValueAfter(const std::string& line, const std::string& word) {
    const size_t at = line.find(" " + word + " ");
    return at == std::string::npos ? NAN : std::stof(line.substr(at + word.size() + 2));
}

} // namespace test_support
