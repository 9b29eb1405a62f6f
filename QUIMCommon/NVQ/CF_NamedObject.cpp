/*
 * Implements the named-object base: copying carries the name and the parent but never the backup.
 * StoreBackup creates the backup lazily through Create and fills it through AssignFrom.
 * ReleaseOwned deletes it when owned, and the destructor calls ReleaseOwned.
 */
#include "QUIMCommon/NVQ/CF_NamedObject.h"

namespace NVQ {

uint16_t CF_NamedObject::s_classToken = 0;

// The backup fields keep their defaults, so two objects never own the same backup.
CF_NamedObject::CF_NamedObject(const CF_NamedObject& other)
    : CF_ParsableObject(other), m_parent(other.m_parent), m_name(other.m_name) {}

CF_NamedObject& CF_NamedObject::operator=(const CF_NamedObject& other) {
    if (this != &other) {
        CF_ParsableObject::operator=(other);
        m_parent = other.m_parent;
        m_name = other.m_name;
    }
    return *this;
}

CF_NamedObject::~CF_NamedObject() {
    // This runs during destruction, so the call reaches CF_NamedObject's own ReleaseOwned and no
    // derived override.
    ReleaseOwned();
}

void CF_NamedObject::Reset() {
    m_name.clear();
    m_parent = nullptr;
    CF_ParsableObject::Reset();
}

std::ostream& CF_NamedObject::WriteHead(std::ostream& os, int indent) {
    WriteIndent(os, indent) << GetClassName() << " " << m_name << "\n";
    return WriteIndent(os, indent) << "{\n";
}

std::ostream& CF_NamedObject::WriteProperties(std::ostream& os, int indent) {
    return CF_ParsableObject::WriteProperties(os, indent);
}

TokenPtr CF_NamedObject::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                 IContext* context) {
    if (*pos >= *end) return *pos;
    return CF_ParsableObject::Extract(tokens, pos, end, context);
}

std::string CF_NamedObject::Describe() const {
    return std::string(GetTypeName()) + ", Objekt '" + m_name + "' (this==0x" + FormatAddress(this) + ")";
}

void CF_NamedObject::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

bool CF_NamedObject::RenameReferences(const std::string&, const std::string&) {
    return false;
}

bool CF_NamedObject::IsNameUsed(const std::string&) const {
    return false;
}

bool CF_NamedObject::IsIdUsed(int32_t) const {
    return false;
}

void CF_NamedObject::CollectUsedIds(std::vector<int32_t>&) const {}

CF_Project* CF_NamedObject::GetProject() {
    return m_parent ? m_parent->GetProject() : nullptr;
}

void CF_NamedObject::StoreBackup() {
    if (!m_backup) {
        // Create may return null; the owned flag then stays false and the next call tries again.
        m_backup = Create();
        m_backupOwned = m_backup != nullptr;
    }
    // With the base AssignFrom, which copies nothing, the backup stays a default object.
    if (m_backup) m_backup->AssignFrom(*this);
}

void CF_NamedObject::RecallBackup() {
    if (m_backup) AssignFrom(*m_backup);
}

void CF_NamedObject::ReleaseOwned() {
    if (m_backupOwned) delete m_backup;
    m_backup = nullptr;
    m_backupOwned = false;
}

CF_NamedObject& CF_NamedObject::AssignFrom(const CF_NamedObject&) {
    return *this;
}

} // namespace NVQ
