#pragma once
// Sorting of 8-byte key/value pairs by their key.
#include <cstdint>

struct SortPair {
    int32_t Key;
    int32_t Value;
};

// Ascending by key (not stable).
void QuickSortPairs(SortPair* pairs, int32_t n);
// Ascending by key, stable; returns the last (largest) key, 0 for no pairs.
int32_t InsertionSortPairs(SortPair* pairs, int32_t n);
