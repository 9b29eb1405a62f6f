// Eight cars driving on a flat generated scenario: one race frame of physics at 1/60 s (one sub-step per
// car) and at 1/30 s (two). Items are car sub-steps.
#include "bench/BenchCar.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/state/Options.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/ToolDevice.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// Builds a flat 32-cell generated scenario in a temporary folder and makes that folder current.
// The destructor unloads the scenario, frees the pool and restores the previous folder, so it has
// to be destroyed before the device closes.
struct FlatScenario {
    std::filesystem::path previous = std::filesystem::current_path();
    FlatScenario() {
        const auto folder = std::filesystem::temp_directory_path() / "dravo-car-physics-bench";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        ScenarioOptions o;
        o.name = "Flat";
        o.cells = 32;
        o.plane = true;
        WriteScenario(".", MakeScenarioContent(o));
        RaceSetup.SceneryOption = 1;
    }
    ~FlatScenario() {
        UnloadScenario();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        std::filesystem::current_path(previous);
    }
};

// The bench car on its start line.
void MakePhysicsCar(CarRecord& car, int32_t index) {
    MakeBenchCar(car, index);
    car.CentreOfMass[2] = 1.3f;
    const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Cars stand 600 units apart across x, from -2400 for car 0 to 1800 for car 7, all at z -8000.
    PlaceCar(car, index, float(index - 4) * 600.0f, 0.0f, -8000.0f, frame, 0);
}

void BM_CarPhysicsFrame8Cars(benchmark::State& state) {
    if (!OpenToolDevice()) {
        state.SkipWithError("no device");
        return;
    }
    {
        FlatScenario scenario;
        if (!LoadScenario("Flat", 0)) state.SkipWithError("load failed");
        const float frame = 1.0f / float(state.range(0));
        // At 60 frames per second, 1/60*30 truncates to 0, giving one sub-step; at 30, the product
        // is 1, giving two sub-steps of 1/60 s each.
        const int32_t steps = int32_t(frame * 30.0f) + 1;
        AutoGearOption = 1;
        for (int32_t i = 0; i < 8; ++i)
            MakePhysicsCar(Cars[i], i);
        CarCount = 8;
        int32_t frames = 0;
        for (auto _ : state) {
            // Start again before the cars run off the grid.
            if (++frames > 600) {
                state.PauseTiming();
                for (int32_t i = 0; i < 8; ++i)
                    MakePhysicsCar(Cars[i], i);
                frames = 0;
                state.ResumeTiming();
            }
            for (int32_t i = 0; i < 8; ++i) {
                Cars[i].Throttle = 0.8f;
                Cars[i].Brake = 0.0f;
                Cars[i].SteerControl = 0.1f;
                for (int32_t k = 0; k < steps; ++k)
                    CarPhysicsStep(Cars[i], frame / float(steps));
            }
        }
        // Items are car sub-steps: eight cars times the sub-steps per frame, for each iteration.
        state.SetItemsProcessed(int64_t(state.iterations()) * 8 * steps);
        CarCount = 0;
    }
    // The inner block has already destroyed the scenario at this point, so it is unloaded before
    // the device it used is closed.
    CloseToolDevice();
}
// The argument is the frame rate that sets the frame length.
BENCHMARK(BM_CarPhysicsFrame8Cars)->Arg(60)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
