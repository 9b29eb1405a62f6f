/*
 * Registers the folder's class token once and passes reset and assignment straight to the script
 * owner, skipping self-assignment.
 */
#include "QUIMCommon/NVQ/CF_Folder.h"

namespace NVQ {

uint16_t CF_Folder::s_classToken = 0;

void CF_Folder::Reset() {
    CF_ScriptOwner::Reset();
}

void CF_Folder::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

CF_NamedObject& CF_Folder::AssignFrom(const CF_NamedObject& other) {
    if (&other != this) CF_ScriptOwner::AssignFrom(other);
    return *this;
}

} // namespace NVQ
