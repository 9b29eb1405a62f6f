/*
 * Drives dialog opening, closing and changing through the processor of a ScriptWorld built from
 * project text. It reads the handlers' ExecEngine strings, in order, from w.engine and the open
 * dialogs from w.OpenDialogs(). Each test builds its own world, so no state passes between tests.
 * In kDialogs every exit script and the init scripts of A and N push a name, so one list shows
 * both the close order and how often a dialog was opened.
 */
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"
#include "tests/support/StringList.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// Dialogs 10::A, 20::B, 30::C, 40::N with init and exit handlers that report their names, and an element
// two levels below 40::N.
const char kDialogs[] =
    "Dialog 10::A { Event 11::I { Launch( 12::In ); EventID(1,17,2); } Event 13::X { Launch( 14::Out ); "
    "EventID(1,18,0); }\r\n  Script 12::In { ExecEngine(\"A in\"); } Script 14::Out { ExecEngine(\"A out\"); "
    "} }\r\n"
    "Dialog 20::B { Event 21::X { Launch( 22::Out ); EventID(1,18,0); } Script 22::Out { ExecEngine(\"B "
    "out\"); } }\r\n"
    "Dialog 30::C { Event 31::X { Launch( 32::Out ); EventID(1,18,0); } Script 32::Out { ExecEngine(\"C "
    "out\"); } }\r\n"
    "Dialog 40::N { Event 41::I { Launch( 42::In ); EventID(1,17,0); } Script 42::In { ExecEngine(\"N in\"); "
    "} }\r\n"
    "Folder 43::F { } Box 44::E { }\r\n"
    "Hierarchie { 10::A 20::B 30::C 40::N :43::F ::44::E }\r\n";

// A, B and C are opened one by one. ChangeDialog to N must then close all three in the order they
// were opened before it runs N's init handler once.
TEST(CF_ProcessorDialogs, ChangeDialogClosesInOpeningOrderThenOpensOnce) {
    ScriptWorld w(kDialogs);
    EXPECT_TRUE(w.processor->RunObjectScript("10::A", false));
    EXPECT_FALSE(w.processor->RunObjectScript("20::B", false)); // opened, but no init handler
    w.processor->RunObjectScript("30::C", false);
    EXPECT_EQ(w.OpenDialogs(), test_support::StringList({"10::A", "20::B", "30::C"}));
    // The expected list starts with "A in" from the first open. B and C add no init entry because
    // they have no init handler.
    EXPECT_TRUE(w.processor->ChangeDialog("40::N"));
    EXPECT_EQ(w.engine, test_support::StringList({"A in", "A out", "B out", "C out", "N in"}));
    EXPECT_EQ(w.OpenDialogs(), test_support::StringList({"40::N"}));

    w.engine.clear();
    w.processor->ChangeDialog("40::N"); // an open dialog is closed and opened again
    EXPECT_EQ(w.engine, test_support::StringList({"N in"}));
    EXPECT_EQ(w.OpenDialogs(), test_support::StringList({"40::N"}));
    EXPECT_FALSE(w.processor->CloseDialog("10::A")); // not open: no exit handler
    EXPECT_EQ(w.engine, test_support::StringList({"N in"}));
}

// Opening an already open dialog as modal returns false, keeps its modal flag at 0 and does not
// run its init handler again.
TEST(CF_ProcessorDialogs, OpenModalOfAnOpenDialogChangesNothing) {
    ScriptWorld w(kDialogs);
    w.processor->RunObjectScript("10::A", false);
    EXPECT_FALSE(w.processor->RunObjectScript("10::A", true));
    EXPECT_EQ(static_cast<CF_Dialog*>(w.project->FindObject("10::A"))->IsModal(), 0);
    EXPECT_EQ(w.engine, test_support::StringList({"A in"}));
    EXPECT_FALSE(w.processor->RunObjectScript("44::E", false)); // not a dialog
    EXPECT_EQ(w.OpenDialogs(), test_support::StringList({"10::A"}));
}

TEST(CF_ProcessorDialogs, HitListHoldsTheOpenDialogsLastOpenedFirst) {
    ScriptWorld w(kDialogs);
    w.processor->RunObjectScript("10::A", false);
    w.processor->RunObjectScript("40::N", false);
    std::vector<std::string> names;
    // The hit list holds the open dialogs and their elements. N's element 44::E comes before N,
    // and N, opened last, comes before A.
    for (CF_NamedObject* object : w.processor->GetHitList())
        names.push_back(object->GetName());
    EXPECT_EQ(names, test_support::StringList({"44::E", "40::N", "10::A"})); // the folder is no element
}

TEST(CF_ProcessorDialogs, IndexParentDialogAndResources) {
    ScriptWorld w(std::string(kDialogs) + "Script 12::In { }\r\n");
    // The project's own script comes first; the dialog's script of the same name replaces it.
    auto* script = w.processor->FindIndexed("12::In");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetParent(), w.project->FindObject("10::A"));
    EXPECT_EQ(w.processor->FindIndexed("1::P"), w.project.get());

    // GetParentDialog climbs from 44::E, two levels below N, up to N. A dialog is its own parent
    // dialog, and unknown or empty names give null.
    EXPECT_EQ(w.processor->GetParentDialog("44::E"), w.project->FindObject("40::N"));
    EXPECT_EQ(w.processor->GetParentDialog("40::N"), w.project->FindObject("40::N"));
    EXPECT_EQ(w.processor->GetParentDialog("99::None"), nullptr);
    EXPECT_EQ(w.processor->GetParentDialog(""), nullptr);
    EXPECT_FALSE(w.processor->ReleaseAllResources());

    // A processor without a project fails to run scripts and to update, and finds no parent
    // dialog.
    CF_Processor orphan;
    EXPECT_FALSE(orphan.RunObjectScript("10::A", false));
    EXPECT_FALSE(orphan.Update(16));
    EXPECT_EQ(orphan.GetParentDialog("44::E"), nullptr);
}

TEST(CF_ProcessorDialogs, InitHandlerBoundToACell) {
    ScriptWorld w("Dialog 10::A { Event 11::I { Launch( 12::In ); EventID(1,17,0); UID(3:1:1); } }\r\n"
                  "Hierarchie { 10::A }\r\nScript 12::In { ExecEngine(\"launch\"); }\r\n"
                  "Script 13::Named { ExecEngine(\"cell\"); }");
    // The init event's UID(3:1:1) points at this column. Its second value names 13::Named, which
    // runs instead of the Launch target 12::In.
    w.SetColumn(3, 1, {cell_test::Text(""), cell_test::Text("13::Named")});
    w.processor->RunObjectScript("10::A", false);
    EXPECT_EQ(w.engine, test_support::StringList({"cell"}));
}

} // namespace
