#pragma once
// A stable insertion sort of pairs with float keys, beside the game's pair sorts of engine/PairSort.h.
#include <cstdint>

namespace test_support {

struct FloatSortPair {
    float Key;
    int32_t Value;
};

// Ascending by key, stable.
inline void SortPairsByFloat(FloatSortPair* pairs, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        FloatSortPair p = pairs[i];
        int32_t j = i;
        for (; j > 0 && pairs[j - 1].Key > p.Key; --j)
            pairs[j] = pairs[j - 1];
        pairs[j] = p;
    }
}

} // namespace test_support
