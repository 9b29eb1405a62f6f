#pragma once
// The engine's one pseudo-random generator, shared by every thread. Under a manual clock with an owner thread
// (a journal's run), each other thread draws from a sequence of its own, seeded the same way: their draws
// cannot be placed between the owner's frames, and would otherwise shift the owner's sequence from run to
// run.
#include <cstdint>

// 0..32767. The first draw seeds the sequence from the clock.
int32_t GetRandom();

// Tests: forget the sequence (and the calling thread's own), so that the next draw seeds it again from the
// clock as a new process does.
void ResetRandomForTests();
