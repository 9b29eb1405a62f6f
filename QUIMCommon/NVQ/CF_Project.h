#pragma once
// The root of the front end's data. The project holds every dialog, element, resource and folder by name
// (owning them), the two name trees that order them (the dialog/element hierarchy and the resource
// hierarchy), the shared data set, the event remapping table, the project-wide settings and, through its
// base, its own scripts and event handlers. It hands out compound ids, renames objects together with every
// reference to them, navigates its trees and keeps the list of open dialogs.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/DisplaySettings.h"
#include "QUIMCommon/NVQ/EventId.h"
#include "QUIMCommon/NVQ/HierarchyEntry.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NVQ {

class CF_Project : public CF_ScriptOwner {
    NVQ_OBJECT_CLASS(CF_Project)

public:
    using ObjectMap = std::map<std::string, CF_NamedObject*>;
    using EventTable = std::map<EventId, EventId>;

    // The defaults: named "Projekt", everything empty, stdTable naming no cell, logging and debug keys on.
    CF_Project();
    // A deep copy: every member, and a clone of every object with the copy as its parent.
    CF_Project(const CF_Project& other);
    // Empties this project, then copies every member and clones every object of the other. Nothing for
    // itself.
    CF_Project& operator=(const CF_Project& other);
    // Deletes every object.
    ~CF_Project() override;

    // Back to the defaults: deletes every object and empties every map, set and list. The name stays.
    void Reset() override;
    // The class token "Project" and the 21 project keywords, once.
    void RegisterKeywords() override;
    // One statement of the project body: a setting, a child object by its class token, a hierarchy block,
    // a "MapEvent" clause, or else the script owner's clauses.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The script owner's clauses, the objects of both hierarchies, the two hierarchy blocks, the settings and
    // the event table.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    bool IsProject() const override { return true; }
    CF_Project* GetProject() override { return this; }
    // From another object (not itself): the script-owner part; from another project also the settings, the
    // open-dialog list and the event table. Objects, trees, data set and used ids stay.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // Renames in the object map, both trees, every object, the start dialog, the mouse object and the
    // project's own scripts, events and lists. True when anything changed.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    // True when an object has the name or any object or the project's own script part uses it.
    bool IsNameUsed(const std::string& name) const override;
    // True when the project's name, an object's name or anything they hold has the numeric id.
    bool IsIdUsed(int32_t id) const override;
    // The numeric ids of the project's name, of every object and of everything they hold.
    void CollectUsedIds(std::vector<int32_t>& ids) const override;

    // Gives an object a new name and repairs every reference to it. Refused (false) for the same name, a
    // name that is not one identifier token, an object that is not named, a name in use, and the project's
    // own name or any name of its trees. Otherwise the result of RenameReferences.
    virtual bool RenameObject(CF_Object* object, const std::string& newName);
    // Empties the used ids and refills them with CollectUsedIds.
    virtual void RebuildUsedIds();
    // The parent of the name's entry, element hierarchy first; "" when neither tree holds the name.
    virtual std::string GetParentName(const std::string& name) const;
    // The smallest id >= 1 not in the used-id set; it is added to the set.
    virtual int32_t NewId();
    // NewId in decimal, "::", the name.
    virtual std::string MakeCompoundId(const std::string& name);
    // Stores a clone of a named prototype with this project as its parent and returns it; null when the
    // name is empty or taken. The prototype stays the caller's.
    virtual CF_NamedObject* AddObject(CF_Object* prototype);
    // Removes the object and its whole subtree from both trees and the object map.
    virtual void RemoveObject(const std::string& name);
    // Resets the project and reads the text's first "Project" block (ExtractTopLevel). The tokenizer works
    // once per run, so after the project file has been loaded the text gives no tokens: false, the project
    // stays empty. False too when the tokenizer refuses the text (more distinct tokens than 16-bit ids can
    // name).
    virtual bool LoadFromText(const std::string& text);
    // The project as project text (Print at level 0); false when the stream failed.
    virtual bool Dump(std::ostream& os);
    // Opens a dialog once: the name must be a dialog of the object map and of the element hierarchy and not
    // open already. Passes the argument to the dialog's SetModal and appends the name to the open list.
    virtual bool OpenDialog(const std::string& name, uint8_t argument);
    // Removes the name from the open-dialog list; true when it was there.
    virtual bool CloseDialog(const std::string& name);

    // The top level of a project text: tokens up to the first "Project" are skipped, the identifier after it
    // names the project, and the block that follows is read. Everything after that block is ignored. False
    // when the text has no "Project".
    bool ExtractTopLevel(const TokenSequence& tokens);
    // Writes one line per name of a tree below the entry, depth first: indent, depth times ":", the name.
    // The entry itself is written only at a depth of 0 or more.
    void WriteHierarchy(const Hierarchy& hierarchy, std::ostream& os, const std::string& entry, int depth,
                        int level);
    // Writes the objects of a tree below the entry, depth first, parents before children, a dialog behind a
    // comment line. A name without an object is passed over with its subtree.
    void WriteHierarchyObjects(const Hierarchy& hierarchy, std::ostream& os, const std::string& entry,
                               int depth, int level);

    // Tree navigation for the scripts. Every unknown or empty name gives "".
    std::string GetParentOf(const std::string& name) const;
    std::string GetFirstChild(const std::string& name) const;
    std::string GetNextSibling(const std::string& name) const;
    // The next name of a walk through the tree: the first child, else the next sibling, else the walk
    // goes on from the parent (which returns to the parent's first child).
    std::string GetAnyNext(const std::string& name) const;
    // Appends the objects below the name in the element hierarchy, depth first, parents before children.
    void CollectSubtreeObjects(const std::string& name, std::vector<CF_NamedObject*>& out) const;

    // Makes name a child of parent in a tree: appends it to the parent's children (creating the parent's
    // entry) and sets the parent of its own entry (creating it). Refused (false, nothing changes) when name
    // is parent or would become its own ancestor.
    static bool LinkHierarchyChild(Hierarchy& hierarchy, const std::string& parent, const std::string& name);

    // The object of a name, or null.
    CF_NamedObject* FindObject(const std::string& name) const;
    const ObjectMap& GetObjects() const { return m_objects; }
    Hierarchy& GetElementHierarchy() { return m_elementHierarchy; }
    const Hierarchy& GetElementHierarchy() const { return m_elementHierarchy; }
    Hierarchy& GetResourceHierarchy() { return m_resourceHierarchy; }
    const Hierarchy& GetResourceHierarchy() const { return m_resourceHierarchy; }
    EventTable& GetEventTable() { return m_eventTable; }
    const EventTable& GetEventTable() const { return m_eventTable; }
    const std::list<std::string>& GetOpenDialogs() const { return m_openDialogs; }
    int32_t GetOpenDialogCount() const { return static_cast<int32_t>(m_openDialogs.size()); }
    // Ascending, each id once.
    const std::vector<int32_t>& GetUsedIds() const { return m_usedIds; }
    CF_NDDataSet& GetDataSet() { return m_dataSet; }
    const CF_NDDataSet& GetDataSet() const { return m_dataSet; }
    DisplaySettings& GetDisplaySettings() { return m_display; }
    const DisplaySettings& GetDisplaySettings() const { return m_display; }

    std::string GetDatensetPfad() const { return m_datensetPfad; }
    std::string GetRessourcenPfad() const { return m_ressourcenPfad; }
    std::string GetProjectFilePath() const { return m_projectFilePath; }
    std::string GetStartDialog() const { return m_startDialog; }
    std::string GetRootObjectName() const { return m_rootObjectName; }
    std::string GetMausObjekt() const { return m_mausObjekt; }
    CellAddress GetStdTable() const { return m_stdTable; }
    void SetDatensetPfad(const std::string& path) { m_datensetPfad = path; }
    void SetRessourcenPfad(const std::string& path) { m_ressourcenPfad = path; }
    void SetProjectPath(const std::string& path) { m_projectFilePath = path; }
    void SetStartDialog(const std::string& name) { m_startDialog = name; }
    void SetMausObjekt(const std::string& name) { m_mausObjekt = name; }
    void SetStdTable(const CellAddress& address) { m_stdTable = address; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool IsLoggingEnabled() const { return m_enableLogging; }
    bool AreDebugKeysEnabled() const { return m_enableDebugKeys; }
    bool IsMouseEnabled() const { return m_enableMouse; }
    void SetFullscreen(bool on) { m_fullscreen = on; }
    void SetLoggingEnabled(bool on) { m_enableLogging = on; }
    void SetDebugKeysEnabled(bool on) { m_enableDebugKeys = on; }
    void SetMouseEnabled(bool on) { m_enableMouse = on; }
    // The project's own logging switch: the player copies EnableLogging into it once the project is loaded.
    uint8_t GetLoggingSwitch() const { return m_loggingSwitch; }
    void SetLoggingSwitch(uint8_t on) { m_loggingSwitch = on; }

    static uint16_t ClassToken() { return s_classToken; }
    // The type of the keyword "MausObjekt" (scripts hand such a statement to the project).
    static uint16_t MausObjektToken();

private:
    // The settings that assignment and AssignFrom copy (strings, flags, event table, display, open list).
    void CopySettings(const CF_Project& other);
    void DeleteObjects();
    // Clones the other's objects into this project (which must hold none).
    void CloneObjectsFrom(const CF_Project& other);
    // The tree that holds the name (element hierarchy first), or null.
    const Hierarchy* TreeOf(const std::string& name) const;
    // RemoveObject; removing holds the names whose removal is under way, so a cycle ends.
    void RemoveSubtree(const std::string& name, std::set<std::string>& removing);
    void RemoveFromTree(Hierarchy& hierarchy, const std::string& name, std::set<std::string>& removing);
    // The statements of the project body (CF_ProjectText.cpp).
    TokenPtr ExtractChildObject(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context);
    TokenPtr ExtractHierarchy(Hierarchy& hierarchy, TokenPtr* pos, TokenPtr* end);
    TokenPtr ExtractMapEvent(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end);
    bool ExtractSetting(uint16_t type, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                        IContext* context, TokenPtr* next);

    DisplaySettings m_display;
    EventTable m_eventTable;
    ObjectMap m_objects; // owned
    Hierarchy m_elementHierarchy;
    Hierarchy m_resourceHierarchy;
    CF_NDDataSet m_dataSet;
    std::list<std::string> m_openDialogs;
    std::vector<int32_t> m_usedIds; // ascending, each id once
    std::string m_datensetPfad;
    std::string m_startDialog;
    std::string m_ressourcenPfad;
    std::string m_mausObjekt;
    CellAddress m_stdTable;
    bool m_fullscreen = false;
    bool m_enableLogging = true;
    bool m_enableDebugKeys = true;
    bool m_enableMouse = false;
    uint8_t m_loggingSwitch = 0;
    std::string m_projectFilePath;
    std::string m_rootObjectName;

    static uint16_t s_classToken;
};

} // namespace NVQ
