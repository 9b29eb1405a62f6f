#pragma once
// dravo-tool scenario <subcommand> ...: the scenario writer and inspectors on the game's own loader.
// The queries of "scenario query" register themselves, so other files can add theirs.
#include "tools/commands/DravoTool.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ScenarioLoad.h"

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

// Reads n finite floats from args[*pos] on and moves *pos past them.
bool ParseToolFloats(const std::vector<std::string>& args, size_t* pos, size_t n, float* out);
