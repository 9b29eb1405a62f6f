/*
 * Tests a folder as an owner of scripts and events. ExtractAll reads both kinds from one token
 * stream, and Print nests them under a "Folder" header. Clone must reparent the copied scripts,
 * and AssignFrom copies contents but keeps the target's name, even when assigning to itself. A
 * second test covers the dialog subclass, whose modal flag survives Clone and is cleared by Reset.
 */
#include "QUIMCommon/NVQ/CF_Folder.h"

#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_Folder, HoldsScriptsLikeAnyOwner) {
    const TokenSequence tokens = TokenizeStatement("Script 2::Go { a; } Event 3::E { EventID(1,2,3); }");
    CF_Folder folder;
    folder.SetName("1::F");
    TokenPtr pos = tokens.data(), end = pos + tokens.size();
    folder.ExtractAll(tokens, &pos, &end, nullptr);
    std::ostringstream os;
    folder.Print(os, 0);
    EXPECT_EQ(os.str(), "Folder 1::F\n{\n  Script 2::Go()\n  {\n    a;  }\n\n"
                        "  Event 3::E\n  {\n    EventID(1,2,3);\n  }\n\n}\n\n");
    EXPECT_FALSE(folder.IsDialog());

    std::unique_ptr<CF_Folder> clone(folder.Clone());
    // The clone's script must point back at the clone itself, not at the folder it was copied
    // from.
    EXPECT_EQ(clone->GetScripts().at("2::Go").GetParent(), clone.get());

    CF_Folder other;
    other.SetName("4::G");
    other.AssignFrom(folder);
    EXPECT_EQ(other.GetName(), "4::G");
    EXPECT_EQ(other.GetEvents().size(), 1u);
    // Self-assignment must not empty the event list before copying it.
    other.AssignFrom(other);
    EXPECT_EQ(other.GetEvents().size(), 1u);

    other.Reset();
    EXPECT_TRUE(other.GetScripts().empty());
    EXPECT_TRUE(other.GetEvents().empty());
    EXPECT_EQ(other.GetName(), "");
}

TEST(CF_Dialog, IsADialogAndStoresItsModalFlag) {
    CF_Dialog dialog;
    EXPECT_TRUE(dialog.IsDialog());
    EXPECT_EQ(dialog.IsModal(), 0);
    dialog.SetModal(1);
    EXPECT_EQ(dialog.IsModal(), 1);
    dialog.SetName("3::Start");
    std::unique_ptr<CF_Dialog> clone(dialog.Clone());
    EXPECT_EQ(clone->IsModal(), 1);
    std::ostringstream os;
    dialog.Print(os, 0);
    EXPECT_EQ(os.str(),
              "Dialog 3::Start\n{\n  Farbe( 0, 0, 0 );\n  Groesse( 640, 480, 0 );\n  Filled( true );\n}\n\n");
    dialog.Reset();
    EXPECT_EQ(dialog.IsModal(), 0);
}

} // namespace
