#pragma once
// One line of a profile (INI) file as the profile reader reads it, and where a section lies in a file's
// lines: shared by the profile files and by the files of that form the game writes whole itself.
#include "platform/PathResolve.h"

#include <cstddef>
#include <string>
#include <string_view>

// The text without the blanks (space, tab, CR, LF, VT, FF) at either end.
std::string_view TrimProfileText(std::string_view text);

struct ProfileLine {
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    std::string_view name;  // the section's or the key's, trimmed
    std::string_view value; // an entry's, trimmed, one pair of enclosing quotes (" or ') taken off
};

// A blank line or a comment (';') is Other; "[name" is a section even without its ']'; a line without '=' is
// an entry whose key is its whole text.
ProfileLine ReadProfileLine(std::string_view line);

// Where a section lies in the lines (items with a `text` member, each line without its break): its first
// header, the line after its last line, and its last line that is not blank (where a new entry goes). All
// three are the line count when there is no such section. Section names compare without regard to case.
struct ProfileSectionSpan {
    size_t header, end, lastContent;
};

template <class Lines> ProfileSectionSpan FindProfileSection(const Lines& lines, const std::string& section) {
    ProfileSectionSpan span{lines.size(), lines.size(), lines.size()};
    for (size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine read = ReadProfileLine(lines[i].text);
        if (read.kind == ProfileLine::Kind::Section) {
            if (span.header != lines.size()) {
                span.end = i;
                break;
            }
            if (EqualsNoCase(std::string(read.name), section)) span.header = span.lastContent = i;
        } else if (span.header != lines.size() && !TrimProfileText(lines[i].text).empty()) {
            span.lastContent = i;
        }
    }
    return span;
}
