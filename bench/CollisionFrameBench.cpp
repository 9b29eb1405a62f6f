// One race frame of 1/60 s for eight cars packed side by side beside a wall, touching each other, with 64
// pylons moving around them: the physics step with its scenery and car contacts, then the particles and
// the pylon pass. Items are frames.
#include "bench/BenchCar.h"
#include "engine/ObjectPool.h"
#include "engine/Particles.h"
#include "engine/scenery/Scenario.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CollisionHull.h"
#include "race/state/Options.h"
#include "race/pylons/Pylons.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "tools/formats/CobWriter.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/ToolDevice.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

constexpr float kWallX = 200.0f;

struct WalledScenario {
    std::filesystem::path previous = std::filesystem::current_path();
    WalledScenario() {
        const auto folder = std::filesystem::temp_directory_path() / "dravo-collision-frame-bench";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        ScenarioOptions o;
        o.name = "Walled";
        o.cells = 16;
        o.plane = true;
        o.walls.push_back(kWallX);
        ScenarioPlacement cone;
        cone.name = "Pylon";
        cone.x = -3000.0f;
        cone.z = -3000.0f;
        o.placements.push_back(cone);
        WriteScenario(".", MakeScenarioContent(o));
        RaceSetup.SceneryOption = 1;
    }
    ~WalledScenario() {
        UnloadScenario();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        std::filesystem::current_path(previous);
    }
};

// The bench car with a box hull, 18 units wide and 40 long.
void MakeCollisionCar(CarRecord& car, int32_t index, CollisionHullData* hull) {
    MakeBenchCar(car, index);
    car.CollisionHull = hull;
    // Side by side, 17 units apart so that neighbours overlap, the outermost one against the wall.
    const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    PlaceCar(car, index, kWallX - 10.0f - float(index) * 17.0f, 0.0f, 0.0f, frame, 0);
    car.Velocity[0] = 2.0f; // pressing towards the wall
    car.Velocity[2] = 5.0f;
}

// The cone's object type of the scenario.
int32_t ConeType() {
    for (size_t i = 0; i < ObjectTypes.size(); ++i)
        if (ObjectTypes[i].kickClass == 0 && ObjectTypes[i].slot >= 0) return int32_t(i);
    return -1;
}

// Every pylon thrown up into the air around the pack, spinning.
bool ThrowPylons(int32_t coneType) {
    ResetPylons();
    for (int32_t k = 0; k < kMaxPylons; ++k) {
        Pylon* p = KickObject(coneType);
        if (!p) return false;
        p->objectIndex = -1;
        p->position[0] = kWallX - 160.0f + float(k % 8) * 20.0f;
        p->position[1] = 5.0f + float(k / 8) * 4.0f;
        p->position[2] = 60.0f + float(k / 8) * 15.0f;
        std::copy(p->position, p->position + 3, p->previousPosition);
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, p->rotation);
        p->velocity[0] = float(k % 5) - 2.0f;
        p->velocity[1] = 3.0f;
        p->velocity[2] = -4.0f;
        p->angularVelocity[0] = float(k % 3);
        p->angularVelocity[2] = 1.0f;
    }
    return true;
}

void BM_CollisionFrame8CarsPack64Pylons(benchmark::State& state) {
    if (!OpenToolDevice()) {
        state.SkipWithError("no device");
        return;
    }
    {
        WalledScenario scenario;
        const std::string cob = BuildCob(BoxHull(-9, 9, 0, 12, -20, 20));
        CollisionHullData* hull =
            ParseCollisionHull(reinterpret_cast<const uint8_t*>(cob.data()), cob.size());
        const int32_t coneType = LoadScenario("Walled", 0) ? ConeType() : -1;
        if (!hull || coneType < 0) {
            state.SkipWithError("fixture failed");
        } else {
            const float frame = 1.0f / 60.0f;
            AutoGearOption = 1;
            DamageOption = 1;
            auto start = [&] {
                for (int32_t i = 0; i < 8; ++i)
                    MakeCollisionCar(Cars[i], i, hull);
                CarCount = 8;
                ClearParticlesAndSkids();
                return ThrowPylons(coneType);
            };
            bool ok = start();
            int32_t frames = 0;
            for (auto _ : state) {
                if (++frames > 120) { // start again before the pack drives off
                    state.PauseTiming();
                    ok = start() && ok;
                    frames = 0;
                    state.ResumeTiming();
                }
                for (int32_t i = 0; i < 8; ++i) {
                    Cars[i].Throttle = 0.6f;
                    Cars[i].Brake = 0.0f;
                    Cars[i].SteerControl = 0.2f;
                    CarPhysicsStep(Cars[i], frame);
                }
                UpdateParticles();
                UpdateCollisions(frame);
                benchmark::DoNotOptimize(PylonsMoving);
            }
            if (!ok) state.SkipWithError("pylons could not be kicked");
            state.SetItemsProcessed(int64_t(state.iterations()));
            for (CarRecord& car : Cars)
                car.CollisionHull = nullptr;
            CarCount = 0;
            ResetPylons();
        }
        FreeCollisionHull(hull);
    }
    CloseToolDevice();
}
BENCHMARK(BM_CollisionFrame8CarsPack64Pylons)->Unit(benchmark::kMicrosecond);

} // namespace
