#pragma once
// Threads with a scheduling priority hint. The hint raises a thread's share of the processor where the
// system allows it; when it is refused (no privilege to raise priorities) the thread runs at normal
// priority, which changes timing only.
#include <functional>
#include <thread>

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

// Applies the hint to the calling thread; true when the system accepted it. Unknown values are refused.
bool SetCurrentThreadPriority(int priority);

// Starts body on a new thread that applies the hint first.
std::thread StartThread(std::function<void()> body, int priority);

// Waits for the thread to end; does nothing for a thread that is not running or is the caller itself.
void JoinThread(std::thread& thread);
