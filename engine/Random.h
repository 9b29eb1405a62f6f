#pragma once
// The engine's one pseudo-random generator, shared by every thread.
#include <cstdint>

// 0..32767. The first draw seeds the sequence from the clock.
int32_t GetRandom();

// Tests: forget the sequence, so that the next draw seeds it again from the clock as a new process does.
void ResetRandomForTests();
