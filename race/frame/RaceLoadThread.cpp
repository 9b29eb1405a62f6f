// The race loading thread: the scenario, the cars, the race's set-up and rules, then the hand-over flags
// the main thread's frame reads.
#include "engine/EngineDebugPrint.h"
#include "engine/MemoryLog.h"
#include "engine/ObjectPool.h"
#include "engine/Particles.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "engine/UserMessage.h"
#include "platform/Time.h"
#include "race/car/CarFiles.h"
#include "race/pylons/Pylons.h"
#include "race/rules/RaceControl.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

std::atomic<RaceLoadStepHook> g_StepHook{nullptr};
std::atomic<void*> g_StepHookUser{nullptr};

// The test hook's say at a step: true goes on.
bool StepPasses(const char* step, int32_t index) {
    const RaceLoadStepHook hook = g_StepHook.load(std::memory_order_acquire);
    return !hook || hook(step, index, g_StepHookUser.load(std::memory_order_acquire));
}

} // namespace

void SetRaceLoadStepHook(RaceLoadStepHook hook, void* user) {
    g_StepHookUser.store(user, std::memory_order_release);
    g_StepHook.store(hook, std::memory_order_release);
}

bool LoadRaceScenario(const RaceSetupRecord& setup) {
    PlayerCar = std::clamp(setup.PlayerEntry, 0, kMaxCars - 1);
    WeatherMode = setup.WeatherMode;
    ApplyWeatherPreset();
    GameMode = setup.RaceMode;
    SetupViews(setup);
    if (!LoadScenario(setup.TrackName, setup.Variant)) {
        UnloadScenario();
        return false;
    }
    ClearParticlesAndSkids();
    ResetPylons();
    ArrowObject = LoadObject("stdstuff\\Pfeil1.mox", "stdstuff", false);
    IdealLineMarkerObject = LoadObject("stdstuff\\idealobp.mox", "stdstuff", false);
    return true;
}

bool LoadRaceCars(const RaceSetupRecord& setup) {
    CarCount = std::clamp(setup.NumCars, 1, kMaxCars);
    PlayerCar = std::min(PlayerCar, CarCount - 1);
    for (int32_t i = 0; i < CarCount; ++i) {
        CarRecord& car = Cars[i];
        if (!InitCar(car, i, &setup.Entries[i])) return false;
        // A car without its body would race invisible: the load fails, and the menus say so.
        if (car.BodyObject < 0) {
            const std::string body = CarBodyPath(car);
            EngineDebugPrint("Car %i: body \"%s\" missing or damaged !\n", int(i), body.c_str());
            if (body.empty())
                ReportToUser("the race cannot load: car %i's type names no car folder (model \"%.14s\")",
                             int(i), car.TypeData.ModelName);
            else
                ReportFileFault(body, FileFaultReason(body, "is damaged") +
                                          ": the race cannot load without car " + std::to_string(i) +
                                          "'s body");
            return false;
        }
        if (i == PlayerCar || setup.SplitScreen) {
            EngineDebugPrint("Loading Cockpit...\n");
            LoadCockpit(car);
        }
        LogMemoryUsage();
        if (!StepPasses("car", i)) return false;
    }
    return true;
}

int32_t RaceLoadThread(const RaceSetupRecord* record) {
    const RaceSetupRecord& setup = *record;
    const uint32_t start = timeGetTime();
    LoadFailed = 0;
    QuitSent = 0;
    EngineState = 0;

    const bool loaded = LoadRaceScenario(setup) && StepPasses("scenario", -1) && LoadRaceCars(setup);
    if (!loaded) {
        // What was made stays for the tear-down the next frame runs.
        LoadFailed = 1;
        ReleaseLoadingByte();
        return 0;
    }
    SetupRace(setup);
    PrepareRace();

    // The race is marked loaded before the loading byte is given back, so whoever sees the byte clear also
    // sees the outcome: a frame meanwhile sees the byte still set and waits, as it would for neither.
    LoadDone = 1;
    ReleaseLoadingByte();
    EngineDebugPrint("ScenarioLoadingTime: %.2f sec\n", double(timeGetTime() - start) * 0.001);
    return 0;
}
