#pragma once
// Times our code and a reference doing the same work in turns within one run, on this thread's CPU clock,
// and reports both per iteration and their ratio (ours / reference: below 1 means ours is cheaper).
#include <benchmark/benchmark.h>

#include <ctime>

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Ours, class Reference>
void CompareSideBySide(benchmark::State& state, Ours&& ours, Reference&& reference) {
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        ours();
        const double t1 = ThreadCpuSeconds();
        reference();
        const double t2 = ThreadCpuSeconds();
        oursSeconds += t1 - t0;
        referenceSeconds += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["reference_ms"] = referenceSeconds / n * 1e3;
    state.counters["ratio"] = referenceSeconds > 0 ? oursSeconds / referenceSeconds : 0.0;
}
