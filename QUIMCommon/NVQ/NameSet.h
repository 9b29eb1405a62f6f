#pragma once
// The code that the flag set and the list share: an ordered set of unique names, read as
// name { "," name } and written as the names in ascending order separated by ", ".
#include "QUIMCommon/NVQ/CF_ParsableObject.h"

#include <ostream>
#include <set>
#include <string>

namespace NVQ::NameSet {

// Empties the set and reads the names from p. A token that is no identifier where a name is due is
// reported through owner (expected "idT", origin where) and ends the range; names read before it stay.
TokenPtr Extract(CF_ParsableObject& owner, std::set<std::string>& names, const TokenSequence& tokens,
                 TokenPtr p, TokenPtr end, const char* where);
void Write(std::ostream& os, const std::set<std::string>& names);
// Replaces oldName by newName; true when oldName was in the set.
bool Rename(std::set<std::string>& names, const std::string& oldName, const std::string& newName);

} // namespace NVQ::NameSet
