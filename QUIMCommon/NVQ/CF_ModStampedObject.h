#pragma once
// A named object with creation and modification stamps and a set of condition names; the base of the data
// tables. Its statements are "created( ... );", "modified( ... );" and "conditions( ... );", each written
// only when it holds something.
#include "QUIMCommon/NVQ/CF_Flags.h"
#include "QUIMCommon/NVQ/CF_ModStamp.h"
#include "QUIMCommon/NVQ/CF_NamedObject.h"

namespace NVQ {

class CF_ModStampedObject : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_ModStampedObject)

public:
    CF_ModStampedObject() = default;
    CF_ModStampedObject(const CF_ModStampedObject&) = default;
    CF_ModStampedObject& operator=(const CF_ModStampedObject&) = default;

    // Empty stamps and no conditions, then the named object's reset.
    void Reset() override;
    // The named object's properties, then created, modified (when not empty) and conditions (when any).
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // Reads the created, modified and conditions statements; everything else goes to the named object.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token and the keywords "created", "modified" and "conditions".
    void RegisterKeywords() override;
    // Renames a condition; true when one was renamed.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    // Copies the stamps and the conditions of another stamped object; the name and parent stay.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // StampCreated, then StampModified.
    virtual void Touch();
    // created = now.
    virtual void StampCreated();
    // modified = now; stamps created first when it is still empty.
    virtual void StampModified();

    // The conditions to change; virtual so that the shared empty table can hand out a throw-away set.
    virtual CF_Flags& Conditions() { return m_conditions; }
    const CF_Flags& Conditions() const { return m_conditions; }
    const CF_ModStamp& Created() const { return m_created; }
    const CF_ModStamp& Modified() const { return m_modified; }

private:
    CF_Flags m_conditions;
    CF_ModStamp m_created;
    CF_ModStamp m_modified;

    static uint16_t s_classToken;
    static uint16_t s_created;
    static uint16_t s_modified;
    static uint16_t s_conditions;
};

} // namespace NVQ
