#pragma once
// The process-wide state the tests change: the environment variables, the working directory, the player's
// data set (g_Player), the engine's configuration and sample volumes, the game options, the race's
// session and set-up globals, and the shell's quit and key flags.
//
// A ProcessStateGuard records them when made and puts them back when destroyed. The test program wraps
// every test in one (ProcessState.cpp), so each test starts from the state the program started with and
// leaves nothing to the next, in any order: a test sets what it needs and need not undo it. A test may also
// hold one of its own around a part that must start afresh.
//
// Not covered, so left as found by the tests themselves: what owns a resource or a thread (devices,
// sound, the object pool, a loaded race or project, hooks and observers), which their tear-downs release.
#include <memory>

class ProcessStateGuard {
public:
    ProcessStateGuard();
    ~ProcessStateGuard();
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
