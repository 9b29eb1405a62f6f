#pragma once
// The base of every object that the description language names: a name (mostly a compound id such as
// 12::Start), a parent link, a backup copy, and the family's shared queries (type tests, renaming and id
// checks, the project lookup, backup and assignment).
#include "QUIMCommon/NVQ/CF_ParsableObject.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace NVQ {

class CF_Project;

class CF_NamedObject : public CF_ParsableObject {
    NVQ_OBJECT_CLASS(CF_NamedObject)

public:
    // Empty name, no parent, no backup.
    CF_NamedObject() = default;
    // Copies parent and name; the copy has no backup.
    CF_NamedObject(const CF_NamedObject& other);
    // Copies parent and name and keeps this object's backup.
    CF_NamedObject& operator=(const CF_NamedObject& other);
    // Deletes an owned backup.
    ~CF_NamedObject() override;

    // Clears the name and the parent, then the base's Reset.
    void Reset() override;
    // Indent, class name, " ", name, "\n", indent, "{", "\n".
    std::ostream& WriteHead(std::ostream& os, int indent) override;
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // Type name + ", Objekt '" + name + "' (this==0x" + address + ")".
    std::string Describe() const override;
    void RegisterKeywords() override;

    virtual bool IsProject() const { return false; }
    virtual bool IsDialog() const { return false; }
    // True for drawable elements other than dialogs.
    virtual bool IsElement() const { return false; }
    // Classes that refer to other objects by name replace the references; true when anything changed.
    virtual bool RenameReferences(const std::string& oldName, const std::string& newName);
    virtual bool IsNameUsed(const std::string& name) const;
    virtual bool IsIdUsed(int32_t id) const;
    // Appends the numeric ids the object uses (in no order, possibly repeated).
    virtual void CollectUsedIds(std::vector<int32_t>& ids) const;
    // The project at the top of the parent chain: the parent's GetProject, null without a parent (the
    // project returns itself).
    virtual CF_Project* GetProject();
    // Saves the object's content (AssignFrom) into its backup, creating the backup (Create) the first time.
    virtual void StoreBackup();
    // Restores the content from the backup, when there is one. The backup stays.
    virtual void RecallBackup();
    // Deletes the backup when owned and forgets it.
    virtual void ReleaseOwned();
    // Copies the content of an object of the same class; nothing in this class (name and parent stay).
    virtual CF_NamedObject& AssignFrom(const CF_NamedObject& other);

    std::string GetName() const { return m_name; }
    // Virtual so that a shared object (the data set's empty table) can refuse a name or a parent.
    virtual void SetName(std::string name) { m_name = std::move(name); }
    CF_NamedObject* GetParent() const { return m_parent; }
    virtual void SetParent(CF_NamedObject* parent) { m_parent = parent; }
    // The backup object, null when none is stored.
    CF_NamedObject* GetBackup() const { return m_backup; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    CF_NamedObject* m_parent = nullptr; // not owned
    std::string m_name;
    bool m_backupOwned = false;
    CF_NamedObject* m_backup = nullptr;

    static uint16_t s_classToken;
};

} // namespace NVQ
