// Writing the project back as project text: its own scripts and events, every object in the order of the
// two hierarchies, the hierarchy blocks, the settings and the event table.
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_bool.h"

namespace NVQ {

namespace {

// The hierarchy writers stop this many levels below the project.
constexpr int kMaxWriteDepth = CF_Element::kMaxHierarchyDepth;

// Writes three indented lines: a dashed rule, the title, then the same rule again. Each passed
// string carries its own line break.
void WriteSection(std::ostream& os, int level, const char* dashes, const char* title) {
    CF_Object::WriteIndent(os, level) << dashes;
    CF_Object::WriteIndent(os, level) << title;
    CF_Object::WriteIndent(os, level) << dashes;
}

// The unsigned casts make each field print as a number even if it is a character-sized type. For
// example, fields 1, 2, 3 give "(1,2,3)".
void WriteTriple(std::ostream& os, const EventId& id) {
    os << "(" << unsigned(id.device) << "," << unsigned(id.code) << "," << unsigned(id.state) << ")";
}

} // namespace

// The base part comes first, so the project's own scripts, events and lists precede the objects.
// Everything this method adds is written one level deeper than indent.
std::ostream& CF_Project::WriteProperties(std::ostream& os, int indent) {
    CF_ScriptOwner::WriteProperties(os, indent);
    const int level = indent + 1;
    const std::string root = GetName();
    // Makes sure each hierarchy has an entry under the project's name for both walks to start
    // from. try_emplace leaves an existing entry and its children untouched.
    m_elementHierarchy.try_emplace(root);
    m_resourceHierarchy.try_emplace(root);

    WriteSection(os, level, "// ------------------------------------------\n", "// Dialoge/Elemente\n");
    // Depth -1 marks the project itself. It is not printed, and its children start at depth 0.
    WriteHierarchyObjects(m_elementHierarchy, os, root, -1, level);
    WriteSection(os, level, "// -----------------------------------------\n", "// Ressourcen\n");
    WriteHierarchyObjects(m_resourceHierarchy, os, root, -1, level);

    // Each tuple holds the hierarchy to write, its leading comment and its block keyword. This
    // writes the element block first, then the resource block.
    for (auto [hierarchy, comment, keyword] :
         {std::tuple{&m_elementHierarchy, "// Die Dialog/Element-Hierarchie\n", "Hierarchie\n"},
          {&m_resourceHierarchy, "// Die Ressourcen-Hierarchie\n", "RessourceHierarchie\n"}}) {
        WriteIndent(os, level) << comment;
        WriteIndent(os, level) << keyword;
        WriteIndent(os, level) << "{\n";
        WriteHierarchy(*hierarchy, os, root, -1, level + 1);
        WriteIndent(os, level) << "}\n\n";
    }

    // These three settings are left out when empty. Every setting after them is written
    // unconditionally.
    if (!m_startDialog.empty()) CF_Identifier("StartDialog", m_startDialog).Print(os, level);
    if (!m_ressourcenPfad.empty()) CF_String("RessourcenPfad", m_ressourcenPfad).Print(os, level);
    if (!m_datensetPfad.empty()) CF_String("DatensetPfad", m_datensetPfad).Print(os, level);
    CF_UID("stdTable", m_stdTable).Print(os, level);
    CF_Identifier("MausObjekt", m_mausObjekt).Print(os, level);
    CF_bool("Fullscreen", m_fullscreen).Print(os, level);
    CF_bool("EnableLogging", m_enableLogging).Print(os, level);
    CF_bool("EnableDebugKeys", m_enableDebugKeys).Print(os, level);
    CF_bool("EnableMouse", m_enableMouse).Print(os, level);
    CF_Vector("Resolution", m_display.Resolution).Print(os, level);
    CF_Vector("PCResolution", m_display.PCResolution).Print(os, level);
    CF_bool("MultiDisplayFlag", m_display.MultiDisplayFlag).Print(os, level);
    CF_bool("WideScreenFlag", m_display.WideScreenFlag).Print(os, level);
    CF_Vector("DisplaySize4x3", m_display.DisplaySize4x3).Print(os, level);
    CF_Vector("DisplayOffset4x3", m_display.DisplayOffset4x3).Print(os, level);
    CF_Vector("DisplaySize16x9", m_display.DisplaySize16x9).Print(os, level);
    CF_Vector("DisplayOffset16x9", m_display.DisplayOffset16x9).Print(os, level);

    // Each entry becomes one line "MapEvent((d,c,s),(d,c,s));", with the key first, in the table's
    // iteration order.
    for (const auto& [key, value] : m_eventTable) {
        WriteIndent(os, level) << "MapEvent(";
        WriteTriple(os, key);
        os << ",";
        WriteTriple(os, value);
        os << ");\n";
    }
    return os;
}

// Writes the names depth first, each parent before its children. A name missing from the hierarchy
// is skipped along with anything below it. An entry at depth d gets its children only while d+1 <
// kMaxWriteDepth, so the deepest written depth is kMaxWriteDepth - 1.
void CF_Project::WriteHierarchy(const Hierarchy& hierarchy, std::ostream& os, const std::string& entry,
                                int depth, int level) {
    auto found = hierarchy.find(entry);
    if (found == hierarchy.end()) return;
    // The depth is written as that many colons before the name: depth 0 gives "Name", depth 2
    // gives "::Name".
    if (depth >= 0) WriteIndent(os, level) << std::string(static_cast<size_t>(depth), ':') << entry << "\n";
    if (depth + 1 >= kMaxWriteDepth) return;
    for (const std::string& child : found->second.Children)
        WriteHierarchy(hierarchy, os, child, depth + 1, level);
}

// Walks the same way as WriteHierarchy, but prints each entry's object instead of its name.
void CF_Project::WriteHierarchyObjects(const Hierarchy& hierarchy, std::ostream& os, const std::string& entry,
                                       int depth, int level) {
    auto found = hierarchy.find(entry);
    if (found == hierarchy.end()) return;
    if (depth >= 0) {
        CF_NamedObject* object = FindObject(entry);
        // An entry with no object ends the walk at that point, so its whole subtree is left out.
        if (!object) return;
        // A dialog gets a dashed separator line before it. Other objects are printed directly.
        if (dynamic_cast<CF_Dialog*>(object)) WriteIndent(os, level) << "// ------------------------------\n";
        object->Print(os, level);
    }
    if (depth + 1 >= kMaxWriteDepth) return;
    for (const std::string& child : found->second.Children)
        WriteHierarchyObjects(hierarchy, os, child, depth + 1, level);
}

} // namespace NVQ
