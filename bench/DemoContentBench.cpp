// The demo content groups of the base folder, built in memory: time per group and the bytes each makes
// (goal: config, stdstuff, clouds, media and dirs together under 3 s and 5 MB).
#include "demo/generators/DemoContent.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_DemoGroup(benchmark::State& state) {
    const DemoGroup& group = DemoGroups()[static_cast<size_t>(state.range(0))];
    size_t bytes = 0;
    for (auto _ : state) {
        DemoGroupOutput out;
        std::string error;
        if (!group.build(&out, &error)) state.SkipWithError(error.c_str());
        bytes = 0;
        for (const DemoFile& file : out.files)
            bytes += file.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(group.name);
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_DemoGroup)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
