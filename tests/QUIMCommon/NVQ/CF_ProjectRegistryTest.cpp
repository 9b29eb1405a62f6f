/*
 * Tests the id registry, renaming, adding, removing, opening of dialogs and loading from text of
 * CF_Project. Ids come from the numeric prefix of compound names such as "12::MainMenu".
 * RebuildUsedIds gathers these ids into a sorted list, and NewId and MakeCompoundId take the
 * smallest free positive id and record it. Renames and text loads are preceded by
 * ResetTokenizerForTests, because once the tokenizer has run both are refused. Most tests start
 * from BuildSampleProject, and their expected names, counts and ids depend on that shared fixture.
 */
#include "QUIMCommon/NVQ/CCompoundID.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include "tests/QUIMCommon/NVQ/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Project, NumericIdsAndNewId) {
    // NumericId reads the integer before "::". A name without one gives 0, leading zeros are
    // dropped ("007" gives 7), and a value beyond the int32 range is clipped to INT32_MAX.
    EXPECT_EQ(CCompoundID::NumericId("Menu"), 0);
    EXPECT_EQ(CCompoundID::NumericId("007::X"), 7);
    EXPECT_EQ(CCompoundID::NumericId("12::MainMenu"), 12);
    EXPECT_EQ(CCompoundID::NumericId("99999999999::Big"), INT32_MAX);

    struct Case {
        std::vector<const char*> names; // objects of the project
        int32_t next;
    };
    // NewId returns the smallest positive id not in use. With 1, 2 and 4 used it returns 3. With
    // only 0, -5 and 2 used it returns 1.
    const Case cases[] = {
        {{}, 1},
        {{"1::A", "2::B", "3::C"}, 4},
        {{"1::A", "2::B", "4::C"}, 3},
        {{"Menu", "-5::Neg", "2::B"}, 1}, // 0 and negative ids never block 1
    };
    for (const Case& c : cases) {
        CF_Project project;
        for (const char* name : c.names)
            AddNamed<CF_Folder>(project, name);
        // The used-id list is built only here, so it reflects the objects just added before NewId
        // searches it.
        project.RebuildUsedIds();
        const std::vector<int32_t> before = project.GetUsedIds();
        EXPECT_EQ(project.NewId(), c.next);
        // The expected list is the earlier one plus the new id, sorted and without duplicates,
        // which is the form GetUsedIds keeps.
        std::set<int32_t> after(before.begin(), before.end());
        after.insert(c.next);
        EXPECT_EQ(project.GetUsedIds(), std::vector<int32_t>(after.begin(), after.end()));
    }

    CF_Project project;
    AddNamed<CF_Folder>(project, "1::A");
    project.RebuildUsedIds();
    // MakeCompoundId prefixes a fresh id. With 1 used, "Title" becomes "2::Title". Id 2 is then
    // recorded exactly once, so the same call next yields "3::Title".
    EXPECT_EQ(project.MakeCompoundId("Title"), "2::Title");
    EXPECT_EQ(std::count(project.GetUsedIds().begin(), project.GetUsedIds().end(), 2), 1);
    EXPECT_EQ(project.MakeCompoundId("Title"), "3::Title");
}

TEST(CF_Project, UsedIdsAndNames) {
    CF_Project project;
    project.SetName("40::P");
    BuildSampleProject(project);
    project.RebuildUsedIds();
    // The project's name, every object, the scripts and events of the objects and of the project itself.
    EXPECT_EQ(project.GetUsedIds(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 8, 10, 11, 40}));
    for (int32_t id : {1, 2, 3, 10, 11, 40})
        EXPECT_TRUE(project.IsIdUsed(id)) << id;
    // Id 7 is not used by the sample.
    EXPECT_FALSE(project.IsIdUsed(7));
    // Id 0 is missing only because the project was renamed "40::P". With the default name
    // "Projekt", 0 appears in the list, as the removal test shows.
    EXPECT_FALSE(project.IsIdUsed(0));

    // IsNameUsed covers objects, events inside folders, and the project's own scripts and events.
    for (const char* name : {"3::Main", "10::OnConfirm", "11::Blink", "1::Go", "2::OnEngine"})
        EXPECT_TRUE(project.IsNameUsed(name)) << name;
    EXPECT_FALSE(project.IsNameUsed("3::Start"));
    EXPECT_FALSE(project.IsNameUsed("40::P")); // its own name is no object
}

TEST(CF_Project, RenameRepairsEveryReference) {
    CF_Project project;
    BuildSampleProject(project);
    CF_NamedObject* main = project.FindObject("3::Main");
    // The reset is needed because a rename is refused once the tokenizer has run.
    ResetTokenizerForTests();
    EXPECT_TRUE(project.RenameObject(main, "3::Start"));

    EXPECT_EQ(main->GetName(), "3::Start");
    EXPECT_EQ(project.FindObject("3::Main"), nullptr);
    EXPECT_EQ(project.FindObject("3::Start"), main);
    // In both trees the entry is re-keyed under its old parent and keeps its slot, here first
    // under "Projekt". Its children point to the new name.
    for (const Hierarchy* tree : {&project.GetElementHierarchy(), &project.GetResourceHierarchy()}) {
        EXPECT_EQ(tree->count("3::Main"), 0u);
        ASSERT_EQ(tree->count("3::Start"), 1u);
        EXPECT_EQ(tree->at("3::Start").Parent, "Projekt");
        EXPECT_EQ(tree->at("Projekt").Children.front(), "3::Start");
    }
    const Hierarchy& elements = project.GetElementHierarchy();
    EXPECT_EQ(elements.at("3::Start").Children, std::vector<std::string>{"4::Panel"});
    EXPECT_EQ(elements.at("4::Panel").Parent, "3::Start");
    // References outside the trees are rewritten too: the start dialog, the mouse object, the
    // Launch targets of the project's events and of folder events, and the keys of a folder's list
    // map.
    EXPECT_EQ(project.GetStartDialog(), "3::Start");
    EXPECT_EQ(project.GetMausObjekt(), "3::Start");
    EXPECT_EQ(project.GetEvents().at("2::OnEngine").Launch, "3::Start");
    auto* panel = dynamic_cast<CF_Folder*>(project.FindObject("4::Panel"));
    EXPECT_EQ(panel->GetEvents().at("10::OnConfirm").Launch, "3::Start");
    EXPECT_EQ(panel->GetLists().count("3::Main"), 0u);
    ASSERT_EQ(panel->GetLists().count("3::Start"), 1u);
    EXPECT_EQ(panel->GetLists().at("3::Start")->GetName(), "3::Start");

    // The numeric id is not checked: 3::Start may become 5::Start although 5::Button exists.
    ResetTokenizerForTests();
    // A second reset is needed because the first rename ran the tokenizer.
    EXPECT_TRUE(project.RenameObject(main, "5::Start"));
}

TEST(CF_Project, RenameRefusals) {
    struct Case {
        const char* name;
        const char* logged; // the end of the object log line, "" for none
    };
    // Every case must be refused. Invalid identifiers get the first log form. Names already taken
    // by an object, a folder event, a project script, the project itself or a bare tree key get
    // the second. Renaming to the same name is refused without a log line.
    const Case cases[] = {
        {"3::Main", ""},                                                             // its own name
        {"a b", "'a b' ist kein g\xFCltiger Identifier!!\n"},                        // two tokens
        {"12", "'12' ist kein g\xFCltiger Identifier!!\n"},                          // a bare integer
        {"Dialog", "'Dialog' ist kein g\xFCltiger Identifier!!\n"},                  // a class token
        {"", "'' ist kein g\xFCltiger Identifier!!\n"},                              // nothing
        {"6::Options", "'6::Options' wird bereits als Element vorhanden!!\n"},       // another object
        {"10::OnConfirm", "'10::OnConfirm' wird bereits als Element vorhanden!!\n"}, // a folder's event
        {"1::Go", "'1::Go' wird bereits als Element vorhanden!!\n"},                 // the project's script
        {"Projekt", "'Projekt' wird bereits als Element vorhanden!!\n"},             // the project's own name
        {"77::Loose", "'77::Loose' wird bereits als Element vorhanden!!\n"}, // a tree name without object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CF_Project project;
        BuildSampleProject(project);
        // operator[] creates a tree entry that has no object behind it; the last case renames onto
        // it.
        project.GetElementHierarchy()["77::Loose"];
        CF_NamedObject* main = project.FindObject("3::Main");
        ResetTokenizerForTests();
        std::string log;
        // The capture collects object-log output into the string until it is cleared two lines
        // below.
        g_ObjectLog.SetCapture(&log);
        EXPECT_FALSE(project.RenameObject(main, c.name));
        g_ObjectLog.SetCapture(nullptr);
        // After any refusal the name, the map entry and the start dialog reference are all left
        // unchanged.
        EXPECT_EQ(main->GetName(), "3::Main");
        EXPECT_EQ(project.FindObject("3::Main"), main);
        EXPECT_EQ(project.GetStartDialog(), "3::Main");
        // Each logged line begins with the method-signature prefix built below.
        if (*c.logged)
            EXPECT_EQ(log, std::string("(RenameObject( const ObjectID& id, const ObjectID& newName )): ") +
                               c.logged);
        else
            EXPECT_EQ(log, "");
    }

    // An object that is not named, and any rename once the tokenizer has run (after the project loaded).
    CF_Project project;
    BuildSampleProject(project);
    CF_Object plain;
    ResetTokenizerForTests();
    // A plain CF_Object has no name and cannot be renamed.
    EXPECT_FALSE(project.RenameObject(&plain, "9::Free"));
    // This is refused because the call above already ran the tokenizer after the reset.
    EXPECT_FALSE(project.RenameObject(project.FindObject("3::Main"), "9::Free"));
    EXPECT_EQ(project.FindObject("3::Main")->GetName(), "3::Main");
}

TEST(CF_Project, AddObjectStoresAClone) {
    CF_Project project;
    CF_Dialog prototype;
    // AddObject returns nullptr for an unnamed object, a taken name or a plain CF_Object.
    // Otherwise it stores and returns a clone.
    EXPECT_EQ(project.AddObject(&prototype), nullptr); // no name
    prototype.SetName("3::Main");
    CF_NamedObject* added = project.AddObject(&prototype);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, &prototype);
    EXPECT_TRUE(added->IsDialog());
    EXPECT_EQ(added->GetParent(), &project);
    // The prototype's parent is also set to the project, not only the clone's.
    EXPECT_EQ(prototype.GetParent(), &project);
    EXPECT_EQ(project.FindObject("3::Main"), added);
    EXPECT_EQ(project.AddObject(&prototype), nullptr); // the name is taken
    CF_Object plain;
    EXPECT_EQ(project.AddObject(&plain), nullptr);
    // Adding does not touch the used-id list; RebuildUsedIds must be called for that.
    EXPECT_TRUE(project.GetUsedIds().empty()); // not rebuilt
}

TEST(CF_Project, RemoveObjectTakesItsSubtree) {
    CF_Project project;
    BuildSampleProject(project);
    // Empty and unknown names are ignored, and the sample's five objects remain.
    project.RemoveObject("");
    project.RemoveObject("unknown");
    EXPECT_EQ(project.GetObjects().size(), 5u);

    // Removing 3::Main also removes its element-tree descendants 4::Panel and 5::Button, from the
    // object map and from both trees.
    project.RemoveObject("3::Main");
    for (const char* name : {"3::Main", "4::Panel", "5::Button"}) {
        EXPECT_EQ(project.FindObject(name), nullptr) << name;
        EXPECT_EQ(project.GetElementHierarchy().count(name), 0u) << name;
        EXPECT_EQ(project.GetResourceHierarchy().count(name), 0u) << name;
    }
    EXPECT_EQ(project.GetElementHierarchy().at("Projekt").Children, std::vector<std::string>{"6::Options"});
    EXPECT_EQ(project.GetResourceHierarchy().at("Projekt").Children, std::vector<std::string>{"8::Font"});
    EXPECT_NE(project.FindObject("6::Options"), nullptr);
    // No RebuildUsedIds was called here, yet the list is current. Ids 3, 4, 5, 10 and 11 are gone,
    // and 0 from "Projekt" remains.
    EXPECT_EQ(project.GetUsedIds(), (std::vector<int32_t>{0, 1, 2, 6, 8}));
}

TEST(CF_Project, OpenAndCloseDialogs) {
    CF_Project project;
    BuildSampleProject(project);
    AddNamed<CF_Dialog>(project, "7::Loose"); // a dialog outside the element tree
    // OpenDialog refuses unknown names, objects that are not dialogs, and dialogs outside the
    // element tree. CloseDialog refuses a dialog that is not open.
    EXPECT_FALSE(project.OpenDialog("9::Missing", 0));
    EXPECT_FALSE(project.OpenDialog("4::Panel", 0)); // no dialog
    EXPECT_FALSE(project.OpenDialog("7::Loose", 0));
    EXPECT_FALSE(project.CloseDialog("3::Main"));

    auto* options = dynamic_cast<CF_Dialog*>(project.FindObject("6::Options"));
    auto* main = dynamic_cast<CF_Dialog*>(project.FindObject("3::Main"));
    // The second argument is stored as the dialog's modal flag.
    EXPECT_TRUE(project.OpenDialog("6::Options", 1));
    EXPECT_EQ(options->IsModal(), 1);
    EXPECT_TRUE(project.OpenDialog("3::Main", 0));
    EXPECT_EQ(main->IsModal(), 0);
    // Already open: refused, and the dialog is not touched.
    EXPECT_FALSE(project.OpenDialog("6::Options", 0));
    EXPECT_EQ(options->IsModal(), 1);
    // The open list keeps the order of opening.
    EXPECT_EQ(project.GetOpenDialogs(), (std::list<std::string>{"6::Options", "3::Main"}));
    EXPECT_EQ(project.GetOpenDialogCount(), 2);

    EXPECT_TRUE(project.CloseDialog("6::Options"));
    EXPECT_FALSE(project.CloseDialog("6::Options"));
    EXPECT_EQ(project.GetOpenDialogs(), std::list<std::string>{"3::Main"});
    // Once closed, a dialog can be opened again with a new modal flag.
    EXPECT_TRUE(project.OpenDialog("6::Options", 0));
    EXPECT_EQ(options->IsModal(), 0);
}

TEST(CF_Project, LoadFromTextReadsTheFirstProjectBlock) {
    CF_Project project;
    BuildSampleProject(project);
    ResetTokenizerForTests();
    // Text before the "Project" keyword is skipped, and CRLF line ends are accepted.
    const std::string text =
        "junk 1 2 Project 50::Menu\r\n{\r\n"
        "  Script 51::Go()\r\n  {\r\n    a=b;\r\n  }\r\n"
        "  Event 52::OnKey\r\n  {\r\n    Launch( 51::Go );\r\n    EventID(4,13,2);\r\n  }\r\n"
        "}\r\n";
    EXPECT_TRUE(project.LoadFromText(text));
    EXPECT_EQ(project.GetName(), "50::Menu");
    // Loading resets the project first, so the sample's objects and start dialog are cleared.
    EXPECT_TRUE(project.GetObjects().empty()); // reset first
    EXPECT_EQ(project.GetStartDialog(), "");
    EXPECT_EQ(project.GetScripts().count("51::Go"), 1u);
    EXPECT_EQ(project.GetEvents().at("52::OnKey").EventID, (EventId{4, 13, 2}));
    // Used ids are rebuilt from the loaded name, script and event.
    EXPECT_EQ(project.GetUsedIds(), (std::vector<int32_t>{50, 51, 52}));

    // Written back through the project's Print.
    std::ostringstream os;
    EXPECT_TRUE(project.Dump(os));
    // Dump writes "\n" line ends and an empty line after each block. The comparison stops at the
    // first "  // ---" separator.
    EXPECT_EQ(os.str().substr(0, os.str().find("  // ---")),
              "Project 50::Menu\n{\n"
              "  Script 51::Go()\n  {\n    a=b;\n  }\n\n"
              "  Event 52::OnKey\n  {\n    Launch( 51::Go );\n    EventID(4,13,2);\n  }\n\n");
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    // Dump reports failure when the stream is already bad.
    EXPECT_FALSE(project.Dump(failed));

    // The tokenizer has run: a second text gives no tokens and leaves the project reset and empty.
    EXPECT_FALSE(project.LoadFromText(text));
    // The name survives because reset keeps it.
    EXPECT_EQ(project.GetName(), "50::Menu");
    EXPECT_TRUE(project.GetScripts().empty());
    EXPECT_TRUE(project.GetEvents().empty());
}

// Token ids are 16 bits wide: a text of more distinct tokens is refused whole, with the reason on standard
// error, and nothing of it is read.
TEST(CF_Project, LoadFromTextRefusesMoreDistinctTokensThanIdsCanName) {
    RegisterAllKeywords();
    ResetTokenizerForTests();
    std::string text = "Project 1::P\r\n{\r\n";
    // 33000 scripts with two distinct names each make 66000 names, more than the 65536 ids that 16
    // bits can hold.
    for (int i = 0; i < 33000; ++i) // two distinct names a script
        text += "  Script " + std::to_string(2 * i + 2) + "::S" + std::to_string(i) + " { Launch( " +
                std::to_string(2 * i + 3) + "::T" + std::to_string(i) + " ); }\r\n";
    text += "}\r\n";
    CF_Project project;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(project.LoadFromText(text));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("16-bit token ids"), std::string::npos) << err;
    EXPECT_TRUE(project.GetScripts().empty());
    // After the refusal the token table is left empty.
    EXPECT_EQ(TokenTable::Size(), 0u);
}

TEST(CF_Project, LoadFromTextWithoutAProjectName) {
    RegisterAllKeywords();
    ResetTokenizerForTests();
    CF_Project project;
    std::string log;
    g_ObjectLog.SetCapture(&log);
    // The first block has a quoted string where a name is expected. The error is logged and the
    // name stays empty, but the block's script is still read. The second block is ignored.
    EXPECT_TRUE(project.LoadFromText("Project \"x\" { Script 1::S { } } Project 2::Q { Script 3::T { } }"));
    g_ObjectLog.SetCapture(nullptr);
    // The log line names the token that was found and its type.
    EXPECT_NE(log.find(": identifier expected instead of 'x', type 4\n"), std::string::npos) << log;
    // Only the first block is read.
    EXPECT_EQ(project.GetName(), "");
    EXPECT_EQ(project.GetScripts().size(), 1u);
}

} // namespace
