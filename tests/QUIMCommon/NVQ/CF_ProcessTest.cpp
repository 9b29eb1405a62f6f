/*
 * Runs script processes end to end. Each case builds a project from script text in a ScriptWorld,
 * calls a script, advances frames and checks what the statements left behind: engine commands,
 * globals, the log window, debug log and object state. The table test covers locals, nested calls,
 * jumps, call depth, waits, object and dialog statements, and error reports. The other tests cover
 * jumps on empty values, timer, signal and edit waits, naming, cloning and reset, and the order in
 * which keywords register. A process runs until it ends or must wait, and later frames resume it,
 * so most checks depend on how many Frame calls came before.
 */
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/ScriptKeywords.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"
#include "tests/support/StringList.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NVQ;
using namespace NVQ::test;
using namespace cell_test;

namespace {

// This box is prepended to each case that has no Hierarchie of its own. Its child script 7::Sub
// sets the global sub, then changes Alpha first through owner and then on the box itself.
const char kBoxDialog[] =
    "Box 13::Ok { Tabstop(true); Position(200,100,0); Groesse(20,20,0);\r\n"
    "  Script 7::Sub { global Identifier sub; sub = ran; owner.Alpha(9); Alpha(11); } }\r\n"
    "Hierarchie { 13::Ok }\r\n";

// frames counts extra Frame calls after the call; check gets the world and the process the call
// returned.
struct StatementCase {
    const char* name;
    const char* scripts; // project body besides kBoxDialog
    int frames;          // frames run after the start
    std::function<void(ScriptWorld&, CF_Process*)> check;
};

TEST(CF_Process, StatementsTable) {
    const StatementCase cases[] = {
        {"locals and nested calls",
         "Script 5::S { global Identifier out; global Identifier inner; Identifier v; v = a; 6::B; out = v; "
         "}\r\n"
         "Script 6::B { Identifier v; inner = v; v = b; inner = v; }",
         0,
         [](ScriptWorld& w, CF_Process* p) {
             EXPECT_EQ(w.Global("out"), "a");
             EXPECT_EQ(w.Global("inner"), "b");
             EXPECT_TRUE(p->IsEnded());
         }},
        {"backward goto runs one pass per frame", "Script 5::S { again: ExecEngine(\"tick\"); goto again; }",
         3,
         [](ScriptWorld& w, CF_Process* p) {
             EXPECT_EQ(w.engine.size(), 3u); // the start, then frames 2 and 3 (frame 1 joins it)
             EXPECT_FALSE(p->IsEnded());
         }},
        {"forward jumps go on in the same frame; the left side's type wins",
         "Script 5::S { SpringeWennGleich(j1, 3:1:1, 42); ExecEngine(\"no1\"); j1: "
         "SpringeWennGleich(j2, 3:1:3, 42); ExecEngine(\"text\"); j2: "
         "SpringeWennGleich(j3, 3:1:2, -3); ExecEngine(\"no3\"); j3: "
         "SpringeWennGleich(j4, 3:1:2, 3:1:2); ExecEngine(\"no4\"); j4: "
         "SpringeWennKleiner(j5, 3:1:1, 43); ExecEngine(\"no5\"); j5: "
         "SpringeWennGroesser(j6, 3:1:1, 43); ExecEngine(\"no6\"); j6: ExecEngine(\"end\"); }",
         0,
         [](ScriptWorld& w, CF_Process*) {
             // The cells 3:1:1, 3:1:2 and 3:1:3 read 42, -3 and the text "042". 42 equals 42, so
             // the first jump is taken. "042" compared as text with 42 differs, so "text" runs. -3
             // equals -3 and a cell equals itself, so those jumps are taken. 42 is less than 43,
             // so that jump is taken, but it is not greater, so "no6" runs.
             EXPECT_EQ(w.engine, test_support::StringList({"text", "no6", "end"}));
         }},
        {"a call more than 50 deep ends the process",
         "Script 5::S { ExecEngine(\"r\"); ScriptWennGleich(5::S, 3:1:1, 42); ExecEngine(\"back\"); }", 0,
         [](ScriptWorld& w, CF_Process* p) {
             // Each level logs "r" and then calls 5::S again, so the count fixes how deep the
             // recursion got before the process was ended.
             EXPECT_EQ(w.engine.size(), 52u);
             EXPECT_TRUE(p->IsEnded());
         }},
        {"Wait with a number and with an identifier",
         "Script 5::S { Wait(0.5); ExecEngine(\"half\"); Wait(x); ExecEngine(\"next\"); }", 0,
         [](ScriptWorld& w, CF_Process* p) {
             // Wait takes seconds and keeps milliseconds, so 0.5 becomes 500, and nothing after it
             // runs during the call.
             EXPECT_FLOAT_EQ(p->GetTimer(), 500.0f);
             EXPECT_TRUE(w.engine.empty());
             w.Frame(0);   // joins
             w.Frame(500); // the wait runs out
             w.Frame(0);
             EXPECT_EQ(w.engine, test_support::StringList({"half"}));
             // Wait(x) with an identifier leaves the timer at zero but still gives up the frame,
             // so "next" comes one frame later.
             EXPECT_FLOAT_EQ(p->GetTimer(), 0.0f);
             w.Frame(0);
             EXPECT_EQ(w.engine, test_support::StringList({"half", "next"}));
         }},
        {"object statements, owner, caller and the unmatched statement",
         "Script 5::S { 13::Ok.Farbe(1,2,3); SetCaller(13::Ok); caller.Position(5,6,0); 13::Ok.7::Sub; "
         "Alpha(44); }",
         0,
         [](ScriptWorld& w, CF_Process*) {
             auto* box = dynamic_cast<CF_Box*>(w.project->FindObject("13::Ok"));
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->GetColour(), (Triple{1, 2, 3}));
             EXPECT_EQ(box->GetPosition(), (Triple{5, 6, 0}));
             EXPECT_EQ(box->GetAlpha(), 11); // owner.Alpha(9), then the box's own Alpha(11)
             EXPECT_EQ(w.Global("sub"), "ran");
         }},
        {"ExecEngine and an unknown table command",
         "Script 5::S { ExecEngine(\"x\"); NDDataSet.Foo(1); ExecEngine(\"after\"); }", 0,
         [](ScriptWorld& w, CF_Process*) {
             EXPECT_EQ(w.engine, test_support::StringList({"x", "after"}));
             ASSERT_EQ(w.window.size(), 1u);
             // The unknown table command is reported once and the script still runs on to "after".
             EXPECT_NE(w.window[0].find("Befehl"), std::string::npos) << w.window[0];
         }},
        {"a literal where a statement starts", "Script 5::S { \"x\"; ExecEngine(\"no\"); }", 0,
         [](ScriptWorld& w, CF_Process* p) {
             EXPECT_TRUE(w.engine.empty());
             EXPECT_TRUE(p->IsEnded());
             ASSERT_EQ(w.window.size(), 1u);
             // A literal where a statement should start is reported, and the process ends before
             // the next statement.
             EXPECT_NE(w.window[0].find("Sinnvolles Token"), std::string::npos) << w.window[0];
         }},
        {"an unknown label", "Script 5::S { goto nowhere; ExecEngine(\"no\"); }", 0,
         [](ScriptWorld& w, CF_Process* p) {
             EXPECT_TRUE(w.engine.empty());
             EXPECT_TRUE(p->IsEnded());
             // The report names the script, the owning object and the goto token with its keyword
             // type, then the missing label.
             const std::string report =
                 p->Describe() + ": Fehler in Script '5::S'  von Objekt '1::P'  Token: \"goto\" (" +
                 std::to_string(ScriptKeywords::Goto) + ")\": Unbekanntes Label \"nowhere\"\n";
             EXPECT_NE(w.debugLog.find(report), std::string::npos) << w.debugLog;
         }},
        {"Log sends its wire text; an identifier operand ends the process",
         "Script 5::S { Log(\"abc\"); Log(abc); ExecEngine(\"no\"); }", 0,
         [](ScriptWorld& w, CF_Process* p) {
             // Log with a text sends one log_style line with a newline added; Log with an
             // identifier ends the process, so ExecEngine never runs.
             EXPECT_EQ(w.window, test_support::StringList({"--luadh:log_style(1,[[abc\n]])"}));
             EXPECT_TRUE(w.engine.empty());
             EXPECT_TRUE(p->IsEnded());
         }},
        {"dialog statements and SetzeFokus through a variable",
         "Dialog 10::D { } Dialog 11::E { }\r\nHierarchie { 10::D :13::Ok 11::E }\r\n"
         "Script 5::S { OpenDialog(10::D); OpenModal(11::E); CloseDialog(10::D); Identifier f; f = 13::Ok; "
         "SetzeFokus(f, 2); }",
         0,
         [](ScriptWorld& w, CF_Process*) {
             // CloseDialog removes 10::D, leaving only the modal 11::E. SetzeFokus reads 13::Ok
             // through the variable f.
             EXPECT_EQ(w.OpenDialogs(), test_support::StringList({"11::E"}));
             for (const PortFocus& port : w.processor->GetPorts())
                 EXPECT_EQ(port.focus, "13::Ok");
             EXPECT_EQ(w.processor->GetPorts()[2].text, "10::D");
         }},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = c.scripts;
        // A case with its own Hierarchie gets only a plain box 13::Ok for its hierarchy to list;
        // every other case gets the full box dialog and its hierarchy first.
        if (body.find("Hierarchie") == std::string::npos)
            body = std::string(kBoxDialog) + body;
        else
            body = "Box 13::Ok { Tabstop(true); }\r\n" + body;
        ScriptWorld w(body);
        // These values back the 3:1:n cell operands in the jump cases.
        w.SetColumn(3, 1, {Long(0), Long(42), Long(-3), Text("042"), Long(3)});
        // Call runs the script at once until it waits or ends, before any frame.
        CF_Process* p = w.Call("5::S");
        for (int i = 0; i < c.frames; ++i)
            w.Frame();
        c.check(w, p);
    }
}

// SpringeWennGleichNull jumps only on the empty text, not on "0" or "a"; SpringeWennUngleichNull
// does the opposite for "" and "0".
TEST(CF_Process, JumpIfEmptyAndNotEmpty) {
    struct Case {
        const char* keyword;
        const char* value;
        bool jumps;
    } cases[] = {
        {"SpringeWennGleichNull", "", true},    {"SpringeWennGleichNull", "0", false},
        {"SpringeWennGleichNull", "a", false},  {"SpringeWennUngleichNull", "", false},
        {"SpringeWennUngleichNull", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " '" + c.value + "'");
        ScriptWorld w(std::string("Script 5::S { ") + c.keyword +
                      "(j, v); ExecEngine(\"fell\"); j: ExecEngine(\"end\"); }");
        // The variable goes into the processor's scope before the call, so the script's operand v
        // reads it.
        w.processor->GetScope().variables["v"] = new CF_Identifier("v", c.value);
        w.Call("5::S");
        EXPECT_EQ(w.engine,
                  c.jumps ? test_support::StringList({"end"}) : test_support::StringList({"fell", "end"}));
    }
}

TEST(CF_Process, RunWaitsOnTimerSignalAndEdit) {
    ScriptWorld w("Script 5::S { Wait(0.032); ExecEngine(\"a\"); SignalWait(4); ExecEngine(\"b\"); }\r\n"
                  "Script 6::T { SignalSet(4, false); }");
    // Signal 4 starts set. SignalWait(4) holds while it stays set, and script 6::T clears it.
    w.processor->GetSignals().insert(4);
    CF_Process* p = w.Call("5::S");
    w.Frame(16); // joins
    w.Frame(16); // 16 left
    // The first frame only joins, the second leaves 16 ms of the 32, and the third uses the rest
    // exactly; that frame ends the wait but runs no statement.
    w.Frame(16); // exactly the rest: the wait ends, no step
    EXPECT_TRUE(w.engine.empty());
    w.Frame(16);
    EXPECT_EQ(w.engine, test_support::StringList({"a"}));
    EXPECT_TRUE(p->GetFlag(CF_Process::kSignalWait));
    w.Frame(16);
    EXPECT_EQ(w.engine, test_support::StringList({"a"}));
    w.Call("6::T");
    w.Frame(16);
    EXPECT_EQ(w.engine, test_support::StringList({"a", "b"}));

    // The edit wait holds while the edit control edits.
    ScriptWorld e(
        "Text 13::T { UID(3:1:1); } Hierarchie { 13::T }\r\nScript 5::S { Wait(0); ExecEngine(\"go\"); }");
    e.SetColumn(3, 1, {Text(""), Text("abc")});
    CF_Process* q = e.Call("5::S");
    // While the edit control edits, the edit wait holds the process even though Wait(0) has no
    // time left. Okay finishes the edit and lets "go" run on the next frame.
    ASSERT_TRUE(e.processor->GetEditControl().Init(e.project->FindObject("13::T"), 8));
    q->SetFlag(CF_Process::kEditWait, true);
    e.Frame();
    e.Frame();
    EXPECT_TRUE(e.engine.empty());
    e.processor->GetEditControl().Okay();
    e.Frame();
    EXPECT_EQ(e.engine, test_support::StringList({"go"}));
}

TEST(CF_Process, NameCloneAndReset) {
    CF_Process process;
    char expected[64];
    // The default name starts with "P", the object's address in lowercase hex, then "T".
    std::snprintf(expected, sizeof expected, "P%llxT",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&process)));
    EXPECT_EQ(process.GetName().rfind(expected, 0), 0u) << process.GetName();
    process.SetCaller("c");
    process.SetTimer(5);
    process.SetFlag(CF_Process::kSignalWait, true);
    process.SetFlag(3, true); // out of the set: ignored
    std::unique_ptr<CF_Process> copy(process.Clone());
    EXPECT_EQ(copy->GetCaller(), "c");
    EXPECT_TRUE(copy->GetFlag(CF_Process::kSignalWait));
    process.Reset();
    EXPECT_EQ(process.GetCaller(), "");
    EXPECT_FLOAT_EQ(process.GetTimer(), 0.0f);
    EXPECT_FALSE(process.GetFlag(CF_Process::kSignalWait));
    // Reset also clears the position's mark to -1.
    EXPECT_EQ(process.GetPosition().mark, -1);
}

} // namespace

namespace {

TEST(CF_Process, KeywordsRegisterOnceInTheirOrder) {
    RegisterAllKeywords();
    const uint16_t first = ScriptKeywords::OpenDialog;
    ASSERT_NE(CF_Process::ClassToken(), 0);
    EXPECT_EQ(ScriptKeywords::Goto, first + 9); // place 10
    // "ExecEngine" is also an image keyword: the text keeps the type it was first given, so the words after
    // it follow one place earlier.
    EXPECT_EQ(ScriptKeywords::Global, first + 38); // place 40
    EXPECT_EQ(ScriptKeywords::Ahne, first + 54);   // place 56
    // Registering again through the class or through ScriptKeywords keeps the types given the
    // first time.
    CF_Process().RegisterKeywords();
    ScriptKeywords::Register();
    EXPECT_EQ(ScriptKeywords::OpenDialog, first);
    EXPECT_EQ(ScriptKeywords::Ahne, first + 54);
}

} // namespace
