#pragma once
// dravo-tool scenario <subcommand> ...: the scenario writer and inspectors on the game's own loader.
// The queries of "scenario query" register themselves, so other files can add theirs.
#include "tools/commands/DravoTool.h"
#include "tools/common/ToolArgs.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A query's parser: reads its arguments from args[*pos] on (moving *pos past them) and gives the action
// that prints its output line(s) once the scenario is loaded; false for wrong arguments.
using ScenarioQueryParser = bool (*)(const std::vector<std::string>& args, size_t* pos,
                                     std::function<void()>* run);
struct ScenarioQueryRegistration {
    ScenarioQueryRegistration(const char* word, ScenarioQueryParser parser);
};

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

// Reads n finite floats from args[*pos] on and moves *pos past them.
bool ParseToolFloats(const std::vector<std::string>& args, size_t* pos, size_t n, float* out);
