/*
 * Keeps a set of names as a property. The set is cleared on reset and copied from another flag set
 * on assignment. Renaming, reading and writing the names between the property's brackets all go
 * through the NameSet helpers.
 */
#include "QUIMCommon/NVQ/CF_Flags.h"

#include "QUIMCommon/NVQ/NameSet.h"

namespace NVQ {

uint16_t CF_Flags::s_classToken = 0;

void CF_Flags::Reset() {
    CF_Property::Reset();
    entries.clear();
}

CF_NamedObject& CF_Flags::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Flags*>(&other); same && same != this) entries = same->entries;
    return *this;
}

bool CF_Flags::RenameReferences(const std::string& oldName, const std::string& newName) {
    const bool renamed = NameSet::Rename(entries, oldName, newName);
    // The entries are renamed before the base call, so a change in either one makes the result
    // true and neither step is skipped.
    return CF_Property::RenameReferences(oldName, newName) || renamed;
}

void CF_Flags::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_Flags::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    return NameSet::Extract(*this, entries, tokens, p, end, "CF_Flags::ExtractValue");
}

void CF_Flags::WriteValue(std::ostream& os) {
    NameSet::Write(os, entries);
}

} // namespace NVQ
