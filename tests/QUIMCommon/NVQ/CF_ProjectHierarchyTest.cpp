#include "QUIMCommon/NVQ/CF_Project.h"

#include "tests/QUIMCommon/NVQ/ProjectTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// Element tree A -> (B -> (D, E), F) under the project; resource tree R -> S.
void BuildTree(CF_Project& project) {
    for (const char* name : {"A", "B", "D", "E", "F", "R", "S"})
        AddNamed<CF_Folder>(project, name);
    Hierarchy& elements = project.GetElementHierarchy();
    ASSERT_TRUE(CF_Project::LinkHierarchyChild(elements, "Projekt", "A"));
    ASSERT_TRUE(CF_Project::LinkHierarchyChild(elements, "A", "B"));
    ASSERT_TRUE(CF_Project::LinkHierarchyChild(elements, "B", "D"));
    ASSERT_TRUE(CF_Project::LinkHierarchyChild(elements, "B", "E"));
    ASSERT_TRUE(CF_Project::LinkHierarchyChild(elements, "A", "F"));
    ASSERT_TRUE(CF_Project::LinkHierarchyChild(project.GetResourceHierarchy(), "R", "S"));
}

TEST(CF_Project, Navigation) {
    CF_Project project;
    BuildTree(project);
    struct Case {
        const char* name;
        const char* parent;
        const char* firstChild;
        const char* nextSibling;
        const char* anyNext;
    };
    const Case cases[] = {
        {"", "", "", "", ""},           {"unknown", "", "", "", ""}, {"Projekt", "", "A", "", "A"},
        {"A", "Projekt", "B", "", "B"}, {"B", "A", "D", "F", "D"},   {"D", "B", "", "E", "E"},
        {"E", "B", "", "", "D"}, // a last leaf returns to its parent's first child
        {"F", "A", "", "", "B"},        {"R", "", "S", "", "S"},     {"S", "R", "", "", "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(project.GetParentOf(c.name), c.parent);
        EXPECT_EQ(project.GetFirstChild(c.name), c.firstChild);
        EXPECT_EQ(project.GetNextSibling(c.name), c.nextSibling);
        EXPECT_EQ(project.GetAnyNext(c.name), c.anyNext);
    }
    EXPECT_EQ(project.GetParentName("S"), "R");

    // The walk from B cycles through the subtree.
    std::string walk = "B";
    for (int i = 0; i < 4; ++i) {
        const std::string next = project.GetAnyNext(walk.substr(walk.rfind(' ') + 1));
        walk += ' ';
        walk += next;
    }
    EXPECT_EQ(walk, "B D E D E");

    std::vector<CF_NamedObject*> below;
    project.CollectSubtreeObjects("A", below);
    std::vector<std::string> names;
    for (CF_NamedObject* object : below)
        names.push_back(object->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "D", "E", "F"}));
    below.clear();
    project.CollectSubtreeObjects("R", below); // the element tree only
    EXPECT_TRUE(below.empty());
}

TEST(CF_Project, TreesRefuseCyclesAndWalksSurviveThem) {
    CF_Project project;
    BuildTree(project);
    Hierarchy& elements = project.GetElementHierarchy();
    const Hierarchy before = elements;
    // A name can be neither its own child nor a child of anything below it.
    EXPECT_FALSE(CF_Project::LinkHierarchyChild(elements, "A", "A"));
    EXPECT_FALSE(CF_Project::LinkHierarchyChild(elements, "D", "A"));
    EXPECT_FALSE(CF_Project::LinkHierarchyChild(elements, "B", "Projekt"));
    // D listed under F as well (its parent becomes F): A still cannot go below D.
    EXPECT_TRUE(CF_Project::LinkHierarchyChild(elements, "F", "D"));
    EXPECT_FALSE(CF_Project::LinkHierarchyChild(elements, "D", "B"));
    elements = before;

    // A damaged tree (B and D each other's parent and child): every walk ends.
    elements["D"].Children.push_back("B");
    elements["B"].Parent = "D";
    std::vector<CF_NamedObject*> below;
    project.CollectSubtreeObjects("B", below);
    EXPECT_EQ(below.size(), 2u); // D and E
    EXPECT_EQ(project.GetAnyNext("E"), "D");
    elements["E"].Parent = "E";
    EXPECT_EQ(project.GetAnyNext("E"), "");
    project.RemoveObject("B");
    for (const char* name : {"B", "D", "E"})
        EXPECT_EQ(project.FindObject(name), nullptr) << name;
    EXPECT_NE(project.FindObject("F"), nullptr);
}

} // namespace
