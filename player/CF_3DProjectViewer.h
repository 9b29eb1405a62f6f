#pragma once
// NVQ::CF_3DProjectViewer: binds the renderer to a project, draws its dialog trees depth first and pushes
// data-set values into texts and images before they are drawn.
#include "QUIMCommon/NVQ/HierarchyEntry.h"
#include "player/CF_3DObjectViewer.h"

namespace NVQ {

class CF_Project;

class CF_3DProjectViewer : public CF_3DObjectViewer {
public:
    // Hierarchy walks stop this many levels down.
    static constexpr int kMaxTreeDepth = 64;

    CF_3DProjectViewer() = default;
    ~CF_3DProjectViewer() override = default;

    // Binds the project: its object map serves the element drawing, its resource folder the resources.
    void SetProject(CF_Project* project);
    CF_Project* GetProject() const { return m_Project; }

    // False while no project is bound.
    bool CanRender() override;
    // Clears to the root object's colour and draws its tree; grey 0x808080 when there is none.
    bool DrawProject() override;
    // A bound text takes its cell's text as its string, a bound image its cell's text as its bitmap; true.
    bool PushDataSetValues(CF_Element* element) override;
    // Draws the entry's object and, depth first, its children. Nothing for the hierarchy's end.
    virtual void DrawObjectTree(Hierarchy::const_iterator entry);

protected:
    void DrawObjectTree(Hierarchy::const_iterator entry, int depth);
    // The project's element hierarchy (null without a project).
    const Hierarchy* ElementHierarchy() const;

    CF_Project* m_Project = nullptr; // not owned
};

} // namespace NVQ
