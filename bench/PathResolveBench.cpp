/*
 * Times resolving one game path written with backslashes that steps back out of a folder through
 * "..".
 */
#include "platform/PathResolve.h"

#include <benchmark/benchmark.h>

static void BM_ResolveGamePath(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolveGamePath("Tools\\..\\CMakeCache.txt"));
}
BENCHMARK(BM_ResolveGamePath);
