#pragma once
// A scenario loaded on the tool device under the tools' control: the scenario commands, the car and race
// commands, the display harness, benchmarks and fuzzing load their scenery this way.
#include "tools/common/ToolArgs.h"

#include <cstdint>
#include <string>

// The options every loading command takes: "<name> <variant>" and the race-state options.
struct ScenarioLoadOptions {
    std::string name;
    int32_t variant = 0;
    int32_t track = 1; // 1-based
    int32_t mode = 0;
    int32_t weather = 0;
    int32_t quality = 0;
    uint32_t clock = 1;
};
// Declares the load options (--track, --mode, --weather, --quality, --clock) on a command's parser.
void AddScenarioLoadOptions(ToolArgs& parser, ScenarioLoadOptions* o);
// Sets the race state from the options, opens the tool device and loads the scenario.
bool LoadScenarioForTool(const ScenarioLoadOptions& o);
// The same on the device that is already open.
bool LoadScenarioOnDevice(const ScenarioLoadOptions& o);
void UnloadScenarioForTool();
