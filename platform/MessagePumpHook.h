#pragma once
// Work that runs whenever a thread pumps its messages (PeekMessage, GetMessage): the filter graph presents
// its due video frame there, on the thread that owns the video's window.
#include <cstdint>
#include <functional>
#include <thread>

// Runs hook on each pump of the given thread until removed; returns its id.
int32_t AddMessagePumpHook(std::thread::id thread, std::function<void()> hook);
// After this returns the hook no longer runs (a run in progress on another thread is waited for).
void RemoveMessagePumpHook(int32_t id);
// Called by the message calls on the pumping thread.
void RunMessagePumpHooks();
