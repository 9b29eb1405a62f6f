/*
 * Checks the pair sorts on SortPair key/value records. InsertionSortPairs is checked for stability
 * and for its return value. QuickSortPairs is checked for exact order on small, uniform and
 * tied-pivot inputs, and for giving a sorted permutation on random and extreme keys. The
 * test-support float sort is checked for stability. NumberedPairs stores each pair's starting
 * index as its value, so Values reads back where equal keys ended up.
 */
#include "engine/PairSort.h"
#include "tests/support/SortPairsByFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Value is the index of the key in the input, which makes any reordering of equal keys visible.
std::vector<SortPair> NumberedPairs(const std::vector<int32_t>& keys) {
    std::vector<SortPair> pairs;
    for (size_t i = 0; i < keys.size(); ++i)
        pairs.push_back({keys[i], int32_t(i)});
    return pairs;
}

std::vector<int32_t> Values(const std::vector<SortPair>& pairs) {
    std::vector<int32_t> v;
    for (const SortPair& p : pairs)
        v.push_back(p.Value);
    return v;
}

// Sorted keys match std::sort and every pair is still there.
void ExpectSortedPermutation(std::vector<SortPair> pairs) {
    // Only the copy is sorted by QuickSortPairs; the input stays as the reference.
    std::vector<SortPair> sorted = pairs;
    QuickSortPairs(sorted.data(), int32_t(sorted.size()));
    auto byKey = [](const SortPair& a, const SortPair& b) { return a.Key < b.Key; };
    auto byBoth = [](const SortPair& a, const SortPair& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Value < b.Value;
    };
    // Only key order is required here, since QuickSortPairs may reorder equal keys.
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), byKey));
    // Sorting both vectors by key and then value gives one canonical order, so an
    // element-by-element match proves that no pair was lost, duplicated or altered.
    std::sort(pairs.begin(), pairs.end(), byBoth);
    std::sort(sorted.begin(), sorted.end(), byBoth);
    ASSERT_EQ(pairs.size(), sorted.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        ASSERT_EQ(sorted[i].Key, pairs[i].Key) << i;
        ASSERT_EQ(sorted[i].Value, pairs[i].Value) << i;
    }
}

} // namespace

TEST(PairSort, InsertionSortIsStableAndReturnsLastKey) {
    auto pairs = NumberedPairs({3, -1, 3, 7, -1, 0});
    // Keys sort to -1, -1, 0, 3, 3, 7 and the last, 7, is returned; the -1s keep values 1 then 4,
    // and the 3s keep 0 then 2. A count of 0 returns 0.
    EXPECT_EQ(InsertionSortPairs(pairs.data(), int32_t(pairs.size())), 7);
    EXPECT_EQ(Values(pairs), (std::vector<int32_t>{1, 4, 5, 0, 2, 3}));
    EXPECT_EQ(InsertionSortPairs(pairs.data(), 0), 0);
}

TEST(PairSort, QuickSortSmallAndUniformInputs) {
    // Nine pairs go through the stable insertion sort.
    auto nine = NumberedPairs({4, 2, 4, 1, 2, 4, 0, 1, 2});
    QuickSortPairs(nine.data(), 9);
    // Traced: key 0 is at index 6; the 1s at 3 and 7; the 2s at 1, 4, 8; the 4s at 0, 2, 5, each
    // group in input order.
    EXPECT_EQ(Values(nine), (std::vector<int32_t>{6, 3, 7, 1, 4, 8, 0, 2, 5}));

    // Twelve equal keys: nothing moves.
    auto equal = NumberedPairs(std::vector<int32_t>(12, 42));
    QuickSortPairs(equal.data(), 12);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(equal[i].Value, i);

    // Counts below 2 do nothing.
    SortPair one{5, 9};
    QuickSortPairs(&one, 1);
    // A null array with count 0 must be left untouched.
    QuickSortPairs(nullptr, 0);
    EXPECT_EQ(one.Value, 9);
}

TEST(PairSort, QuickSortPivotAndPartitionOrder) {
    // Keys 0..9: the pivot is the key nearest 4; 5 and 3 are both 1 away and the earlier, 5, wins. The
    // partition's swaps then decide the order of equal keys.
    auto pairs = NumberedPairs({5, 1, 9, 1, 5, 9, 0, 0, 7, 3});
    QuickSortPairs(pairs.data(), 10);
    EXPECT_EQ(Values(pairs), (std::vector<int32_t>{7, 6, 1, 3, 9, 4, 0, 8, 5, 2}));
}

TEST(PairSort, QuickSortMatchesStdSort) {
    std::mt19937 rng(1234);
    // 10 and 11 are the smallest counts above the nine that go to insertion sort.
    for (int32_t n : {10, 11, 64, 1000, 5000}) {
        for (int32_t range : {3, 1000, INT32_MAX}) {
            // Range 3 gives keys -1..2, so there are many duplicates; INT32_MAX gives
            // -1073741823..1073741824.
            std::uniform_int_distribution<int32_t> key(-range / 2, range / 2 + range % 2);
            std::vector<SortPair> pairs;
            for (int32_t i = 0; i < n; ++i)
                pairs.push_back({key(rng), i});
            SCOPED_TRACE(testing::Message() << "n " << n << " range " << range);
            ExpectSortedPermutation(pairs);
        }
    }
}

TEST(PairSort, QuickSortExtremeKeys) {
    std::mt19937 rng(99);
    std::vector<SortPair> pairs;
    for (int32_t i = 0; i < 200; ++i) {
        // A third of the keys are INT32_MIN, a third INT32_MAX and the rest are random.
        int32_t k = i % 3 == 0 ? INT32_MIN : i % 3 == 1 ? INT32_MAX : int32_t(rng());
        pairs.push_back({k, i});
    }
    ExpectSortedPermutation(pairs);

    // Large positive keys: the 32-bit midpoint wraps negative, so every pass splits off only the largest
    // keys. The result is still sorted and the recursion stays shallow.
    pairs.clear();
    for (int32_t i = 0; i < 3000; ++i)
        pairs.push_back({INT32_MAX - int32_t(rng() % 1000000u), i});
    ExpectSortedPermutation(pairs);

    pairs.clear();
    for (int32_t i = 0; i < 40; ++i)
        pairs.push_back({i % 2 ? INT32_MIN : INT32_MAX, i});
    ExpectSortedPermutation(pairs);
}

TEST(PairSort, SortPairsByFloatIsStable) {
    std::vector<test_support::FloatSortPair> pairs = {{2.5f, 0}, {-1.0f, 1}, {2.5f, 2},
                                                      {0.0f, 3}, {-1.0f, 4}, {1e30f, 5}};
    test_support::SortPairsByFloat(pairs.data(), int32_t(pairs.size()));
    // Expected order: the -1.0s (1, 4), then 0.0 (3), then the 2.5s (0, 2), then 1e30 (5), with
    // ties in input order.
    const int32_t expected[] = {1, 4, 3, 0, 2, 5};
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i].Value, expected[i]) << i;
}
