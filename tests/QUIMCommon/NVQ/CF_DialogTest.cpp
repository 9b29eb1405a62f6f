/*
 * These tests check how a dialog reads and writes its clauses. A dialog always writes a fixed set
 * of box properties: black colour, size 640x480 and filled. It adds Port and UseFocus only when
 * they differ from their defaults. They also cover copying, Reset, and what opening a dialog does
 * to its modal flag.
 */
#include "QUIMCommon/NVQ/CF_Dialog.h"

#include "tests/QUIMCommon/NVQ/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

const char kBoxProperties[] = "  Farbe( 0, 0, 0 );\n  Groesse( 640, 480, 0 );\n  Filled( true );\n";

// Port 0 and UseFocus false are the defaults and are left out. Focus, FocusActive and Modal are
// accepted but never written, so the first two cases write the same text.
TEST(CF_Dialog, FieldsWriteRulesAndCopies) {
    struct Case {
        const char* text;
        std::string written;
    } cases[] = {
        {"Port(0); UseFocus(false); Modal(false);", kBoxProperties},
        {"Focus(3::OK); FocusActive(true); Modal(true);", kBoxProperties}, // read, not written
        {"Port(2); UseFocus(true); Filled(false);", "  Farbe( 0, 0, 0 );\n  Groesse( 640, 480, 0 );\n  "
                                                    "Filled( false );\n  Port( 2 );\n  UseFocus( true );\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_Dialog dialog;
        ReadClauses(dialog, c.text);
        EXPECT_EQ(Written(dialog), c.written);
    }

    CF_Dialog dialog;
    ReadClauses(dialog, "Port(3); UseFocus(true); Focus(3::OK); FocusActive(true); Modal(true); Alpha(9);");
    EXPECT_TRUE(dialog.IsDialog());
    EXPECT_FALSE(dialog.IsElement());
    CF_Dialog copy;
    copy.AssignFrom(dialog);
    std::unique_ptr<CF_Dialog> clone(dialog.Clone());
    // AssignFrom and Clone both carry every read member, including the Alpha that the dialog
    // shares with all elements.
    for (const CF_Dialog* d : {&copy, clone.get()}) {
        EXPECT_EQ(d->IsModal(), 1);
        EXPECT_EQ(d->GetPort(), 3);
        EXPECT_TRUE(d->GetUseFocus());
        EXPECT_EQ(d->GetFocus(), "3::OK");
        EXPECT_TRUE(d->GetFocusActive());
        EXPECT_EQ(d->GetAlpha(), 9);
    }
    // Reset returns all of these to their defaults, so only the fixed box properties are written
    // again.
    dialog.Reset();
    EXPECT_EQ(Written(dialog), kBoxProperties);
    EXPECT_EQ(dialog.IsModal(), 0);
    EXPECT_EQ(dialog.GetFocus(), "");
    EXPECT_FALSE(dialog.GetFocusActive());
}

// Opening the dialog through the project leaves IsModal at 0, even though Modal(true) was read
// just before.
TEST(CF_Dialog, OpeningSetsTheModalFlag) {
    Scene scene;
    CF_Dialog* dialog = scene.Add<CF_Dialog>("1::D");
    ReadClauses(*dialog, "Modal(true);");
    EXPECT_TRUE(scene.project.OpenDialog("1::D", 0));
    EXPECT_EQ(dialog->IsModal(), 0);
}

} // namespace
