#pragma once
// The base of every object that holds scripts: the project, folders and the drawable elements. It keeps
// three maps, each ordered by name: scripts and event handlers (held by value) and named lists (owned). It
// reads its "Script", "Event" and "List" clauses from the project text, writes them back, and answers the
// project's rename and id queries for everything it holds.
#include "QUIMCommon/NVQ/CF_Event.h"
#include "QUIMCommon/NVQ/CF_List.h"
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CF_Script.h"

#include <map>
#include <string>

namespace NVQ {

class CF_ScriptOwner : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_ScriptOwner)

public:
    using ScriptMap = std::map<std::string, CF_Script>;
    using EventMap = std::map<std::string, CF_Event>;
    using ListMap = std::map<std::string, CF_List*>;

    CF_ScriptOwner() = default;
    // Copies the name part, the scripts and the events, and clones every list; everything copied gets the
    // new owner as its parent.
    CF_ScriptOwner(const CF_ScriptOwner& other);
    // Nothing for itself. Otherwise the name part, the scripts and the events take the other's contents and
    // each of its lists is cloned into this owner (replacing a list of the same name).
    CF_ScriptOwner& operator=(const CF_ScriptOwner& other);
    // Deletes every list.
    ~CF_ScriptOwner() override;

    // Empties the three maps (deleting the lists), then resets the name part.
    void Reset() override;
    // The name part's properties, then every script, every event and every list, each map in name order,
    // one level deeper.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // One "Script", "Event" or "List" clause; any other statement goes to the name part.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token only.
    void RegisterKeywords() override;

    // Asks every script and event; moves a list stored under oldName to newName (renaming it); then asks
    // every list. True when anything changed.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    // True when a script, event or list has the name (as its key) or refers to it.
    bool IsNameUsed(const std::string& name) const override;
    // True when a script, event or list has the numeric id or refers to it.
    bool IsIdUsed(int32_t id) const override;
    // The numeric id of every script, event and list, and whatever they collect themselves.
    void CollectUsedIds(std::vector<int32_t>& ids) const override;
    // From another script owner (not itself): the scripts, events and lists as operator= takes them; the
    // name and the parent stay.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // Removes every script, or every event; the other maps stay.
    virtual void ClearScripts();
    virtual void ClearEvents();

    // Stores a copy under its name with this owner as its parent; an entry of that name takes its contents.
    CF_Script& StoreScript(const CF_Script& script);
    CF_Event& StoreEvent(const CF_Event& event);
    // Takes the list when its name is free (parent set to this owner) and returns true; otherwise deletes
    // it and returns false.
    bool StoreList(CF_List* list);

    // The first event, in name order, whose EventID equals the id; null when none does.
    const CF_Event* FindEvent(const EventId& id) const;

    const ScriptMap& GetScripts() const { return m_scripts; }
    ScriptMap& GetScripts() { return m_scripts; }
    const EventMap& GetEvents() const { return m_events; }
    EventMap& GetEvents() { return m_events; }
    const ListMap& GetLists() const { return m_lists; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    // The scripts, events and lists of another owner, adopted by this one.
    void AssignContent(const CF_ScriptOwner& other);
    void DeleteLists();
    // Reads the name after a clause's class token at *p: returns it and moves *p past it when it is an
    // identifier; otherwise logs what stands there ("expected" names the wanted token) and returns "".
    std::string ExtractClauseName(TokenPtr* p, TokenPtr end, const char* expected) const;
    TokenPtr ExtractScript(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end);
    TokenPtr ExtractEvent(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context);
    TokenPtr ExtractList(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context);

    ScriptMap m_scripts;
    EventMap m_events;
    ListMap m_lists; // owned

    static uint16_t s_classToken;
};

} // namespace NVQ
