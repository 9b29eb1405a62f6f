// A race frame on the demo's oval with eight computer cars, loaded as "LoadEngine" loads it on the
// headless devices: the simulation step, the race sounds and the replay step at 1/60 s (aim: under
// 0.5 ms of CPU per frame), and the whole engine frame with its drawing on the headless device (reported
// only). Items are frames.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/Direct3DDevice.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/RaceFrame.h"
#include "race/RaceServices.h"
#include "race/RaceSounds.h"
#include "race/ReplayRecord.h"
#include "tools/FeDemo.h"
#include "tools/RacePlaySession.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The demo written into a temporary game folder, its data set asking for eight computer cars and laps
// enough for any run, the race loaded and past its start.
class LoadedRace {
public:
    LoadedRace() {
        fs::create_directories(folder_);
        fs::current_path(folder_);
        if (WriteDemoFrontEnd("FrontEnd") != 0) return;
        NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
        if (!ds.ClearAndLoad("FrontEnd/runtime.nds")) return;
        ds.GetCellAt(3, 1, 5).SetLong(8);
        ds.GetCellAt(3, 1, 4).SetLong(99);
        for (int32_t r = 1; r <= 8; ++r) {
            ds.GetCellAt(7, 1, r).SetLong(0);
            ds.GetCellAt(7, 2, r).SetLong(r);
        }
        if (!ds.SaveFile("race.nds")) return;
        options_.dataSet = "race.nds";
        options_.print = false;
        options_.frames = 100000;
        session_ = std::make_unique<RacePlaySession>(options_);
        if (session_->Open() != 0) return;
        while (!LoadDone && session_->Frame() < 1000 && session_->Step()) {
        }
        // Nobody at the controls: the first car drives itself too.
        for (int32_t& word : RaceSetup.CarPort)
            word = -1;
        // Past the countdown, so that the cars race.
        for (int32_t i = 0; i < 400 && LoadDone; ++i)
            session_->Step();
        ok = LoadDone && CarCount == 8;
    }
    ~LoadedRace() {
        if (session_) session_->Finish();
        session_.reset();
        fs::current_path(previous_);
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    bool ok = false;

private:
    fs::path previous_ = fs::current_path();
    fs::path folder_ = fs::temp_directory_path() / "dravo-race-frame-bench";
    RacePlayOptions options_;
    std::unique_ptr<RacePlaySession> session_;
};

void BM_RaceSimulationFrame(benchmark::State& state) {
    LoadedRace race;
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
    LoadedRace race;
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
