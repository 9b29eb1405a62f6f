#pragma once
// The process-wide state the tests change: the environment variables, the working directory, the player's
// data set (g_Player), the engine's configuration and sample volumes, the game options, the race's
// session and set-up globals, and the shell's quit and key flags.
//
// A ProcessStateGuard records them when made and puts them back when destroyed. The test program wraps
// every test in one (ProcessState.cpp), so each test starts from the state the program started with and
// leaves nothing to the next, in any order: a test sets what it needs and need not undo it.
//
// Not covered, so left as found by the tests themselves: what owns a resource or a thread (devices,
// sound, the object pool, a loaded race or project, hooks and observers), which their tear-downs release.
#include <cstddef>
#include <functional>
#include <vector>

class ProcessStateGuard {
public:
    ProcessStateGuard();
    ~ProcessStateGuard();
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

private:
    // Records a global's value (an array's elements; an atomic's value) to be written back.
    template <class T> void Keep(T& global);
    template <class T, size_t N> void Keep(T (&global)[N]);
    template <class T> void KeepValue(T& global);

    std::vector<std::function<void()>> restore_; // in the order recorded
};
