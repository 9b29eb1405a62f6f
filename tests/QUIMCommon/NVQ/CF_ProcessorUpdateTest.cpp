/*
 * Checks the processor's per-frame work. w.Call starts a script whose process waits in the new
 * list until a frame joins it to the running list. Each w.Frame then steps the running processes
 * and returns false once Exit has been requested. Further tests cover the data-set lock while
 * scripts run, event handlers started directly, Exit and recursion reached through synchronous
 * starts, and cloning.
 */
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"
#include "tests/support/StringList.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;
using namespace cell_test;

namespace {

TEST(CF_ProcessorUpdate, StartedProcessesRunFromTheNextFrame) {
    ScriptWorld w("Script 5::A { Wait(0); CreateProcess(6::B); ExecEngine(\"a\"); }\r\n"
                  "Script 6::B { ExecEngine(\"b1\"); Wait(0); ExecEngine(\"b2\"); }");
    w.Call("5::A");
    EXPECT_EQ(w.processor->GetNewProcesses().size(), 1u);
    EXPECT_TRUE(w.Frame()); // joins A
    EXPECT_TRUE(w.engine.empty());
    EXPECT_TRUE(w.Frame()); // A starts B, which runs its first step at once, and ends
    EXPECT_EQ(w.engine, test_support::StringList({"b1", "a"}));
    EXPECT_EQ(w.processor->GetRunningProcesses().size(), 1u); // A deleted, B joined
    // The third frame resumes B after its Wait(0). The fourth finds B done and leaves no process
    // running.
    EXPECT_TRUE(w.Frame());
    EXPECT_EQ(w.engine, test_support::StringList({"b1", "a", "b2"}));
    EXPECT_TRUE(w.Frame());
    EXPECT_TRUE(w.processor->GetRunningProcesses().empty());
}

TEST(CF_ProcessorUpdate, ScriptsRunUnderTheDataSetLock) {
    ScriptWorld w("Script 5::A { Wait(0); ExecEngine(\"a\"); }");
    w.Call("5::A");
    w.Frame();
    bool held = false;
    // The observer is a captureless lambda, so the lock and the flag reach it through the user
    // pointer.
    struct Probe {
        DataSetLock* lock;
        bool* held;
    } probe{&w.project->GetDataSet().GetLock(), &held};
    SetEngineCommandObserver(
        [](const char*, void* user) {
            auto* p = static_cast<Probe*>(user);
            *p->held = p->lock->HeldByThisThread();
        },
        &probe);
    // This frame resumes A after its Wait(0), so its ExecEngine runs with the observer set. The
    // lock must be held at that moment and released after the frame.
    w.Frame();
    EXPECT_TRUE(held);
    EXPECT_FALSE(w.project->GetDataSet().GetLock().HeldByThisThread());
}

TEST(CF_ProcessorUpdate, ExitStopsBeforeTheJoinAndTheDeletion) {
    ScriptWorld w("Script 5::A { Wait(0); EndProcess; }\r\nScript 6::X { Wait(0); Exit; }\r\n"
                  "Script 7::C { Wait(0); ExecEngine(\"c\"); }");
    w.Call("5::A");
    w.Call("6::X");
    // This frame joins A and X. The next one resumes both; A ends and X requests exit.
    EXPECT_TRUE(w.Frame());
    w.Call("7::C");
    EXPECT_FALSE(w.Frame());
    EXPECT_EQ(w.processor->GetRunningProcesses().size(), 2u); // the ended A is not deleted
    EXPECT_EQ(w.processor->GetNewProcesses().size(), 1u);     // C is not joined
    EXPECT_FALSE(w.Frame());                                  // stays stopped
    w.processor->Reset();
    EXPECT_FALSE(w.processor->IsExitRequested());
}

TEST(CF_ProcessorUpdate, EventsStartTheirScripts) {
    ScriptWorld w("Event 8::On { Launch( 5::A ); EventID(1,33,0); }\r\n"
                  "Event 9::Off { Launch( 5::A ); EventID(1,34,0); Enable(false); }\r\n"
                  "Event 10::Cell { Launch( 5::A ); EventID(1,35,0); UID(3:1:1); }\r\n"
                  "Script 5::A { ExecEngine(\"a\"); }\r\nScript 6::B { ExecEngine(\"b\"); }");
    w.SetColumn(3, 1, {Text(""), Text("6::B")});
    // Event 9::Off is disabled, so its id starts nothing. StartScript runs handlers at once, so
    // the engine list can be read right after.
    w.processor->StartScript(w.project.get(), {1, 34, 0});
    EXPECT_TRUE(w.engine.empty());
    w.processor->StartScript(w.project.get(), {1, 33, 0});
    // The event with UID(3:1:1) runs 6::B, named in its cell's second value, instead of its Launch
    // target 5::A.
    w.processor->StartScript(w.project.get(), {1, 35, 0});
    EXPECT_EQ(w.engine, test_support::StringList({"a", "b"}));
    w.processor->StartScript(w.project.get(), {1, 36, 0}); // no handler
    EXPECT_EQ(w.engine.size(), 2u);
}

TEST(CF_ProcessorUpdate, ExitInSynchronousStartsEndsTheFrontEnd) {
    const char* const cases[] = {
        "Dialog 10::D { Event 11::I { Launch( 5::X ); EventID(1,17,0); } }\r\nHierarchie { 10::D }\r\n"
        "Script 5::X { Exit; }\r\nScript 6::Go { OpenDialog(10::D); }",
        "Script 5::X { Exit; }\r\nScript 6::Go { CreateProcess(5::X); ExecEngine(\"after\"); }",
        "Box 12::B { Tabstop(true); Event 13::G { Launch( 5::X ); EventID(1,20,0); } }\r\nHierarchie { 12::B "
        "}\r\n"
        "Script 5::X { Exit; }\r\nScript 6::Go { SetzeFokus(12::B); }",
    };
    // Each case reaches Exit from within 6::Go without waiting for a frame: through a dialog's
    // init handler, through CreateProcess, or through the box's gained-focus handler. The request
    // is set at once, and the next frame returns false.
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        ScriptWorld w(body);
        w.Call("6::Go");
        EXPECT_TRUE(w.processor->IsExitRequested());
        EXPECT_FALSE(w.Frame());
    }
}

TEST(CF_ProcessorUpdate, RecursiveSynchronousStartsStayBounded) {
    const char* const cases[] = {
        "Dialog 10::A { Event 11::I { Launch( 5::A ); EventID(1,17,0); } }\r\n"
        "Dialog 12::B { Event 13::I { Launch( 6::B ); EventID(1,17,0); } }\r\nHierarchie { 10::A 12::B }\r\n"
        "Script 5::A { ChangeDialog(12::B); }\r\nScript 6::B { ChangeDialog(10::A); }\r\n"
        "Script 7::Go { ChangeDialog(10::A); }",
        "Script 7::Go { CreateProcess(7::Go); }",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        ScriptWorld w(body);
        w.Call("7::Go");
        // Ping-ponging ChangeDialog calls and a script that creates itself must stop nesting. They
        // leave between kMaxRunDepth and 2 kMaxRunDepth + 1 entries waiting in the new list.
        const size_t waiting = w.processor->GetNewProcesses().size();
        EXPECT_GE(waiting, static_cast<size_t>(CF_Processor::kMaxRunDepth));
        EXPECT_LT(waiting, static_cast<size_t>(2 * CF_Processor::kMaxRunDepth + 2));
        EXPECT_TRUE(w.Frame());
        EXPECT_TRUE(w.Frame()); // the deferred starts run, each bounded again
    }
}

// The clone's running process belongs to the clone, and its index yields the same script objects
// as the original's. Its globals are separate, so writing g in the copy leaves the original's
// "one".
TEST(CF_ProcessorUpdate, CloneCopiesGlobalsAndRebuildsTheIndex) {
    ScriptWorld w("Script 5::A { global Identifier g; g = one; Wait(1); }");
    w.Call("5::A");
    w.Frame();
    std::unique_ptr<CF_Processor> copy(w.processor->Clone());
    ASSERT_EQ(copy->GetRunningProcesses().size(), 1u);
    EXPECT_EQ(copy->GetRunningProcesses().front()->GetParent(), copy.get());
    EXPECT_EQ(copy->FindIndexed("5::A"), w.processor->FindIndexed("5::A"));
    static_cast<CF_Identifier*>(copy->GetScope().variables["g"])->value = "two";
    EXPECT_EQ(w.Global("g"), "one");
    EXPECT_EQ(copy->GetPorts().size(), 5u);
}

} // namespace
