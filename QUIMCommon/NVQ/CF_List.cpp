/*
 * Holds a set of object names as a declaration of its own and shares parsing, writing and renaming
 * with flag sets through NameSet. ApplyToEntries runs one parse over the same token range for each
 * listed object the map resolves, skipping unknown or null entries.
 */
#include "QUIMCommon/NVQ/CF_List.h"

#include "QUIMCommon/NVQ/NameSet.h"

namespace NVQ {

uint16_t CF_List::s_classToken = 0;

void CF_List::Reset() {
    CF_Property::Reset();
    entries.clear();
}

std::ostream& CF_List::WriteHead(std::ostream& os, int indent) {
    return WriteIndent(os, indent) << GetClassName() << " " << GetName() << "( ";
}

bool CF_List::RenameReferences(const std::string& oldName, const std::string& newName) {
    const bool renamed = NameSet::Rename(entries, oldName, newName);
    return CF_Property::RenameReferences(oldName, newName) || renamed;
}

void CF_List::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_List::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    return NameSet::Extract(*this, entries, tokens, p, end, "CF_List::ExtractValue");
}

void CF_List::WriteValue(std::ostream& os) {
    NameSet::Write(os, entries);
}

TokenPtr CF_List::ApplyToEntries(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                 const std::map<std::string, CF_NamedObject*>& objects, IContext* context) {
    for (const std::string& name : entries) {
        auto found = objects.find(name);
        if (found == objects.end() || !found->second) continue;
        // Fresh copies are made per object because Extract advances them; sharing *pos would make
        // later objects start where the first one stopped.
        TokenPtr p = *pos, e = *end; // each object starts from the same position
        found->second->Extract(tokens, &p, &e, context);
    }
    // Returns *end whatever each Extract returned, so the caller resumes after the whole range.
    return *end;
}

} // namespace NVQ
