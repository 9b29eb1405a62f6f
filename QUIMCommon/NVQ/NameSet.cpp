/*
 * Reads, writes and renames an ordered std::set of names. Extract parses comma-separated
 * identifiers from a token range and returns the position where it stopped. Write prints the names
 * in the set's ascending order. Rename swaps one name for another.
 */
#include "QUIMCommon/NVQ/NameSet.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ::NameSet {

TokenPtr Extract(CF_ParsableObject& owner, std::set<std::string>& names, const TokenSequence& tokens,
                 TokenPtr p, TokenPtr end, const char* where) {
    names.clear();
    if (p == end) return p;
    for (;;) {
        if (TokenTable::TypeOf(*p) != TT_IDENTIFIER)
            return owner.ReportScriptError("idT", tokens, &p, &end, where);
        names.insert(TokenTable::TextOf(*p));
        ++p;
        // Anything but "," ends the names, normally at the ")" that the suffix expects.
        if (p == end || TokenTable::TypeOf(*p) != TT_COMMA) return p;
        ++p;
        // A trailing "," at the end of the range returns end with the names read so far and
        // reports nothing.
        if (p == end) return p;
    }
}

void Write(std::ostream& os, const std::set<std::string>& names) {
    const char* separator = "";
    for (const std::string& name : names) {
        os << separator << name;
        separator = ", ";
    }
}

bool Rename(std::set<std::string>& names, const std::string& oldName, const std::string& newName) {
    // If newName is already present the insert adds nothing and the set shrinks: renaming a to b
    // in {a, b} leaves {b} and returns true.
    if (names.erase(oldName) == 0) return false;
    names.insert(newName);
    return true;
}

} // namespace NVQ::NameSet
