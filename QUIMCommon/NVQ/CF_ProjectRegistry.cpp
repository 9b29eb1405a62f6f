// The project's registry of named objects: numeric ids, name and id queries, renaming with the repair of
// every reference, adding and removing objects, opening and closing dialogs, and reading and writing the
// project as text.
#include "QUIMCommon/NVQ/CCompoundID.h"
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <algorithm>

namespace NVQ {

namespace {

const char kRenameOrigin[] = "(RenameObject( const ObjectID& id, const ObjectID& newName )): ";

// Renames the entry oldName of a tree: its children point to the new name, its parent lists the new name in
// its place, and the entry moves to the new key. False when the tree does not hold oldName.
bool RenameInTree(Hierarchy& hierarchy, const std::string& oldName, const std::string& newName) {
    auto found = hierarchy.find(oldName);
    if (found == hierarchy.end()) return false;
    const HierarchyEntry entry = found->second;
    for (const std::string& child : entry.Children) {
        auto childEntry = hierarchy.find(child);
        if (childEntry != hierarchy.end()) childEntry->second.Parent = newName;
    }
    auto parentEntry = hierarchy.find(entry.Parent);
    if (parentEntry != hierarchy.end()) {
        auto& siblings = parentEntry->second.Children;
        auto self = std::find(siblings.begin(), siblings.end(), oldName);
        if (self != siblings.end()) *self = newName;
    }
    hierarchy.erase(oldName);
    hierarchy[newName] = entry;
    return true;
}

} // namespace

void CF_Project::CollectUsedIds(std::vector<int32_t>& ids) const {
    ids.push_back(CCompoundID::NumericId(GetName()));
    for (const auto& [name, object] : m_objects) {
        ids.push_back(CCompoundID::NumericId(name));
        if (object) object->CollectUsedIds(ids);
    }
    CF_ScriptOwner::CollectUsedIds(ids);
}

bool CF_Project::IsNameUsed(const std::string& name) const {
    if (m_objects.count(name)) return true;
    for (const auto& [key, object] : m_objects)
        if (object && object->IsNameUsed(name)) return true;
    return CF_ScriptOwner::IsNameUsed(name);
}

bool CF_Project::IsIdUsed(int32_t id) const {
    if (CCompoundID::NumericId(GetName()) == id) return true;
    for (const auto& [name, object] : m_objects)
        if (CCompoundID::NumericId(name) == id || (object && object->IsIdUsed(id))) return true;
    return CF_ScriptOwner::IsIdUsed(id);
}

void CF_Project::RebuildUsedIds() {
    // Collected unordered, then sorted once into a flat run: one allocation, however many ids.
    m_usedIds.clear();
    // One id a script, event and object at least: the run rarely grows while it is collected.
    m_usedIds.reserve(1 + m_objects.size() + GetScripts().size() + GetEvents().size() + GetLists().size());
    CollectUsedIds(m_usedIds);
    std::sort(m_usedIds.begin(), m_usedIds.end());
    m_usedIds.erase(std::unique(m_usedIds.begin(), m_usedIds.end()), m_usedIds.end());
}

int32_t CF_Project::NewId() {
    int32_t id = 1;
    auto it = std::lower_bound(m_usedIds.begin(), m_usedIds.end(), 1);
    for (; it != m_usedIds.end() && *it == id && id < INT32_MAX; ++it)
        ++id;
    // it stands at the first used id above the new one (or where id already stands, at INT32_MAX).
    if (it == m_usedIds.end() || *it != id) m_usedIds.insert(it, id);
    return id;
}

std::string CF_Project::MakeCompoundId(const std::string& name) {
    return std::to_string(NewId()) + "::" + name;
}

bool CF_Project::RenameReferences(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    // The object moves to its new key; an object already stored there is never replaced.
    auto found = m_objects.find(oldName);
    if (found != m_objects.end() && oldName != newName && !m_objects.count(newName)) {
        CF_NamedObject* object = found->second;
        m_objects.erase(found);
        m_objects[newName] = object;
        if (object) object->SetName(newName);
        changed = true;
    }
    changed = RenameInTree(m_elementHierarchy, oldName, newName) || changed;
    changed = RenameInTree(m_resourceHierarchy, oldName, newName) || changed;
    for (auto& [name, object] : m_objects)
        if (object) changed = object->RenameReferences(oldName, newName) || changed;
    if (m_startDialog == oldName) {
        m_startDialog = newName;
        changed = true;
    }
    if (m_mausObjekt == oldName) {
        m_mausObjekt = newName;
        changed = true;
    }
    return CF_ScriptOwner::RenameReferences(oldName, newName) || changed;
}

bool CF_Project::RenameObject(CF_Object* object, const std::string& newName) {
    auto* named = dynamic_cast<CF_NamedObject*>(object);
    if (named && named->GetName() == newName) return false;
    // The new name must be one identifier (a compound id joins into one). The tokenizer works once per run,
    // so once the project file has been read this refuses every rename.
    const TokenSequence tokens = CF_Tokenizer(true).TokenizeToSequence(newName);
    if (tokens.size() != 1 || TokenTable::TypeOf(tokens[0]) != TT_IDENTIFIER) {
        g_ObjectLog << kRenameOrigin << "'" << newName << "' ist kein g\xFCltiger Identifier!!\n";
        return false;
    }
    if (!named) return false;
    // The project's own name and the names of its trees key tree entries: taking one would join two nodes
    // and could make a name its own ancestor.
    if (IsNameUsed(newName) || newName == GetName() || m_elementHierarchy.count(newName) ||
        m_resourceHierarchy.count(newName)) {
        g_ObjectLog << kRenameOrigin << "'" << newName << "' wird bereits als Element vorhanden!!\n";
        return false;
    }
    const bool result = RenameReferences(named->GetName(), newName);
    named->SetName(newName);
    return result;
}

CF_NamedObject* CF_Project::AddObject(CF_Object* prototype) {
    auto* named = dynamic_cast<CF_NamedObject*>(prototype);
    if (!named || named->GetName().empty() || m_objects.count(named->GetName())) return nullptr;
    named->SetParent(this);
    auto* copy = dynamic_cast<CF_NamedObject*>(named->Clone());
    if (!copy) return nullptr;
    copy->SetParent(this);
    m_objects[copy->GetName()] = copy;
    return copy;
}

void CF_Project::RemoveObject(const std::string& name) {
    std::set<std::string> removing;
    RemoveSubtree(name, removing);
}

void CF_Project::RemoveSubtree(const std::string& name, std::set<std::string>& removing) {
    if (name.empty() || !removing.insert(name).second) return;
    RemoveFromTree(m_elementHierarchy, name, removing);
    RemoveFromTree(m_resourceHierarchy, name, removing);
    auto found = m_objects.find(name);
    if (found != m_objects.end()) {
        delete found->second;
        m_objects.erase(found);
        RebuildUsedIds();
    }
}

void CF_Project::RemoveFromTree(Hierarchy& hierarchy, const std::string& name,
                                std::set<std::string>& removing) {
    auto found = hierarchy.find(name);
    if (found == hierarchy.end()) return;
    const std::vector<std::string> children = found->second.Children;
    for (const std::string& child : children)
        RemoveSubtree(child, removing);
    // The removals above may have changed the tree: look the entry up again.
    found = hierarchy.find(name);
    if (found == hierarchy.end()) return;
    auto parent = hierarchy.find(found->second.Parent);
    if (parent != hierarchy.end()) {
        auto& siblings = parent->second.Children;
        auto self = std::find(siblings.begin(), siblings.end(), name);
        if (self != siblings.end()) siblings.erase(self);
    }
    hierarchy.erase(found);
}

bool CF_Project::OpenDialog(const std::string& name, uint8_t argument) {
    CF_NamedObject* object = FindObject(name);
    if (!object || !object->IsDialog()) return false;
    auto* dialog = dynamic_cast<CF_Dialog*>(object);
    if (!dialog || !m_elementHierarchy.count(name)) return false;
    if (std::find(m_openDialogs.begin(), m_openDialogs.end(), name) != m_openDialogs.end()) return false;
    dialog->SetModal(argument);
    m_openDialogs.push_back(name);
    return true;
}

bool CF_Project::CloseDialog(const std::string& name) {
    auto found = std::find(m_openDialogs.begin(), m_openDialogs.end(), name);
    if (found == m_openDialogs.end()) return false;
    m_openDialogs.erase(found);
    return true;
}

bool CF_Project::LoadFromText(const std::string& text) {
    Reset();
    TokenSequence tokens;
    if (!CF_Tokenizer(true).Tokenize(text, tokens) || tokens.empty()) return false;
    ExtractTopLevel(tokens);
    RebuildUsedIds();
    return true;
}

bool CF_Project::Dump(std::ostream& os) {
    Print(os, 0);
    return !os.fail();
}

} // namespace NVQ
