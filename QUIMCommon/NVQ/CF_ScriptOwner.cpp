/*
 * An owner of three named collections: scripts and events held by value, and lists held as
 * pointers it owns and deletes. Extract looks at the token at *pos and hands the Script, Event and
 * List forms to their readers, passing anything else to the name part. Every stored item has its
 * parent set to this owner, including after copies. Writing, renaming, name and id lookups, and id
 * collection each go through scripts, then events, then lists, and finish with the name part.
 */
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"

#include "QUIMCommon/NVQ/CCompoundID.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenRange.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_ScriptOwner::s_classToken = 0;

namespace {

// A zero class token means the class is unregistered, and it never matches.
bool Is(uint16_t type, uint16_t classToken) {
    return classToken != 0 && type == classToken;
}

// The position after the block whose inside is body: after its "}", or the end when it has none.
TokenPtr AfterBlock(const TokenRange& body, TokenPtr end) {
    return body.end < end ? body.end + 1 : end;
}

} // namespace

// The name part is copied first, then the collections with their parents re-pointed to this owner.
CF_ScriptOwner::CF_ScriptOwner(const CF_ScriptOwner& other) : CF_NamedObject(other) {
    AssignContent(other);
}

CF_ScriptOwner& CF_ScriptOwner::operator=(const CF_ScriptOwner& other) {
    // The self-assignment check returns at once, so lists are never cloned over themselves.
    if (this == &other) return *this;
    CF_NamedObject::operator=(other);
    AssignContent(other);
    return *this;
}

CF_ScriptOwner::~CF_ScriptOwner() {
    // The lists are owned pointers and are freed with the owner.
    DeleteLists();
}

void CF_ScriptOwner::AssignContent(const CF_ScriptOwner& other) {
    // Copies of scripts and events belong to this owner: a process finds a script's owner through its parent.
    m_scripts = other.m_scripts;
    // Each copied item's parent is set to this owner, so a copy never points back to the source
    // owner.
    for (auto& [name, script] : m_scripts)
        script.SetParent(this);
    m_events = other.m_events;
    for (auto& [name, event] : m_events)
        event.SetParent(this);
    // The list map is not cleared first. A list of this owner whose name the source lacks stays,
    // and only same-named lists are replaced.
    for (const auto& [name, list] : other.m_lists) {
        if (!list) continue;
        CF_List* copy = list->Clone();
        // A list whose clone fails is left out of the copy.
        if (!copy) continue;
        copy->SetParent(this);
        // The slot is keyed by the copy's name. Deleting a new slot's null pointer does nothing.
        CF_List*& slot = m_lists[copy->GetName()];
        delete slot; // a list of the same name is replaced
        slot = copy;
    }
}

void CF_ScriptOwner::DeleteLists() {
    // The pointers are deleted before the map is cleared, so no dangling pointers remain in it.
    for (auto& [name, list] : m_lists)
        delete list;
    m_lists.clear();
}

void CF_ScriptOwner::Reset() {
    m_scripts.clear();
    m_events.clear();
    DeleteLists();
    CF_NamedObject::Reset();
}

std::ostream& CF_ScriptOwner::WriteProperties(std::ostream& os, int indent) {
    CF_NamedObject::WriteProperties(os, indent);
    // Scripts come first, then events, then lists, each one level deeper than the owner. Null list
    // entries are skipped.
    for (auto& [name, script] : m_scripts)
        script.Print(os, indent + 1);
    for (auto& [name, event] : m_events)
        event.Print(os, indent + 1);
    for (auto& [name, list] : m_lists)
        if (list) list->Print(os, indent + 1);
    return os;
}

TokenPtr CF_ScriptOwner::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                 IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        if (Is(type, CF_Script::ClassToken())) return ExtractScript(tokens, pos, end);
        if (Is(type, CF_Event::ClassToken())) return ExtractEvent(tokens, pos, end, context);
        if (Is(type, CF_List::ClassToken())) return ExtractList(tokens, pos, end, context);
    }
    return CF_NamedObject::Extract(tokens, pos, end, context);
}

// On any token other than an identifier, this logs what was expected and what was found, returns
// an empty name and leaves *p where it was. kNone gives the message a token to show when the range
// is exhausted.
std::string CF_ScriptOwner::ExtractClauseName(TokenPtr* p, TokenPtr end, const char* expected) const {
    if (*p < end && TokenTable::TypeOf(**p) == TT_IDENTIFIER) {
        std::string name = TokenTable::TextOf(**p);
        ++*p;
        return name;
    }
    static const TokenEntry kNone;
    const TokenEntry& token = *p < end ? TokenTable::Lookup(**p) : kNone;
    g_ObjectLog << Describe() << ": " << expected << " expected instead of '" << token.GetText() << "', type "
                << token.GetType() << "\n";
    return std::string();
}

TokenPtr CF_ScriptOwner::ExtractScript(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end) {
    // *pos is the Script keyword, so reading starts at the name after it.
    TokenPtr p = *pos + 1;
    std::string name = ExtractClauseName(&p, *end, "identifier");
    // An optional empty parameter list "()"; scripts take no parameters.
    if (p < *end && TokenTable::TypeOf(*p) == TT_LPAREN) {
        ++p;
        if (p == *end || TokenTable::TypeOf(*p) != TT_RPAREN)
            return ReportScriptError("<unbekannt>", tokens, &p, end, "CF_ScriptOwner::Extract");
        ++p;
    }
    // The script body is located starting from the first token after the name and the optional
    // "()".
    TokenRange body = TokenRange::FindStatement(p, *end);
    // A new name is read straight into its place; a later definition of a name replaces the earlier one.
    auto [it, added] = m_scripts.try_emplace(name);
    if (added) {
        CF_Script& script = it->second;
        script.SetName(std::move(name));
        script.Extract(tokens, &body.begin, &body.end, nullptr);
        // The parent is set after parsing, so the stored script belongs to this owner.
        script.SetParent(this);
    } else {
        CF_Script script;
        script.SetName(std::move(name));
        script.Extract(tokens, &body.begin, &body.end, nullptr);
        StoreScript(script);
    }
    return AfterBlock(body, *end);
}

TokenPtr CF_ScriptOwner::ExtractEvent(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                      IContext* context) {
    TokenPtr p = *pos + 1;
    // The text "idT" goes into the log message unchanged.
    std::string name = ExtractClauseName(&p, *end, "idT");
    TokenRange body = TokenRange::FindStatement(p, *end);
    // As a script: a new name is read in its place, a known one replaced.
    auto [it, added] = m_events.try_emplace(name);
    if (added) {
        CF_Event& event = it->second;
        event.SetName(std::move(name));
        // Unlike a script, an event gets the caller's context for parsing its body.
        event.ExtractAll(tokens, &body.begin, &body.end, context);
        event.SetParent(this);
    } else {
        CF_Event event;
        event.SetName(std::move(name));
        event.ExtractAll(tokens, &body.begin, &body.end, context);
        StoreEvent(event);
    }
    return AfterBlock(body, *end);
}

TokenPtr CF_ScriptOwner::ExtractList(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                     IContext* context) {
    TokenPtr p = *pos + 1;
    // With nothrow allocation, a failed allocation skips the rest of the range instead of
    // throwing.
    CF_List* list = new (std::nothrow) CF_List();
    if (!list) return *end;
    list->SetName(ExtractClauseName(&p, *end, "idT"));
    // The list parses everything after its name itself, and its returned position becomes this
    // call's result.
    const TokenPtr next = list->Extract(tokens, &p, end, context);
    // StoreList deletes the new list when that name already exists. For lists, the first
    // definition stays, unlike scripts and events.
    StoreList(list);
    return next;
}

void CF_ScriptOwner::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

bool CF_ScriptOwner::RenameReferences(const std::string& oldName, const std::string& newName) {
    // Writing "call || changed" makes every item's rename run, even after an earlier one has
    // already reported a change.
    bool changed = false;
    for (auto& [name, script] : m_scripts)
        changed = script.RenameReferences(oldName, newName) || changed;
    for (auto& [name, event] : m_events)
        changed = event.RenameReferences(oldName, newName) || changed;
    // A list stored under the old name moves to the new one, unless that would replace another list.
    auto found = m_lists.find(oldName);
    // The list moves only when a list of the old name exists, the names differ and the new name is
    // free.
    if (found != m_lists.end() && oldName != newName && m_lists.find(newName) == m_lists.end()) {
        CF_List* list = found->second;
        m_lists.erase(found);
        if (list) list->SetName(newName);
        // The pointer moves to its new key, and a null entry moves as well.
        m_lists[newName] = list;
        changed = true;
    }
    for (auto& [name, list] : m_lists)
        if (list) changed = list->RenameReferences(oldName, newName) || changed;
    // The name part is renamed last, and its result is combined with the collections' results.
    return CF_NamedObject::RenameReferences(oldName, newName) || changed;
}

bool CF_ScriptOwner::IsNameUsed(const std::string& name) const {
    // A name counts as used when it is a key in any collection or when any item reports using it.
    // The name part is checked last.
    if (m_scripts.count(name)) return true;
    for (const auto& [key, script] : m_scripts)
        if (script.IsNameUsed(name)) return true;
    if (m_events.count(name)) return true;
    for (const auto& [key, event] : m_events)
        if (event.IsNameUsed(name)) return true;
    if (m_lists.count(name)) return true;
    for (const auto& [key, list] : m_lists)
        if (list && list->IsNameUsed(name)) return true;
    return CF_NamedObject::IsNameUsed(name);
}

bool CF_ScriptOwner::IsIdUsed(int32_t id) const {
    for (const auto& [key, script] : m_scripts)
        if (CCompoundID::NumericId(script.GetName()) == id || script.IsIdUsed(id)) return true;
    for (const auto& [key, event] : m_events)
        if (CCompoundID::NumericId(event.GetName()) == id || event.IsIdUsed(id)) return true;
    for (const auto& [key, list] : m_lists)
        if (list && (CCompoundID::NumericId(list->GetName()) == id || list->IsIdUsed(id))) return true;
    return CF_NamedObject::IsIdUsed(id);
}

// Ids are appended without clearing or removing duplicates, so the caller gets one entry per name
// and per item report.
void CF_ScriptOwner::CollectUsedIds(std::vector<int32_t>& ids) const {
    for (const auto& [key, script] : m_scripts) {
        ids.push_back(CCompoundID::NumericId(script.GetName()));
        script.CollectUsedIds(ids);
    }
    for (const auto& [key, event] : m_events) {
        ids.push_back(CCompoundID::NumericId(event.GetName()));
        event.CollectUsedIds(ids);
    }
    for (const auto& [key, list] : m_lists) {
        if (!list) continue;
        ids.push_back(CCompoundID::NumericId(list->GetName()));
        list->CollectUsedIds(ids);
    }
    CF_NamedObject::CollectUsedIds(ids);
}

CF_NamedObject& CF_ScriptOwner::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    // For another owner, the collections are copied as in the copy constructor. A non-owner or
    // self source changes only the name part.
    if (auto* same = dynamic_cast<const CF_ScriptOwner*>(&other); same && same != this) AssignContent(*same);
    return *this;
}

// Clears the scripts only; events and lists stay.
void CF_ScriptOwner::ClearScripts() {
    m_scripts.clear();
}

void CF_ScriptOwner::ClearEvents() {
    m_events.clear();
}

CF_Script& CF_ScriptOwner::StoreScript(const CF_Script& script) {
    // operator[] creates an empty script for a new name, and the copy then fills it. Setting the
    // parent afterwards makes the stored script belong to this owner, whatever the assignment
    // carried over.
    CF_Script& stored = m_scripts[script.GetName()];
    stored = script;
    stored.SetParent(this);
    return stored;
}

CF_Event& CF_ScriptOwner::StoreEvent(const CF_Event& event) {
    CF_Event& stored = m_events[event.GetName()];
    stored = event;
    stored.SetParent(this);
    return stored;
}

// The pointer is either stored or deleted here, so the caller must not use it after a false
// return. False also comes back for null.
bool CF_ScriptOwner::StoreList(CF_List* list) {
    if (!list) return false;
    if (m_lists.count(list->GetName())) {
        delete list;
        return false;
    }
    list->SetParent(this);
    m_lists[list->GetName()] = list;
    return true;
}

// Searches the events one by one and returns the first whose EventID equals id. The pointer stays
// valid only while that event remains in the map.
const CF_Event* CF_ScriptOwner::FindEvent(const EventId& id) const {
    for (const auto& [name, event] : m_events)
        if (event.EventID == id) return &event;
    return nullptr;
}

} // namespace NVQ
