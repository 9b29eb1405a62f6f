// One race view of a generated 32 x 32-cell scenario: DrawScenery on the recording backend (time per view,
// chunks and state changes per view) and frames per second of the same view at 800 x 600 through OpenGL.
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryFrame.h"
#include "platform/Time.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/state/RaceState.h"
#include "tools/harness/ScenarioLoad.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/SceneryRender.h"
#include "tools/formats/StdStuffWriter.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The scenario in a temporary game folder, loaded on a device of the backend; undone by the destructor.
class SceneryScene {
public:
    // Each step depends on the one before, and any failure returns with ok_ still false; the
    // destructor undoes the setup in every case.
    SceneryScene(unsigned width, unsigned height, bool openGl) : previous_(fs::current_path()) {
        folder_ = fs::temp_directory_path() / "dravo-scenery-bench";
        fs::create_directories(folder_);
        fs::current_path(folder_);
        ScenarioOptions o;
        o.name = "Alpen";
        o.cells = 32;
        o.clouds = true;
        if (!WriteScenario(".", MakeScenarioContent(o)) || !WriteStdStuff("stdstuff")) return;
        if (!OpenSceneryDevice(width, height, openGl)) return;
        ScenarioLoadOptions load;
        load.name = "Alpen";
        load.variant = 1;
        if (!LoadScenarioOnDevice(load)) return;
        float eye[3], forward[3];
        StartPose(eye, forward);
        SetupSceneryView(view_, width, height, eye, forward, false);
        // One untimed frame is drawn so that preloading does not fall inside the measured views.
        DrawSceneryFrame(); // preloads
        EndFrameAndPresent();
        ok_ = true;
    }
    ~SceneryScene() {
        UnloadScenario();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        CloseSceneryDevice();
        UseRealClock();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    bool ok() const { return ok_; }

private:
    fs::path previous_, folder_;
    RenderView view_;
    bool ok_ = false;
};

void BM_DrawSceneryRecording(benchmark::State& state) {
    SceneryScene scene(640, 480, false);
    if (!scene.ok()) {
        state.SkipWithError("no scenario");
        return;
    }
    // Copy keeping is switched off only when the device is headless.
    if (HeadlessDevice* headless = AsHeadlessDevice(g_Device)) headless->SetKeepsCopies(false);
    int64_t views = 0, chunks = 0, changes = 0;
    for (auto _ : state) {
        BeginSceneOnce();
        // The statistics are cleared before each view, so the counts added below belong to that
        // view alone.
        FrameStats = FrameStatistics{};
        DrawScenery(1);
        EndFrameAndPresent();
        chunks += FrameStats.DrawCalls;
        changes += FrameStats.StateChanges;
        ++views;
    }
    // The totals are averaged per view, with 0 reported when no view was drawn.
    state.counters["chunks/view"] = views ? double(chunks) / double(views) : 0.0;
    state.counters["stateChanges/view"] = views ? double(changes) / double(views) : 0.0;
}
BENCHMARK(BM_DrawSceneryRecording)->Unit(benchmark::kMicrosecond);

void BM_SceneryFramesOpenGl(benchmark::State& state) {
    SceneryScene scene(800, 600, true);
    if (!scene.ok()) {
        state.SkipWithError("no OpenGL device or scenario");
        return;
    }
    for (auto _ : state) {
        BeginSceneOnce();
        DrawScenery(1);
        EndFrameAndPresent();
    }
    // kIsRate divides the iteration count by the elapsed time, which UseRealTime makes wall-clock
    // time.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneryFramesOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
