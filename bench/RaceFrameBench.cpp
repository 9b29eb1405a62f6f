// A race frame on the demo's oval with eight computer cars, loaded as "LoadEngine" loads it on the
// headless devices: the simulation step, the race sounds and the replay step at 1/60 s (aim: under
// 0.5 ms of CPU per frame), and the whole engine frame with its drawing on the headless device (reported
// only). Items are frames.
#include "bench/DemoRace.h"
#include "engine/Direct3DDevice.h"
#include "platform/Time.h"
#include "race/frame/RaceFrame.h"
#include "race/RaceServices.h"
#include "race/audio/RaceSounds.h"
#include "race/replay/ReplayRecord.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RaceSimulationFrame(benchmark::State& state) {
    DemoRace race;
    if (!race.ok) {
        state.SkipWithError("the demo race did not load");
        return;
    }
    FrameTime = 1.0f / 60.0f;
    for (auto _ : state) {
        SimulateRaceStep();
        UpdateRaceSounds();
        RecordReplayStep();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaceSimulationFrame)->Unit(benchmark::kMicrosecond);

void BM_RunEngineFrameHeadless(benchmark::State& state) {
    DemoRace race;
    if (!race.ok) {
        state.SkipWithError("the demo race did not load");
        return;
    }
    for (auto _ : state) {
        AdvanceManualClock(16);
        BeginSceneOnce();
        RunEngineFrame();
        EndFrameAndPresent();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunEngineFrameHeadless)->Unit(benchmark::kMicrosecond);

} // namespace
