// Loading a generated 32 x 32-cell scenario, and placing 8 moving points on its track every frame.
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/state/RaceState.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/ToolDevice.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>

namespace {

// The working folder with a generated scenario; restored on destruction.
struct BenchScenario {
    // Captured in the member initializer, before the constructor body changes the working folder.
    std::filesystem::path previous = std::filesystem::current_path();
    BenchScenario() {
        // The folder keeps a fixed name and is left on disk; the destructor only restores the
        // working folder.
        const auto folder = std::filesystem::temp_directory_path() / "dravo-scenario-bench";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        ScenarioOptions o;
        o.name = "Bench";
        o.cells = 32;
        WriteScenario(".", MakeScenarioContent(o));
        RaceSetup.SceneryOption = 1;
    }
    ~BenchScenario() {
        UnloadScenario();
        // Every pool slot is freed so later benchmarks start with an empty pool.
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        std::filesystem::current_path(previous);
    }
};

void BM_LoadScenario32(benchmark::State& state) {
    if (!OpenToolDevice()) {
        state.SkipWithError("no device");
        return;
    }
    {
        BenchScenario scenario;
        for (auto _ : state) {
            // Each iteration loads and then unloads, so the time measured covers both.
            if (!LoadScenario("Bench", 0)) state.SkipWithError("load failed");
            UnloadScenario();
        }
    }
    CloseToolDevice();
}
BENCHMARK(BM_LoadScenario32)->Unit(benchmark::kMillisecond);

void BM_FindTrackSegment8Cars(benchmark::State& state) {
    if (!OpenToolDevice()) {
        state.SkipWithError("no device");
        return;
    }
    {
        BenchScenario scenario;
        if (!LoadScenario("Bench", 0)) state.SkipWithError("load failed");
        TrackPosition cars[8];
        float t = 0.0f;
        for (auto _ : state) {
            t += 0.01f;
            for (int car = 0; car < 8; ++car) {
                // For t = 0.01 and car 3 the index is int(0.1 + 15) = 15, taken modulo the segment
                // count; the cars are 5 segments apart and move about one segment every 10
                // iterations.
                const int32_t i = int32_t(t * 10.0f + float(car) * 5.0f) % TrackSegmentCount;
                const TrackSegment& s = TrackSegments[size_t(i)];
                // The x offset by car index keeps each point just off its segment's stored
                // position.
                FindTrackSegment(cars[car], s.position[0] + float(car), s.position[1], s.position[2]);
            }
            benchmark::DoNotOptimize(cars);
        }
    }
    CloseToolDevice();
}
BENCHMARK(BM_FindTrackSegment8Cars);

} // namespace
