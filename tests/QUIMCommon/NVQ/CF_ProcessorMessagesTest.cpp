#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;
using namespace cell_test;

namespace {

// One dialog with two tab-stop boxes side by side (A focused), a box without a tab stop, a slider with its
// arrows and handle, and a text on the slider's cell; the project maps pad confirm to Enter.
const char kMessagesProject[] =
    "Dialog 10::D { }\r\n"
    "Box 1::A { Tabstop(true); Position(100,100,0); Groesse(20,20,0);\r\n"
    "  Event 2::E { Launch( 3::OnEnter ); EventID(4,1,2); }\r\n"
    "  Event 4::R { Launch( 5::OnRelease ); EventID(4,1,1); }\r\n"
    "  Event 6::Rt { Launch( 7::OnRight ); EventID(4,12,2); }\r\n"
    "  Event 8::G { Launch( 9::OnGotA ); EventID(3,20,0); }\r\n"
    "  Event 30::C { Launch( 31::OnClickA ); EventID(3,1,2); } }\r\n"
    "Box 11::B { Tabstop(true); Position(200,100,0); Groesse(20,20,0);\r\n"
    "  Event 12::G { Launch( 13::OnGotB ); EventID(3,20,0); }\r\n"
    "  Event 14::F { Launch( 15::OnFocusB ); EventID(1,20,0); } }\r\n"
    "Box 16::N { Position(100,200,0); Groesse(20,20,0); }\r\n"
    "Slider 40::S { Position(300,300,0); Groesse(100,10,0); UID(5:1:1); MinValue(0); MaxValue(100);\r\n"
    "  StepValue(10); ButtonID(41::H); MinArrowID(42::L); MaxArrowID(43::U); }\r\n"
    "Box 41::H { Position(340,300,0); Groesse(10,10,0); }\r\n"
    "Box 42::L { Position(280,300,0); Groesse(10,10,0); }\r\n"
    "Box 43::U { Position(410,300,0); Groesse(10,10,0); }\r\n"
    "Text 44::T { UID(5:1:1); }\r\n"
    "Hierarchie { 10::D\r\n :1::A\r\n :11::B\r\n :16::N\r\n :40::S\r\n :41::H\r\n :42::L\r\n :43::U\r\n "
    ":44::T }\r\n"
    "MapEvent((2,1,2),(4,1,2));\r\n"
    "Event 20::Eng { Launch( 21::OnEngine ); EventID(1,32,0); }\r\n"
    "Event 22::Prj { Launch( 23::OnProject ); EventID(1,33,0); }\r\n"
    "Script 3::OnEnter { ExecEngine(\"enter\"); }\r\nScript 5::OnRelease { ExecEngine(\"release\"); }\r\n"
    "Script 7::OnRight { ExecEngine(\"right\"); }\r\nScript 9::OnGotA { ExecEngine(\"got A\"); }\r\n"
    "Script 13::OnGotB { ExecEngine(\"got B\"); }\r\nScript 15::OnFocusB { ExecEngine(\"focus B\"); }\r\n"
    "Script 21::OnEngine { ExecEngine(\"engine\"); }\r\nScript 23::OnProject { ExecEngine(\"project\"); }\r\n"
    "Script 31::OnClickA { ExecEngine(\"click A\"); }\r\n";

struct DispatchWorld : ScriptWorld {
    explicit DispatchWorld(const std::string& settings = "")
        : ScriptWorld(std::string(kMessagesProject) + settings) {
        g_LeftMouseHeld = g_RightMouseHeld = 0;
        SetColumn(5, 1, {Long(0), Long(50)});
        processor->RunObjectScript("10::D", false);
        processor->ChangeFocus("1::A", 1);
        engine.clear();
    }
    void Post(EventId id, uint8_t port, uintptr_t param = 0) {
        QueuedMessage m;
        m.primary = id;
        m.port = port;
        m.param = param;
        processor->GetMessages().push_back(m);
    }
    // One pass with the mouse there; the list is emptied afterwards as the player does.
    void Pass(float x = 0, float y = 0) {
        processor->ProcessMessages({x, y, 0});
        processor->GetMessages().clear();
    }
    uintptr_t Address(const char* name) { return reinterpret_cast<uintptr_t>(project->FindObject(name)); }
    int32_t SliderValue() { return Cell(5, 1, 1).GetLong(); }
};

TEST(CF_ProcessorMessages, RoutesMessagesToTheirOwners) {
    DispatchWorld w;
    // MapEvent fills the secondary id; the focus element answers through it.
    w.Post({2, 1, 2}, 1);
    w.processor->ProcessMessages({0, 0, 0});
    EXPECT_EQ(w.processor->GetMessages().front().secondary, (EventId{4, 1, 2}));
    w.processor->GetMessages().clear();
    EXPECT_EQ(w.engine, (std::vector<std::string>{"enter"}));

    struct Case {
        const char* what;
        EventId id;
        uint8_t port;
        const char* param; // an element's name, "" for 0
        std::vector<std::string> engine;
        bool logsMissingParam;
    } cases[] = {
        {"the engine event goes to the project", {1, 32, 0}, 0, "", {"engine"}, false},
        {"code 33 goes to the project", {1, 33, 0}, 1, "", {"project"}, false},
        {"a focus message goes to its element", {1, 20, 0}, 0, "11::B", {"focus B"}, false},
        {"a focus message without its element is skipped", {1, 20, 0}, 0, "", {}, true},
        {"a number that is no element is no element", {1, 20, 0}, 0, "#", {}, true},
        {"a direction press moves the focus (B's gained handler) and is not dispatched",
         {4, 12, 2},
         1,
         "",
         {"focus B"},
         false},
        {"a key without a handler does nothing", {4, 3, 2}, 1, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DispatchWorld world;
        const std::string param = c.param;
        world.Post(c.id, c.port, param == "#" ? 12345 : param.empty() ? 0 : world.Address(c.param));
        world.Pass();
        EXPECT_EQ(world.engine, c.engine);
        EXPECT_EQ(world.objectLog.find(" fehler: Get/Lostfocus ohne param!\n") != std::string::npos,
                  c.logsMissingParam);
    }

    DispatchWorld moved;
    moved.Post({4, 12, 2}, 1);
    moved.Pass();
    EXPECT_EQ(moved.processor->GetPorts()[1].focus, "11::B");
    EXPECT_EQ(moved.processor->lastInputPort, 0u); // directions are not remembered
    moved.Post({4, 1, 2}, 2);
    moved.Pass();
    EXPECT_EQ(moved.processor->lastInputPort, 2u);
}

TEST(CF_ProcessorMessages, ARepeatStoppedByTheFilterIsSkippedAlone) {
    DispatchWorld w;
    // Two presses in one frame, then an engine event and the release.
    w.Post({4, 1, 2}, 1);
    w.Post({4, 1, 2}, 1);
    w.Post({1, 32, 0}, 0);
    w.Post({4, 1, 1}, 1);
    w.Pass();
    EXPECT_EQ(w.engine, (std::vector<std::string>{"enter", "engine", "release"}));

    // A press after the release of another code stops; with ports filtered each port has its memory.
    DispatchWorld filtered;
    filtered.processor->portFilter = 1;
    filtered.processor->ChangeFocus("1::A", 2);
    filtered.Post({4, 1, 2}, 1);
    filtered.Post({4, 1, 2}, 2);
    filtered.Pass();
    EXPECT_EQ(filtered.engine, (std::vector<std::string>{"enter", "enter"}));
}

TEST(CF_ProcessorMessages, MouseHoverAndClicks) {
    DispatchWorld w("EnableMouse(true);");
    w.processor->GetPorts()[0].focus = "1::A";
    // Over an element without a tab stop nothing changes.
    w.Pass(110, 210);
    EXPECT_EQ(w.processor->GetPorts()[0].focus, "1::A");
    EXPECT_TRUE(w.engine.empty());
    // Over B: focus messages for B (A's lost has no handler), port 0 follows.
    w.Pass(210, 110);
    EXPECT_EQ(w.processor->GetPorts()[0].focus, "11::B");
    EXPECT_EQ(w.engine, (std::vector<std::string>{"got B"}));
    // Over nothing the hover stays; a click goes to port 0's focus.
    w.engine.clear();
    w.Pass(500, 500);
    EXPECT_EQ(w.processor->GetPorts()[0].focus, "11::B");
    w.Pass(110, 110);
    w.Post({3, 1, 2}, 0);
    w.Pass(110, 110);
    EXPECT_EQ(w.engine, (std::vector<std::string>{"got A", "click A"}));
    EXPECT_EQ(g_LeftMouseHeld, 1);
    w.Post({3, 1, 1}, 0);
    w.Pass(110, 110);
    EXPECT_EQ(g_LeftMouseHeld, 0);

    // Without the mouse switched on, a mouse message goes to port 0's focus element like a key, with no
    // hover and no held button.
    DispatchWorld off;
    off.processor->GetPorts()[0].focus = "1::A";
    off.Post({3, 1, 2}, 0);
    off.Pass(210, 110);
    EXPECT_EQ(off.engine, (std::vector<std::string>{"click A"}));
    EXPECT_EQ(off.processor->GetPorts()[0].focus, "1::A");
    EXPECT_EQ(g_LeftMouseHeld, 0);
    // Port 0 without a focus: nobody.
    off.engine.clear();
    off.processor->GetPorts()[0].focus.clear();
    off.Post({3, 1, 2}, 0);
    off.Pass(110, 110);
    EXPECT_TRUE(off.engine.empty());
}

// The element the mouse moves onto is every port's focus, so Enter acts on it (port 0's alone while ports
// are filtered); a mouse at rest takes nothing back from the keys.
TEST(CF_ProcessorMessages, TheMouseTakesTheFocusWhenItMoves) {
    DispatchWorld w("EnableMouse(true);");
    auto focus = [&](size_t port) { return w.processor->GetPorts()[port].focus; };
    w.Pass(210, 110);
    EXPECT_EQ(focus(0), "11::B");
    EXPECT_EQ(focus(1), "11::B");
    // Left moves the focus back to A; the mouse resting over B leaves it there, and Enter acts on A.
    w.Post({4, 11, 2}, 1);
    w.Pass(210, 110);
    w.Pass(210, 110);
    EXPECT_EQ(focus(0), "1::A");
    w.engine.clear();
    w.Post({4, 1, 2}, 1);
    w.Pass(210, 110);
    EXPECT_EQ(w.engine, (std::vector<std::string>{"enter"}));
    // Moving within B takes it again; a click over A at rest (the keys moved on) takes A and goes to it.
    w.Pass(212, 112);
    EXPECT_EQ(focus(1), "11::B");
    w.Pass(110, 110);
    w.Post({4, 12, 2}, 1);
    w.Pass(110, 110);
    EXPECT_EQ(focus(1), "11::B");
    w.engine.clear();
    w.Post({3, 1, 2}, 0);
    w.Pass(110, 110);
    EXPECT_EQ(focus(1), "1::A");
    EXPECT_EQ(w.engine, (std::vector<std::string>{"click A", "got A"}));

    DispatchWorld filtered("EnableMouse(true);");
    filtered.processor->portFilter = 1;
    filtered.Pass(210, 110);
    EXPECT_EQ(filtered.processor->GetPorts()[0].focus, "11::B");
    EXPECT_EQ(filtered.processor->GetPorts()[1].focus, "1::A");
}

TEST(CF_ProcessorMessages, SliderClicksArrowsAndDragCancelAnEditOfTheirCell) {
    DispatchWorld w("EnableMouse(true);");
    CEditControl& edit = w.processor->GetEditControl();
    auto editing = [&] { return edit.Init(w.project->FindObject("44::T"), 8); };
    struct Step {
        const char* what;
        float x, y;
        int32_t value; // after the click
    } steps[] = {
        {"the upper arrow steps up", 415, 305, 60},
        {"the lower arrow steps down", 285, 305, 50},
        {"a click on the track takes the point", 395, 305, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(editing());
        w.Pass(s.x, s.y); // hover first
        w.Post({3, 1, 2}, 0);
        w.Pass(s.x, s.y);
        w.Post({3, 1, 1}, 0);
        w.Pass(s.x, s.y);
        EXPECT_FALSE(edit.IsEditing());
        EXPECT_EQ(w.SliderValue(), s.value);
    }
    // Pressing on the handle captures the slider; it follows the mouse while the button is held.
    ASSERT_TRUE(editing());
    w.Pass(345, 305);
    w.Post({3, 1, 2}, 0);
    w.Pass(345, 305);
    EXPECT_EQ(w.processor->draggedSlider, w.project->FindObject("40::S"));
    EXPECT_TRUE(edit.IsEditing()); // grabbing alone changes nothing
    w.Pass(305, 305);
    EXPECT_FALSE(edit.IsEditing());
    EXPECT_EQ(w.SliderValue(), 0);
    w.Post({3, 1, 1}, 0);
    w.Pass(395, 305);
    EXPECT_EQ(w.processor->draggedSlider, nullptr);
    EXPECT_EQ(w.SliderValue(), 0);
}

TEST(CF_ProcessorMessages, DumpsTheListToTheObjectLog) {
    DispatchWorld w;
    w.Pass();
    EXPECT_EQ(w.objectLog.find("/MessageQueue:"), std::string::npos); // an empty list writes nothing
    w.Post({4, 7, 2}, 1);
    w.Post({2, 1, 2}, 3);
    w.Pass();
    EXPECT_NE(w.objectLog.find("/MessageQueue:\n{\n"
                               "  idPrim(4,7,2), idSec(0,0,0), meta  0, param 0, port 1\n"
                               "  idPrim(2,1,2), idSec(0,0,0), meta  0, param 0, port 3\n"
                               "}\n"),
              std::string::npos)
        << w.objectLog;
}

} // namespace
