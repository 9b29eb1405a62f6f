/*
 * Splits one profile line into its kind, name and value, each a view into the caller's text with
 * blanks trimmed at both ends, so the result is usable only while that text lives.
 */
#include "platform/ProfileLine.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string_view TrimProfileText(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

ProfileLine ReadProfileLine(std::string_view line) {
    ProfileLine read;
    const std::string_view text = TrimProfileText(line);
    if (text.empty() || text[0] == ';') return read;
    if (text[0] == '[') {
        const size_t close = text.find(']');
        read.kind = ProfileLine::Kind::Section;
        // Without a ']' the count npos takes the rest of the line, so "[Main" names Main; with
        // one, close - 1 stops just before it ("[Main]": close 5, length 4), and text after ']' is
        // ignored.
        read.name = TrimProfileText(text.substr(1, close == std::string_view::npos ? close : close - 1));
        return read;
    }
    read.kind = ProfileLine::Kind::Entry;
    const size_t equals = text.find('=');
    read.name = TrimProfileText(text.substr(0, equals));
    if (equals == std::string_view::npos) return read;
    read.value = TrimProfileText(text.substr(equals + 1));
    // Quotes come off only when the same mark opens and closes: "a" loses its quotes, "a' keeps
    // them, and the inner text is not trimmed again.
    if (read.value.size() >= 2 && (read.value.front() == '"' || read.value.front() == '\'') &&
        read.value.back() == read.value.front())
        read.value = read.value.substr(1, read.value.size() - 2);
    return read;
}
