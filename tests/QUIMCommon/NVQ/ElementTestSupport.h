#pragma once
// A scheduler with a project below it, for the element tests: objects added by name and linked into the
// element hierarchy, statements read into an object, and an object's written properties.
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "tests/QUIMCommon/NVQ/ProjectTestSupport.h"

#include <sstream>
#include <string>

namespace NVQ::test {

struct Scene {
    CF_Processor processor;
    CF_Project project;

    Scene() { project.SetParent(&processor); }
    ~Scene() { processor.ClearAnimators(); }

    // Adds a default object of class T under name, linked below parent in the element hierarchy.
    template <class T> T* Add(const std::string& name, const std::string& parent = "Projekt") {
        T* object = AddNamed<T>(project, name);
        CF_Project::LinkHierarchyChild(project.GetElementHierarchy(), parent, name);
        return object;
    }
};

// The lines that WriteProperties writes at level 0 (each property at one level deeper).
inline std::string Written(CF_NamedObject& object) {
    std::ostringstream os;
    object.WriteProperties(os, 0);
    return os.str();
}

} // namespace NVQ::test
