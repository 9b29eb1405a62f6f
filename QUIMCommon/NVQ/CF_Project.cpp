/*
 * Keeps the project's named objects in a map keyed by name, owned and deleted by the destructor,
 * Reset and assignment, beside a data set whose parent is always set back to this project and the
 * settings that CopySettings moves as one group. Copying and assignment clone each object of the
 * other project through Clone and reparent the clones, so the copy holds its own objects rather
 * than the other's pointers. Reset returns every setting to its default but keeps the name.
 * FindObject looks a name up exactly and gives null when it is absent.
 */
#include "QUIMCommon/NVQ/CF_Project.h"

namespace NVQ {

uint16_t CF_Project::s_classToken = 0;

CF_Project::CF_Project() {
    SetName("Projekt");
    // The data set's parent is set again after every copy, assignment and reset, so that it points
    // at this project and not at the one it came from.
    m_dataSet.SetParent(this);
}

CF_Project::CF_Project(const CF_Project& other)
    : CF_ScriptOwner(other), m_display(other.m_display), m_eventTable(other.m_eventTable),
      m_elementHierarchy(other.m_elementHierarchy), m_resourceHierarchy(other.m_resourceHierarchy),
      m_dataSet(other.m_dataSet), m_openDialogs(other.m_openDialogs), m_usedIds(other.m_usedIds),
      m_datensetPfad(other.m_datensetPfad), m_startDialog(other.m_startDialog),
      m_ressourcenPfad(other.m_ressourcenPfad), m_mausObjekt(other.m_mausObjekt),
      m_stdTable(other.m_stdTable), m_fullscreen(other.m_fullscreen), m_enableLogging(other.m_enableLogging),
      m_enableDebugKeys(other.m_enableDebugKeys), m_enableMouse(other.m_enableMouse),
      m_loggingSwitch(other.m_loggingSwitch), m_projectFilePath(other.m_projectFilePath),
      m_rootObjectName(other.m_rootObjectName) {
    m_dataSet.SetParent(this);
    CloneObjectsFrom(other);
}

CF_Project& CF_Project::operator=(const CF_Project& other) {
    if (this == &other) return *this;
    CF_ScriptOwner::operator=(other);
    CopySettings(other);
    m_dataSet = other.m_dataSet;
    m_dataSet.SetParent(this);
    // The objects held so far go: the project becomes a copy of the other, not a mixture of both.
    // (They are deleted last, in case the other project is one of them.)
    ObjectMap old;
    old.swap(m_objects);
    CloneObjectsFrom(other);
    // The hierarchies and used ids are taken only after the clones exist, so that they describe
    // the new object map and not the one that was swapped out.
    m_elementHierarchy = other.m_elementHierarchy;
    m_resourceHierarchy = other.m_resourceHierarchy;
    m_usedIds = other.m_usedIds;
    for (auto& [name, object] : old)
        delete object;
    return *this;
}

CF_Project::~CF_Project() {
    DeleteObjects();
}

void CF_Project::CopySettings(const CF_Project& other) {
    m_startDialog = other.m_startDialog;
    m_rootObjectName = other.m_rootObjectName;
    m_openDialogs = other.m_openDialogs;
    m_ressourcenPfad = other.m_ressourcenPfad;
    m_projectFilePath = other.m_projectFilePath;
    m_datensetPfad = other.m_datensetPfad;
    m_mausObjekt = other.m_mausObjekt;
    m_stdTable = other.m_stdTable;
    m_eventTable = other.m_eventTable;
    m_fullscreen = other.m_fullscreen;
    m_enableLogging = other.m_enableLogging;
    m_enableDebugKeys = other.m_enableDebugKeys;
    m_enableMouse = other.m_enableMouse;
    m_display = other.m_display;
}

void CF_Project::DeleteObjects() {
    for (auto& [name, object] : m_objects)
        delete object;
    m_objects.clear();
}

void CF_Project::CloneObjectsFrom(const CF_Project& other) {
    for (const auto& [name, object] : other.m_objects) {
        if (!object) continue;
        // A null entry, or one whose Clone is not a named object, is left out, so the copy can
        // hold fewer objects than the other project.
        auto* copy = dynamic_cast<CF_NamedObject*>(object->Clone());
        if (!copy) continue;
        copy->SetParent(this);
        m_objects[name] = copy;
    }
}

void CF_Project::Reset() {
    DeleteObjects();
    m_elementHierarchy.clear();
    m_resourceHierarchy.clear();
    m_startDialog.clear();
    m_rootObjectName.clear();
    m_ressourcenPfad.clear();
    m_projectFilePath.clear();
    m_datensetPfad.clear();
    m_mausObjekt.clear();
    m_openDialogs.clear();
    m_dataSet.Reset();
    m_dataSet.SetParent(this);
    m_stdTable = CellAddress();
    m_usedIds.clear();
    m_fullscreen = false;
    // Defaults after a reset: logging and debug keys are on, the mouse and fullscreen are off.
    m_enableLogging = true;
    m_enableDebugKeys = true;
    m_enableMouse = false;
    m_eventTable.clear();
    m_display.SetDefaults();
    // The name is saved here and set again after the base Reset, so a reset project keeps its
    // name.
    const std::string name = GetName();
    CF_ScriptOwner::Reset();
    SetName(name);
}

// Only the base part and, when the other is a project, its settings are taken; objects, data set,
// hierarchies and used ids stay as they are, unlike with operator=.
CF_NamedObject& CF_Project::AssignFrom(const CF_NamedObject& other) {
    if (&other == this) return *this;
    CF_ScriptOwner::AssignFrom(other);
    if (auto* project = dynamic_cast<const CF_Project*>(&other)) CopySettings(*project);
    return *this;
}

// An exact key lookup; an absent name gives null instead of adding an entry to the map.
CF_NamedObject* CF_Project::FindObject(const std::string& name) const {
    auto found = m_objects.find(name);
    return found != m_objects.end() ? found->second : nullptr;
}

} // namespace NVQ
