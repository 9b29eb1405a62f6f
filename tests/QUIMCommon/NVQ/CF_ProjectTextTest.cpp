/*
 * Tests the project text grammar. LoadFromText reads only the first Project block, a later object
 * block with the same name replaces the earlier one, Hierarchie blocks link names by their count
 * of leading colons, and MapEvent fills the event table. Dump writes text that reads back to the
 * same text. Load resets the tokenizer and registers the keywords before each parse, because
 * loading succeeds only once per tokenizer run. Object-log output is captured during parsing so
 * that grammar errors stay out of the test output.
 */
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CF_Line.h"
#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "tests/QUIMCommon/NVQ/ElementTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// Reads a project text as the loader does.
void Load(CF_Project& project, const std::string& text) {
    // Without this reset a second load in the same run would be refused.
    ResetTokenizerForTests();
    RegisterAllKeywords();
    ASSERT_TRUE(project.LoadFromText(text));
}

std::vector<std::string> Children(const CF_Project& project, const std::string& name) {
    auto found = project.GetElementHierarchy().find(name);
    // Returns an empty list for a name with no element-tree entry, instead of throwing as at()
    // would.
    return found == project.GetElementHierarchy().end() ? std::vector<std::string>() : found->second.Children;
}

// Each leading colon places a hierarchy line one level deeper.
std::string Colons(int count) {
    return std::string(static_cast<size_t>(count), ':');
}

TEST(CF_ProjectText, Grammar) {
    using Check = std::function<void(CF_Project&)>;
    struct Case {
        std::string text;
        Check check;
    } cases[] = {
        {"Box 1::X { } garbage ; Project 7::P { StartDialog(1::A); }",
         [](CF_Project& p) {
             // Text before the Project keyword is skipped, including a complete Box block, which
             // is not added.
             EXPECT_EQ(p.GetName(), "7::P");
             EXPECT_EQ(p.GetStartDialog(), "1::A");
             EXPECT_TRUE(p.GetObjects().empty());
         }},
        {"Project A { StartDialog(1::A); } Project B { StartDialog(2::B); Box 3::C { } }",
         [](CF_Project& p) {
             // Only the first Project block is read, so the second block's statements and objects
             // are ignored.
             EXPECT_EQ(p.GetName(), "A");
             EXPECT_EQ(p.GetStartDialog(), "1::A");
             EXPECT_TRUE(p.GetObjects().empty());
         }},
        {"Project P { Aufl\xF6sung(1,2,3); Resolution(4,5,6); }",
         [](CF_Project& p) {
             // Both resolution statements set the same field, and the later one wins.
             EXPECT_EQ(p.GetDisplaySettings().Resolution, (tCTriple<float>{4, 5, 6}));
         }},
        {"Project P { Resolution(4,5,6); Aufl\xF6sung(1,2,3); }",
         [](CF_Project& p) {
             EXPECT_EQ(p.GetDisplaySettings().Resolution, (tCTriple<float>{1, 2, 3}));
         }},
        {"Project P { Box 1::X { Alpha(1); } Line 1::X { Alpha(2); } }",
         [](CF_Project& p) {
             // A second block with the same name replaces the first, even when its class differs.
             // The Line is kept and its parent is the project.
             ASSERT_EQ(p.GetObjects().size(), 1u);
             auto* line = dynamic_cast<CF_Line*>(p.FindObject("1::X"));
             ASSERT_NE(line, nullptr);
             EXPECT_EQ(line->GetAlpha(), 2);
             EXPECT_EQ(line->GetParent(), &p);
         }},
        {"Project P { Box 1::A { } Hierarchie { 1::A\n :2::Later\n :1::A } Box 2::Later { } "
         "StartDialog(1::A); }",
         [](CF_Project& p) {
             // Hierarchy reading stops at the line naming 2::Later, so only 1::A is linked under
             // P.
             EXPECT_EQ(Children(p, "P"), (std::vector<std::string>{"1::A"}));
             EXPECT_EQ(p.GetStartDialog(), "1::A"); // read as project statements after the stop
             EXPECT_EQ(p.GetObjects().size(), 2u);
         }},
        {"Project P { Box A { } Box B { } Hierarchie { A\n :B\n B\n :A\n } }",
         [](CF_Project& p) {
             // Linking A below B would form a cycle and is refused, so B stays a top-level child
             // of P.
             EXPECT_EQ(Children(p, "A"), (std::vector<std::string>{"B"}));
             EXPECT_EQ(Children(p, "B"), std::vector<std::string>()); // A is not linked below B
             EXPECT_EQ(Children(p, "P"), (std::vector<std::string>{"A", "B"}));
             std::ostringstream os;
             // Dump and MoveBy run to check that walks over this tree terminate.
             p.Dump(os); // every walker ends
             dynamic_cast<CF_Element*>(p.FindObject("B"))->MoveBy({1, 0, 0});
         }},
        {"Project P { MapEvent((1,32,0),(4,13,2)); MapEvent((1,32,0),(4,14,2)); MapEvent((1,x,0),(2,2,2)); }",
         [](CF_Project& p) {
             ASSERT_EQ(p.GetEventTable().size(), 2u);
             // A later mapping for the same key replaces the earlier one.
             EXPECT_EQ(p.GetEventTable().at({1, 32, 0}), (EventId{4, 14, 2}));
             // A field that is not a number reads as 0.
             EXPECT_EQ(p.GetEventTable().at({1, 0, 0}), (EventId{2, 2, 2}));
         }},
        {"Project P { MapEvent((1,32,0),\n(4,13,2)); StartDialog(X); }",
         [](CF_Project& p) {
             // A line break between the two triples ends the body without storing the mapping, so
             // the later statement is not read.
             EXPECT_TRUE(p.GetEventTable().empty());
             EXPECT_EQ(p.GetStartDialog(), ""); // the body ended
         }},
        {"Project P { MapEvent((1,2,3),(4,5,6)) StartDialog(X); }",
         [](CF_Project& p) {
             // Without the semicolon the mapping is still stored, but the body ends there.
             EXPECT_EQ(p.GetEventTable().at({1, 2, 3}), (EventId{4, 5, 6})); // stored, then the body ends
             EXPECT_EQ(p.GetStartDialog(), "");
         }},
        {"Project { Box { } }",
         [](CF_Project& p) {
             // The project and the box may both be unnamed; the box is stored under the empty
             // name.
             EXPECT_EQ(p.GetName(), "");
             EXPECT_NE(p.FindObject(""), nullptr);
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_Project project;
        std::string log;
        g_ObjectLog.SetCapture(&log);
        Load(project, c.text);
        g_ObjectLog.SetCapture(nullptr);
        c.check(project);
    }
}

TEST(CF_ProjectText, DeepHierarchyLinesAreClippedToLevel49) {
    // Boxes N0 to N50 exist, and N0 with no colons sits at the top level.
    std::string text = "Project P { ";
    for (int i = 0; i <= 50; ++i)
        text += "Box N" + std::to_string(i) + " { } ";
    text += "Hierarchie {\n";
    for (int i = 0; i <= 47; ++i)
        text += Colons(i) + "N" + std::to_string(i) + "\n";
    text += Colons(48) + "N48\n" + Colons(49) + "N49\n" + Colons(60) + "N50\n}\n}";
    CF_Project project;
    Load(project, text);
    EXPECT_EQ(project.GetParentName("N48"), "N47"); // 48 colons: level 49
    EXPECT_EQ(project.GetParentName("N49"), "N47"); // 49 colons: clipped to level 49
    // Even 60 colons are clipped, so N50 also lands below N47.
    EXPECT_EQ(project.GetParentName("N50"), "N47");
    std::ostringstream os;
    project.Dump(os);
    // Dump writes N50 with the 48 colons of its clipped level.
    EXPECT_NE(os.str().find("\n    " + Colons(48) + "N50\n"), std::string::npos);
}

TEST(CF_ProjectText, LoadFromTextWorksOncePerRun) {
    CF_Project project;
    Load(project, "Project P { Box 1::A { } Hierarchie { 1::A } }");
    // P has no prefix and gives id 0, and 1::A gives id 1.
    EXPECT_EQ(project.GetUsedIds(), (std::vector<int32_t>{0, 1}));
    // The second load is refused but still leaves the project reset, with no objects or tree.
    EXPECT_FALSE(project.LoadFromText("Project Q { Box 2::B { } }"));
    EXPECT_TRUE(project.GetObjects().empty());
    EXPECT_TRUE(project.GetElementHierarchy().empty());
}

TEST(CF_ProjectText, WriteBackReadsBackTheSame) {
    CF_Project project;
    Load(project, "Project 1::P { Dialog 2::D { Filled(false); } Box 3::B { Position(5,5,0); }"
                  " Bitmap 4::Bm { Pfad(\"x.tga\"); } Folder 5::Unlisted { }"
                  " Hierarchie { 2::D\n :3::B } RessourceHierarchie { 4::Bm } MapEvent((4,13,2),(1,1,2)); }");
    std::ostringstream first;
    project.Dump(first);
    // An object in no hierarchy is not written at all.
    EXPECT_EQ(first.str().find("5::Unlisted"), std::string::npos); // in no hierarchy: not written
    EXPECT_NE(first.str().find("  // ------------------------------\n  Dialog 2::D\n"), std::string::npos);
    // The separator comment precedes top-level elements only, not the Box nested under 2::D.
    EXPECT_EQ(first.str().find("// ------------------------------\n  Box"), std::string::npos);
    CF_Project again;
    Load(again, first.str());
    std::ostringstream second;
    again.Dump(second);
    // Reading the dump and dumping again yields identical text.
    EXPECT_EQ(second.str(), first.str());
}

} // namespace
