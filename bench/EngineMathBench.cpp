/*
 * Times two engine routines with Google Benchmark: a 4x4 float matrix product on fixed inputs, and
 * QuickSortPairs on 64, 1024 and 16384 random key and index pairs. Each sort iteration starts from
 * the same unsorted copy.
 */
#include "engine/EngineMath.h"
#include "engine/PairSort.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

static void BM_MatMul4x4(benchmark::State& state) {
    float a[16], b[16], out[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = float(i) * 0.5f;
        b[i] = float(16 - i) * 0.25f;
    }
    for (auto _ : state) {
        MatMul4x4(out, a, b);
        benchmark::DoNotOptimize(out);
        // ClobberMemory makes the stores to out count as seen on each pass, so the multiply cannot
        // be hoisted out of the loop or dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatMul4x4);

// Sort keys like the scenery's draw lists: distances in a bounded range.
static void BM_QuickSortPairs(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    // The fixed seed 7 gives every run and every size the same keys, so timings compare.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> key(0, 200000);
    std::vector<SortPair> source(n), work(n);
    for (int32_t i = 0; i < n; ++i)
        source[i] = {key(rng), i};
    for (auto _ : state) {
        // The sort works in place, so the input is restored untimed each pass; without this, every
        // pass after the first would sort input that is already sorted.
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        QuickSortPairs(work.data(), n);
        benchmark::DoNotOptimize(work.data());
    }
    // Items are pairs sorted, so the rate reads as pairs per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QuickSortPairs)->Arg(64)->Arg(1024)->Arg(16384);
