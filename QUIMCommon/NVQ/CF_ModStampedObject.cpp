/*
 * Adds a created stamp, a modified stamp and a conditions flag set to a named object. Each one is
 * parsed when its keyword starts a statement, written only when not empty, and copied on
 * assignment. Only the conditions take part in renaming references. Touch stamps both.
 * StampModified also fills a created stamp that was never set.
 */
#include "QUIMCommon/NVQ/CF_ModStampedObject.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_ModStampedObject::s_classToken = 0;
uint16_t CF_ModStampedObject::s_created = 0;
uint16_t CF_ModStampedObject::s_modified = 0;
uint16_t CF_ModStampedObject::s_conditions = 0;

void CF_ModStampedObject::Reset() {
    // Fresh stamps also drop their names, and WriteProperties sets them again before printing.
    m_created = CF_ModStamp();
    m_modified = CF_ModStamp();
    m_conditions.Reset();
    CF_NamedObject::Reset();
}

std::ostream& CF_ModStampedObject::WriteProperties(std::ostream& os, int indent) {
    CF_NamedObject::WriteProperties(os, indent);
    // The names are set on every write because Reset replaces the members with unnamed stamps.
    m_created.SetName("created");
    m_modified.SetName("modified");
    m_conditions.SetName("conditions");
    const CF_ModStamp empty;
    if (m_created != empty) m_created.Print(os, indent + 1);
    if (m_modified != empty) m_modified.Print(os, indent + 1);
    if (!m_conditions.entries.empty()) m_conditions.Print(os, indent + 1);
    return os;
}

TokenPtr CF_ModStampedObject::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                      IContext* context) {
    if (*pos != *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        CF_Property* member = nullptr;
        // A keyword value of 0 means it was never registered, so it must not match a token type of
        // 0.
        if (s_created != 0 && type == s_created)
            member = &m_created;
        else if (s_modified != 0 && type == s_modified)
            member = &m_modified;
        else if (s_conditions != 0 && type == s_conditions)
            member = &m_conditions;
        if (member) {
            // The member is handed the token after the keyword; *pos itself is left unchanged, and
            // the member's result becomes the return value.
            TokenPtr p = *pos + 1;
            return member->Extract(tokens, &p, end, context);
        }
    }
    return CF_NamedObject::Extract(tokens, pos, end, context);
}

void CF_ModStampedObject::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_created, "created", 0, 0, 255);
    RegisterKeyword(s_modified, "modified", 0, 0, 255);
    RegisterKeyword(s_conditions, "conditions", 0, 0, 255);
}

bool CF_ModStampedObject::RenameReferences(const std::string& oldName, const std::string& newName) {
    const bool renamed = m_conditions.RenameReferences(oldName, newName);
    return CF_NamedObject::RenameReferences(oldName, newName) || renamed;
}

CF_NamedObject& CF_ModStampedObject::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_ModStampedObject*>(&other); same && same != this) {
        m_created = same->m_created;
        m_modified = same->m_modified;
        m_conditions = same->m_conditions;
    }
    return *this;
}

void CF_ModStampedObject::Touch() {
    StampCreated();
    StampModified();
}

void CF_ModStampedObject::StampCreated() {
    m_created.StampNow();
}

void CF_ModStampedObject::StampModified() {
    // Stamps compare by their texts only, so the created stamp's name does not affect this test.
    if (m_created == CF_ModStamp()) StampCreated();
    m_modified.StampNow();
}

} // namespace NVQ
