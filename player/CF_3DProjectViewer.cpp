/*
 * Binds a project to the viewer and draws it frame by frame. SetProject points both the resource
 * map and the element map at the project's one object map and derives the base directory for
 * resource paths. DrawProject clears the target and walks the element hierarchy depth first from
 * the root object, handing each object to DrawElement. PushDataSetValues copies a bound data-set
 * cell into a text's string or an image's bitmap name before it is drawn, reading under the data
 * set's lock.
 */
#include "player/CF_3DProjectViewer.h"

#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "QUIMCommon/NVQ/ResolveProjectPath.h"
#include "platform/ShellPath.h"

#include <cstring>

namespace NVQ {

void CF_3DProjectViewer::SetProject(CF_Project* project) {
    m_Project = project;
    const ObjectMap* objects = project ? &project->GetObjects() : nullptr;
    SetResourceMap(objects);
    SetElementMap(objects);
    // The project's one path resolver: the project file's folder joined with a relative RessourcenPfad.
    std::string base = project ? ProjectBaseFolder(*project) : std::string();
    char buffer[MAX_PATH] = {};
    // When the folder does not fit a path buffer or no backslash can be added, base stays as it
    // was. The resource lookups add the backslash again themselves.
    if (base.size() < MAX_PATH) {
        std::memcpy(buffer, base.data(), base.size());
        if (PathAddBackslashA(buffer)) base = buffer;
    }
    SetBaseDirectory(base);
}

bool CF_3DProjectViewer::CanRender() {
    return m_Project != nullptr && CF_3DObjectViewer::CanRender();
}

const Hierarchy* CF_3DProjectViewer::ElementHierarchy() const {
    return m_Project ? &m_Project->GetElementHierarchy() : nullptr;
}

bool CF_3DProjectViewer::DrawProject() {
    // A missing root clears to opaque grey and still counts as a drawn frame.
    if (!m_Device || !m_Project) return false;
    const ObjectMap& objects = m_Project->GetObjects();
    const std::string root = m_Project->GetRootObjectName();
    const auto it = objects.find(root);
    if (it == objects.end()) {
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x808080u, 1.0f, 0);
        return true;
    }
    if (auto* element = dynamic_cast<CF_Element*>(it->second)) {
        // Only the root colour's RGB is used, with alpha forced opaque. A root that is not an
        // element is neither cleared nor drawn, yet true is still returned.
        const D3DCOLOR colour = 0xFF000000u | (ElementColour(*element) & 0xFFFFFFu);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        // If the root has no hierarchy entry, find returns end and DrawObjectTree draws nothing.
        DrawObjectTree(ElementHierarchy()->find(root));
    }
    return true;
}

void CF_3DProjectViewer::DrawObjectTree(Hierarchy::const_iterator entry) {
    DrawObjectTree(entry, 0);
}

void CF_3DProjectViewer::DrawObjectTree(Hierarchy::const_iterator entry, int depth) {
    const Hierarchy* hierarchy = ElementHierarchy();
    // The depth cap ends the recursion at 64 levels, even when child names lead back to an
    // ancestor.
    if (!hierarchy || entry == hierarchy->end() || depth >= kMaxTreeDepth) return;
    const ObjectMap& objects = m_Project->GetObjects();
    const auto object = objects.find(entry->first);
    // An entry with no object in the map is skipped along with its whole subtree.
    if (object == objects.end()) return;
    DrawElement(object->second);
    // The children by name: drawing may not change the hierarchy, but the names are copied to be safe.
    const std::vector<std::string> children = entry->second.Children;
    for (const std::string& child : children)
        DrawObjectTree(hierarchy->find(child), depth + 1);
}

bool CF_3DProjectViewer::PushDataSetValues(CF_Element* element) {
    if (!m_Project || !element) return true;
    CF_NDDataSet& dataSet = m_Project->GetDataSet();
    if (auto* text = dynamic_cast<CF_Text*>(element)) {
        // A default CellAddress means unbound. The lock is held only while the cell is read and
        // stored.
        if (text->GetBinding() != CellAddress()) {
            DataSetLock::Guard hold(dataSet.GetLock());
            text->SetString(dataSet.GetCellText(text->GetBinding()));
        }
    } else if (auto* image = dynamic_cast<CF_Image*>(element)) {
        if (image->GetBinding() != CellAddress()) {
            DataSetLock::Guard hold(dataSet.GetLock());
            image->SetBitmap(dataSet.GetCellText(image->GetBinding()));
        }
    }
    return true;
}

} // namespace NVQ
