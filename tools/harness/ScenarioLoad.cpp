/*
 * Maps command-line options onto the race globals and loads a scenario on the tool device, then
 * tears the scenario, object pool and device down again. The options have to be parsed before
 * LoadScenarioForTool or LoadScenarioOnDevice is called.
 */
#include "tools/harness/ScenarioLoad.h"

#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "platform/Time.h"
#include "race/state/RaceState.h"
#include "tools/harness/ToolDevice.h"

void AddScenarioLoadOptions(ToolArgs& parser, ScenarioLoadOptions* o) {
    parser.Int("--track", 1, 99, &o->track)
        .Int("--mode", 0, 4, &o->mode)
        .Int("--weather", 0, 3, &o->weather)
        .Int("--quality", 0, 2, &o->quality)
        .Int("--clock", 0, 0xFFFFFFFFll, &o->clock);
}

bool LoadScenarioForTool(const ScenarioLoadOptions& o) {
    return OpenToolDevice() && LoadScenarioOnDevice(o);
}

bool LoadScenarioOnDevice(const ScenarioLoadOptions& o) {
    UseManualClock(o.clock);
    RaceSetup.SceneryOption = o.variant;
    // The 1-based --track becomes the 0-based Variant, so --track 1 gives 0.
    RaceSetup.Variant = o.track - 1;
    GameMode = o.mode;
    WeatherMode = o.weather;
    ViewRangeQuality = o.quality;
    // This runs after WeatherMode and ViewRangeQuality are set, so the preset sees the new values.
    ApplyWeatherPreset();
    return LoadScenario(o.name.c_str(), RaceSetup.Variant);
}

void UnloadScenarioForTool() {
    UnloadScenario();
    // Every pool slot is freed, not only the ones in use.
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    CloseToolDevice();
}
