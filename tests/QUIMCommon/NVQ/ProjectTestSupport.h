#pragma once
// A small project for the project tests: a dialog tree, a folder with scripts and events, a resource and
// the settings that name objects.
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Folder.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

namespace NVQ::test {

// Reads the statements of a text into an object.
inline void ReadClauses(CF_ParsableObject& owner, const std::string& text) {
    const TokenSequence tokens = TokenizeStatement(text);
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    owner.ExtractAll(tokens, &pos, &end, nullptr);
}

// Adds a clone of a prototype named name and returns it.
template <class T> T* AddNamed(CF_Project& project, const std::string& name) {
    T prototype;
    prototype.SetName(name);
    return dynamic_cast<T*>(project.AddObject(&prototype));
}

// Element tree: Projekt -> 3::Main (dialog) -> 4::Panel (folder) -> 5::Button (folder), and
// Projekt -> 6::Options (dialog). Resource tree: Projekt -> 3::Main, Projekt -> 8::Font (folder).
// 4::Panel holds an event launching 3::Main and a list stored under 3::Main; the project holds a script
// 1::Go and an event 2::OnEngine launching 3::Main. StartDialog and MausObjekt name 3::Main.
inline void BuildSampleProject(CF_Project& project) {
    AddNamed<CF_Dialog>(project, "3::Main");
    CF_Folder panel;
    panel.SetName("4::Panel");
    ReadClauses(panel, "Event 10::OnConfirm { Launch( 3::Main ); EventID(4,13,2); }\r\n"
                       "Script 11::Blink { x=1; }\r\n"
                       "List 3::Main( 5::Button );");
    project.AddObject(&panel);
    AddNamed<CF_Folder>(project, "5::Button");
    AddNamed<CF_Dialog>(project, "6::Options");
    AddNamed<CF_Folder>(project, "8::Font");
    Hierarchy& elements = project.GetElementHierarchy();
    CF_Project::LinkHierarchyChild(elements, "Projekt", "3::Main");
    CF_Project::LinkHierarchyChild(elements, "3::Main", "4::Panel");
    CF_Project::LinkHierarchyChild(elements, "4::Panel", "5::Button");
    CF_Project::LinkHierarchyChild(elements, "Projekt", "6::Options");
    Hierarchy& resources = project.GetResourceHierarchy();
    CF_Project::LinkHierarchyChild(resources, "Projekt", "3::Main");
    CF_Project::LinkHierarchyChild(resources, "Projekt", "8::Font");
    ReadClauses(project, "Script 1::Go { a; }\r\n"
                         "Event 2::OnEngine { Launch( 3::Main ); EventID(1,32,0); }");
    project.SetStartDialog("3::Main");
    project.SetMausObjekt("3::Main");
    project.GetEventTable()[{1, 32, 0}] = {4, 13, 2};
}

} // namespace NVQ::test
