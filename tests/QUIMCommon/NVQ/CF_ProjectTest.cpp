/*
 * Checks CF_Project's defaults, deep copy, assignment, AssignFrom and Reset. ExpectDefaults lists
 * the state that a fresh or reset project must have. ChangeSettings moves every setting off those
 * defaults, so that later checks can tell copied values from defaults. Objects come from
 * BuildSampleProject, and parent pointers are compared to show that each copy owns and re-parents
 * its own objects.
 */
#include "QUIMCommon/NVQ/CF_Project.h"

#include "tests/QUIMCommon/NVQ/ProjectTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// Exact float equality is used; every expected value is a whole number.
void ExpectFloat3(const DisplaySettings::Float3& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// Shared by the default, assignment and reset tests, so any new member with a default belongs
// here.
void ExpectDefaults(const CF_Project& project) {
    EXPECT_TRUE(project.GetObjects().empty());
    EXPECT_TRUE(project.GetElementHierarchy().empty());
    EXPECT_TRUE(project.GetResourceHierarchy().empty());
    EXPECT_TRUE(project.GetEventTable().empty());
    EXPECT_TRUE(project.GetOpenDialogs().empty());
    EXPECT_TRUE(project.GetUsedIds().empty());
    EXPECT_TRUE(project.GetScripts().empty());
    EXPECT_TRUE(project.GetEvents().empty());
    EXPECT_EQ(project.GetStdTable(), CellAddress());
    EXPECT_FALSE(project.IsFullscreen());
    EXPECT_TRUE(project.IsLoggingEnabled());
    EXPECT_TRUE(project.AreDebugKeysEnabled());
    EXPECT_FALSE(project.IsMouseEnabled());
    for (const std::string& text :
         {project.GetDatensetPfad(), project.GetRessourcenPfad(), project.GetProjectFilePath(),
          project.GetStartDialog(), project.GetMausObjekt(), project.GetRootObjectName()})
        EXPECT_EQ(text, "");
    const DisplaySettings& display = project.GetDisplaySettings();
    ExpectFloat3(display.Resolution, 848, 480, 0);
    ExpectFloat3(display.PCResolution, 640, 480, 0);
    EXPECT_TRUE(display.MultiDisplayFlag);
    EXPECT_FALSE(display.WideScreenFlag);
    ExpectFloat3(display.DisplaySize4x3, 640, 480, 0);
    // The 4:3 offset 104 equals (848 - 640) / 2, using the default resolution and 4:3 width.
    ExpectFloat3(display.DisplayOffset4x3, 104, 0, 0);
    ExpectFloat3(display.DisplaySize16x9, 848, 480, 0);
    ExpectFloat3(display.DisplayOffset16x9, 0, 0, 0);
    // The data set is held by the project and points back to it as its parent.
    EXPECT_EQ(project.GetDataSet().GetParent(), &project);
    EXPECT_TRUE(project.GetDataSet().GetTables().empty());
}

// Settings that differ from every default.
void ChangeSettings(CF_Project& project) {
    project.SetDatensetPfad("FrontEnd\\data.nds");
    project.SetRessourcenPfad("FrontEnd\\res");
    project.SetProjectPath("FrontEnd\\runtime.qvx");
    project.SetStdTable(CellAddress(1, 2, 3));
    project.SetFullscreen(true);
    project.SetLoggingEnabled(false);
    project.SetDebugKeysEnabled(false);
    project.SetMouseEnabled(true);
    project.GetDisplaySettings().Resolution = {1024, 768, 0};
    project.GetDisplaySettings().WideScreenFlag = true;
}

TEST(CF_Project, Defaults) {
    CF_Project project;
    // The default name is "Projekt", while the class name is "Project".
    EXPECT_EQ(project.GetName(), "Projekt");
    EXPECT_EQ(project.GetClassName(), "Project");
    EXPECT_TRUE(project.IsProject());
    // A project returns itself as its project, and objects added to it reach it through their
    // parent.
    EXPECT_EQ(project.GetProject(), &project);
    ExpectDefaults(project);

    // Create yields a fresh default project rather than a copy, owned here by the unique_ptr.
    std::unique_ptr<CF_Project> created(project.Create());
    EXPECT_EQ(created->GetName(), "Projekt");
    ExpectDefaults(*created);

    // Objects of the project find it through their parent.
    CF_Dialog* dialog = AddNamed<CF_Dialog>(project, "3::Main");
    EXPECT_EQ(dialog->GetProject(), &project);
}

TEST(CF_Project, CopyIsDeepAndIndependent) {
    auto source = std::make_unique<CF_Project>();
    BuildSampleProject(*source);
    ChangeSettings(*source);
    // An open dialog, rebuilt ids and a data table are added so that every kind of state is
    // present before cloning.
    source->OpenDialog("3::Main", 0);
    source->RebuildUsedIds();
    source->GetDataSet().SetTable(4, CF_NDTabelle());

    std::unique_ptr<CF_Project> copy(source->Clone());
    ASSERT_EQ(copy->GetObjects().size(), source->GetObjects().size());
    // Each object in the copy is a distinct instance whose parent is the copy.
    for (const auto& [name, object] : copy->GetObjects()) {
        EXPECT_NE(object, source->FindObject(name)) << name;
        EXPECT_EQ(object->GetParent(), copy.get()) << name;
        EXPECT_EQ(object->GetName(), name);
    }
    EXPECT_EQ(copy->GetElementHierarchy(), source->GetElementHierarchy());
    EXPECT_EQ(copy->GetResourceHierarchy(), source->GetResourceHierarchy());
    EXPECT_EQ(copy->GetEventTable(), source->GetEventTable());
    EXPECT_EQ(copy->GetOpenDialogs(), source->GetOpenDialogs());
    EXPECT_EQ(copy->GetUsedIds(), source->GetUsedIds());
    EXPECT_EQ(copy->GetStdTable(), CellAddress(1, 2, 3));
    EXPECT_EQ(copy->GetProjectFilePath(), "FrontEnd\\runtime.qvx");
    EXPECT_TRUE(copy->IsMouseEnabled());
    EXPECT_EQ(copy->GetDisplaySettings().Resolution.x, 1024);
    EXPECT_EQ(copy->GetDataSet().GetParent(), copy.get());
    EXPECT_EQ(copy->GetDataSet().GetTables().count(4), 1u);
    // Scripts in the copy are re-parented to it too.
    EXPECT_EQ(copy->GetScripts().at("1::Go").GetParent(), copy.get());

    // The clone's objects outlive the source.
    source.reset();
    auto* panel = dynamic_cast<CF_Folder*>(copy->FindObject("4::Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetEvents().at("10::OnConfirm").Launch, "3::Main");
    // Events nested inside a folder are re-parented to that folder in the copy.
    EXPECT_EQ(panel->GetEvents().at("10::OnConfirm").GetParent(), panel);
}

TEST(CF_Project, AssignmentReplacesEverything) {
    CF_Project source;
    BuildSampleProject(source);
    ChangeSettings(source);

    CF_Project target;
    target.SetName("Alt");
    AddNamed<CF_Folder>(target, "99::Old");
    target.GetElementHierarchy()["99::Old"];
    // Assignment drops the target's objects and trees and takes everything from the source,
    // including its name.
    target = source;
    // The old objects are gone (not kept beside the new ones).
    EXPECT_EQ(target.FindObject("99::Old"), nullptr);
    EXPECT_EQ(target.GetObjects().size(), source.GetObjects().size());
    EXPECT_EQ(target.GetName(), "Projekt");
    EXPECT_EQ(target.GetElementHierarchy(), source.GetElementHierarchy());
    EXPECT_EQ(target.GetStartDialog(), "3::Main");
    EXPECT_EQ(target.GetDatensetPfad(), "FrontEnd\\data.nds");
    EXPECT_EQ(target.GetDataSet().GetParent(), &target);
    EXPECT_EQ(target.FindObject("3::Main")->GetParent(), &target);
    EXPECT_NE(target.FindObject("3::Main"), source.FindObject("3::Main"));

    // From itself: nothing changes.
    CF_Project& same = target;
    // Self-assignment must keep every object.
    target = same;
    EXPECT_EQ(target.GetObjects().size(), source.GetObjects().size());

    // Assigning a new project empties it, as the player does to reset its project.
    target = CF_Project();
    ExpectDefaults(target);
}

TEST(CF_Project, AssignFromCopiesSettingsOnly) {
    CF_Project source;
    BuildSampleProject(source);
    ChangeSettings(source);
    source.OpenDialog("3::Main", 1);
    source.RebuildUsedIds();

    CF_Project target;
    target.SetName("7::Target");
    // AssignFrom keeps the target's name and copies the settings, event table, open dialogs and
    // scripts.
    target.AssignFrom(source);
    EXPECT_EQ(target.GetName(), "7::Target");
    EXPECT_EQ(target.GetStartDialog(), "3::Main");
    EXPECT_EQ(target.GetMausObjekt(), "3::Main");
    EXPECT_EQ(target.GetRessourcenPfad(), "FrontEnd\\res");
    EXPECT_EQ(target.GetStdTable(), CellAddress(1, 2, 3));
    EXPECT_TRUE(target.IsFullscreen());
    EXPECT_FALSE(target.IsLoggingEnabled());
    EXPECT_TRUE(target.GetDisplaySettings().WideScreenFlag);
    EXPECT_EQ(target.GetEventTable(), source.GetEventTable());
    EXPECT_EQ(target.GetOpenDialogs(), source.GetOpenDialogs());
    EXPECT_EQ(target.GetScripts().count("1::Go"), 1u);
    // Not the objects, the trees or the used ids.
    EXPECT_TRUE(target.GetObjects().empty());
    EXPECT_TRUE(target.GetElementHierarchy().empty());
    EXPECT_TRUE(target.GetUsedIds().empty());

    // From a script owner that is no project: only the script-owner part.
    CF_Folder folder;
    ReadClauses(folder, "Script 20::Only { b; }");
    CF_Project other;
    // With a folder as the source, only its scripts move and the project settings stay at their
    // defaults.
    other.AssignFrom(folder);
    EXPECT_EQ(other.GetScripts().count("20::Only"), 1u);
    EXPECT_EQ(other.GetStartDialog(), "");
    EXPECT_TRUE(other.IsLoggingEnabled());

    // From itself: nothing.
    target.AssignFrom(target);
    EXPECT_EQ(target.GetStartDialog(), "3::Main");

    // The backup operations use it.
    target.StoreBackup();
    target.SetStartDialog("6::Options");
    target.RecallBackup();
    EXPECT_EQ(target.GetStartDialog(), "3::Main");
}

TEST(CF_Project, ResetKeepsTheName) {
    CF_Project project;
    project.SetName("5::Menu");
    BuildSampleProject(project);
    ChangeSettings(project);
    project.OpenDialog("3::Main", 0);
    project.RebuildUsedIds();
    project.GetDataSet().SetTable(4, CF_NDTabelle());
    // Reset returns everything to the defaults, data set tables included, except the name.
    project.Reset();
    EXPECT_EQ(project.GetName(), "5::Menu");
    EXPECT_EQ(project.FindObject("3::Main"), nullptr);
    ExpectDefaults(project);
}

} // namespace
