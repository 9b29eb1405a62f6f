/*
 * Checks the directional focus search, the two-plane inside test and ChangeFocus. FocusProjectText
 * turns dialogs and box centres into project text. Each table case opens its dialogs in order,
 * builds the hit list and asks FindFocusInDirection for the element in the given direction and
 * port, starting from the first dialog's first box. An empty result means none was found.
 */
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/FocusPlane.h"
#include "player/QUIMPlayer.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

struct Spot {
    const char* name;
    float x, y; // centre
};
// One dialog: its name, the value written into its Port setting, whether it is opened modal, and
// its boxes in tree order.
struct DialogSpec {
    const char* name;
    int port;
    bool modal;
    std::vector<Spot> elements;
};

// Dialogs opened in order, each with 20 x 20 boxes centred at the spots; the first spot is the focus.
std::string FocusProjectText(const std::vector<DialogSpec>& dialogs, const char* settings) {
    // Object definitions and tree lines are collected separately and joined at the end, with the
    // tree inside one Hierarchie block followed by the extra settings text.
    std::string objects, tree;
    for (const DialogSpec& d : dialogs) {
        objects += std::string("Dialog ") + d.name + " { Port(" + std::to_string(d.port) + "); }\r\n";
        tree += std::string(d.name) + "\r\n";
        for (const Spot& s : d.elements) {
            // Position is a corner: the centre minus half the 20 size. For example, a spot at
            // (110,110) gives Position(100,100).
            objects += std::string("Box ") + s.name + " { Tabstop(true); Position(" +
                       std::to_string(s.x - 10) + "," + std::to_string(s.y - 10) +
                       ",0); Groesse(20,20,0); }\r\n";
            // A leading colon places the box one level below the dialog line written before it.
            tree += std::string(":") + s.name + "\r\n";
        }
    }
    return objects + "Hierarchie {\r\n" + tree + "}\r\n" + settings;
}

// In the table, 0 is right, 90 is down towards larger y, 180 is left and 270 is up. A candidate
// counts when it lies within 45 degrees of the direction, the edge included, so from (110,110) the
// box at (160,160) is found and the one at (160,161) is not.
TEST(CF_ProcessorFocus, FindsTheNearestElementInTheDirection) {
    struct Case {
        const char* name;
        std::vector<DialogSpec> dialogs;
        const char* settings;
        float angle;
        int port;
        std::string expected;
    } cases[] = {
        {"only the candidate within 45 degrees",
         {{"10::D", 0, false, {{"1::C", 110, 110}, {"2::A", 200, 110}, {"3::B", 150, 200}}}},
         "",
         0,
         0,
         "2::A"},
        {"on the 45-degree edge",
         {{"10::D", 0, false, {{"1::C", 110, 110}, {"2::A", 160, 160}}}},
         "",
         0,
         0,
         "2::A"},
        {"just outside the edge",
         {{"10::D", 0, false, {{"1::C", 110, 110}, {"2::A", 160, 161}}}},
         "",
         0,
         0,
         ""},
        {"downwards and upwards",
         {{"10::D", 0, false, {{"1::C", 300, 100}, {"2::A", 300, 300}, {"3::B", 300, 20}}}},
         "",
         90,
         0,
         "2::A"},
        {"up",
         {{"10::D", 0, false, {{"1::C", 300, 100}, {"2::A", 300, 300}, {"3::B", 300, 20}}}},
         "",
         270,
         0,
         "3::B"},
        {"the same centre is in every direction",
         {{"10::D", 0, false, {{"1::C", 300, 100}, {"2::A", 300, 100}, {"3::B", 310, 100}}}},
         "",
         180,
         0,
         "2::A"},
        {"equal distance: the earlier element of the tree is met last",
         {{"10::D", 0, false, {{"1::C", 300, 100}, {"2::A", 340, 90}, {"3::B", 340, 110}}}},
         "",
         0,
         0,
         "2::A"},
        {"outside the 4:3 area",
         {{"10::D", 0, false, {{"1::C", 200, 100}, {"2::A", 50, 100}}}},
         "",
         180,
         0,
         ""},
        {"the whole PC area without multi-display",
         {{"10::D", 0, false, {{"1::C", 200, 100}, {"2::A", 50, 100}}}},
         "MultiDisplayFlag(false);",
         180,
         0,
         "2::A"},
        {"a modal dialog stops the walk",
         {{"10::D", 0, false, {{"1::C", 200, 100}, {"2::A", 250, 100}}},
          {"20::M", 0, true, {{"3::B", 400, 100}}}},
         "",
         0,
         0,
         "3::B"},
        {"without the modal flag the nearer wins",
         {{"10::D", 0, false, {{"1::C", 200, 100}, {"2::A", 250, 100}}},
          {"20::M", 0, false, {{"3::B", 400, 100}}}},
         "",
         0,
         0,
         "2::A"},
        {"a dialog of another port is skipped",
         {{"10::D", 1, false, {{"1::C", 200, 100}}},
          {"20::E", 2, false, {{"2::A", 250, 100}}},
          {"30::F", 0, false, {{"3::B", 400, 100}}}},
         "",
         0,
         2,
         "3::B"},
        {"port 0 skips nothing",
         {{"10::D", 1, false, {{"1::C", 200, 100}}},
          {"20::E", 2, false, {{"2::A", 250, 100}}},
          {"30::F", 0, false, {{"3::B", 400, 100}}}},
         "",
         0,
         0,
         "2::A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w(FocusProjectText(c.dialogs, c.settings));
        for (const DialogSpec& d : c.dialogs)
            ASSERT_TRUE(w.project->OpenDialog(d.name, d.modal));
        // The hit list is built only after every dialog of the case is open, and before the
        // search.
        w.processor->BuildHitList();
        PortFocus record;
        // The search starts from the record's focus, which is the first spot of the first dialog.
        record.focus = c.dialogs[0].elements[0].name;
        EXPECT_EQ(w.processor->FindFocusInDirection(record, c.angle, c.port), c.expected);
    }
}

// Both planes pass through (0,0,0) and (0,0,1), so the origin lies on both and counts as inside.
// Swapping the two planes does not change the answer, and (0,1,0) and (0,-1,0) are not both
// inside.
TEST(CF_ProcessorFocus, InsideBothPlanesNeedsBoth) {
    const FocusPlane right = FocusPlane::Through({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    const FocusPlane left = FocusPlane::Through({-1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    EXPECT_TRUE(InsideBothPlanes({0, 0, 0}, right, left));
    EXPECT_EQ(InsideBothPlanes({0, 1, 0}, right, left), InsideBothPlanes({0, 1, 0}, left, right));
    EXPECT_FALSE(InsideBothPlanes({0, 1, 0}, right, left) && InsideBothPlanes({0, -1, 0}, right, left));
}

TEST(CF_ProcessorFocus, ChangeFocusRunsHandlersAndSetsRecords) {
    const std::string text =
        "Dialog 10::D { Port(0); }\r\n"
        "Box 1::A { Tabstop(true); Event 5::L { Launch( 7::Lost ); EventID(1,21,0); } }\r\n"
        "Box 2::B { Tabstop(true); Event 6::G { Launch( 8::Got ); EventID(1,20,0); } }\r\n"
        "Hierarchie { 10::D :1::A :2::B }\r\n"
        "Script 7::Lost { ExecEngine(\"lost\"); }\r\nScript 8::Got { ExecEngine(\"got\"); }\r\n"
        "Script 9::PortFilter { FilterPorts(true); }";
    // The same project runs once without and once with the port filter, which the 9::PortFilter
    // script switches on.
    for (bool filter : {false, true}) {
        SCOPED_TRACE(filter);
        ScriptWorld w(text);
        if (filter) {
            // The counters are zeroed first so that exactly one call each can be checked after the
            // script.
            PadInput::g_ClearRepeaters = 0;
            PadInput::g_PortsFiltered = 0;
            w.Call("9::PortFilter");
            EXPECT_EQ(w.processor->portFilter, 1);
            EXPECT_EQ(PadInput::g_PortsFiltered, 1);
            EXPECT_EQ(PadInput::g_ClearRepeaters, 1);
        }
        w.processor->ChangeFocus("1::A", 3);
        w.processor->ChangeFocus("2::B", -2); // port 3
        // Focusing A runs nothing, because A has no gained handler. Moving to B runs A's lost
        // handler, then B's gained handler.
        EXPECT_EQ(w.engine, (std::vector<std::string>{"lost", "got"}));
        for (int port = 0; port < 5; ++port) {
            const PortFocus& record = w.processor->GetPorts()[static_cast<size_t>(port)];
            // Without the filter the change is written to all five port records. With it, only
            // port 3's record gets the focus name and the dialog name 10::D.
            const bool changed = !filter || port == 3;
            EXPECT_EQ(record.focus, changed ? "2::B" : "");
            EXPECT_EQ(record.text, changed ? "10::D" : "");
        }
        EXPECT_EQ(static_cast<CF_Dialog*>(w.project->FindObject("10::D"))->GetFocus(), "2::B");
        w.engine.clear();
        // Focusing B again does not run its gained handler a second time. Clearing the focus runs
        // nothing, because B has no lost handler.
        w.processor->ChangeFocus("2::B", 3);
        w.processor->ChangeFocus("", 3);
        EXPECT_TRUE(w.engine.empty());
    }
}

} // namespace
