#pragma once
// Counts the bytes the program holds from operator new (every form), so a benchmark can report the
// peak of a stretch of work. Replaces the global operator new and delete of the benchmark program.
#include <cstddef>

namespace heap_counter {

// Bytes held now.
size_t Live();
// The most bytes held since the last ResetPeak (which starts it from what is held now).
size_t Peak();
void ResetPeak();

} // namespace heap_counter
