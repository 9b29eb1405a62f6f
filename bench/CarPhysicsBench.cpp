// Eight cars driving on a flat generated scenario: one race frame of physics at 1/60 s (one sub-step per
// car) and at 1/30 s (two). Items are car sub-steps.
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "race/CarFiles.h"
#include "race/CarPhysics.h"
#include "race/GameOptions.h"
#include "race/RaceServices.h"
#include "tools/ScenarioWriter.h"
#include "tools/ToolDevice.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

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

// A 1200 kg rear-drive car with five gears.
void MakeCar(CarRecord& car, int32_t index) {
    car = CarRecord{};
    car.Type = &car.TypeData;
    car.Index = index;
    const float mounts[6] = {7.0f, 3.0f, 13.0f, 7.0f, 3.0f, -13.0f};
    std::copy(mounts, mounts + 6, car.WheelMounts);
    car.FrontTyreRadius = car.RearTyreRadius = 3.0f;
    car.FrontWeightShare = 0.55f;
    car.CentreOfMass[1] = 4.0f;
    car.CentreOfMass[2] = 1.3f;
    car.Mass = 1200.0f;
    car.Inertia = 2000.0f;
    car.Drag = 0.7f;
    car.SpringMin = -1.5f;
    car.SpringMax = 1.5f;
    car.SpringRate = 3000.0f;
    car.DamperRate = 200.0f;
    car.AntiRoll = 1000.0f;
    car.GripFactor = 1.0f;
    car.RearGripFactor = 1.2f;
    car.FrontSlip = car.RearSlip = 0.15f;
    car.FrontSlipReduction = car.RearSlipReduction = 20.0f;
    car.SelfAlign = 1.0f;
    car.BodyRadius = 25.0f;
    car.GearCount = 5;
    const float ratios[7] = {-11.2f, 0.0f, 11.55f, 7.35f, 5.25f, 4.0f, 3.15f};
    std::copy(ratios, ratios + 7, car.OverallRatios);
    car.RpmStep = 350.0f;
    for (int i = 0; i < 21; ++i)
        car.Torque[i] = 60.0f + 150.0f * float(i) / 20.0f;
    car.RevLimit = 7350.0f;
    car.TorqueMax2 = 420.0f;
    car.TorqueDrop = 0.105f;
    car.EngineFriction = 0.126f;
    const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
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
        const int32_t steps = int32_t(frame * 30.0f) + 1;
        AutoGearOption = 1;
        for (int32_t i = 0; i < 8; ++i)
            MakeCar(Cars[i], i);
        CarCount = 8;
        int32_t frames = 0;
        for (auto _ : state) {
            // Start again before the cars run off the grid.
            if (++frames > 600) {
                state.PauseTiming();
                for (int32_t i = 0; i < 8; ++i)
                    MakeCar(Cars[i], i);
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
        state.SetItemsProcessed(int64_t(state.iterations()) * 8 * steps);
        CarCount = 0;
    }
    CloseToolDevice();
}
BENCHMARK(BM_CarPhysicsFrame8Cars)->Arg(60)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
