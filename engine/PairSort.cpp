#include "engine/PairSort.h"

#include <cstdint>
#include <utility>

int32_t InsertionSortPairs(SortPair* pairs, int32_t n) {
    if (n <= 0) return 0;
    for (int32_t i = 1; i < n; ++i) {
        SortPair p = pairs[i];
        int32_t j = i;
        for (; j > 0 && pairs[j - 1].Key > p.Key; --j)
            pairs[j] = pairs[j - 1];
        pairs[j] = p;
    }
    return pairs[n - 1].Key;
}

void QuickSortPairs(SortPair* pairs, int32_t n) {
    // The two parts are sorted independently, so the order of sorting them does not change the result:
    // the smaller part recurses and the larger loops, which bounds the depth by log2(n) even when the
    // pivot splits off only a few pairs.
    while (n >= 2) {
        if (n < 10) {
            InsertionSortPairs(pairs, n);
            return;
        }
        int32_t lo = pairs[0].Key, hi = pairs[0].Key;
        for (int32_t i = 1; i < n; ++i) {
            if (pairs[i].Key < lo) lo = pairs[i].Key;
            if (pairs[i].Key > hi) hi = pairs[i].Key;
        }
        if (lo == hi) return;

        // The midpoint of the key range in 32-bit arithmetic: the sum wraps for keys of large magnitude and
        // the pivot choice depends on that, so it is summed unsigned (defined wrapping) and shifted back.
        int32_t mid = static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1;
        int32_t pivot = pairs[0].Key;
        int64_t best = INT64_MAX;
        for (int32_t i = 0; i < n; ++i) {
            int64_t d = int64_t(pairs[i].Key) - mid;
            if (d < 0) d = -d;
            if (d < best) {
                best = d;
                pivot = pairs[i].Key;
            }
        }
        if (pivot == lo) pivot = hi;

        // Keys below the pivot exist (lo) and so does the pivot itself: both scans stop inside.
        int32_t i = 0, j = n - 1;
        for (;;) {
            while (pairs[i].Key < pivot)
                ++i;
            while (pairs[j].Key >= pivot)
                --j;
            if (i >= j) break;
            std::swap(pairs[i], pairs[j]);
        }
        if (i <= n - i) {
            QuickSortPairs(pairs, i);
            pairs += i;
            n -= i;
        } else {
            QuickSortPairs(pairs + i, n - i);
            n = i;
        }
    }
}
