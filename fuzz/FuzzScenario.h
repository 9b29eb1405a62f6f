#pragma once
// The scenario the Scenario target loads and its seeds are made from: a small generated variant whose
// level files an input replaces one at a time.
#include "tools/formats/ScenarioWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

inline constexpr const char* kScenarioName = "Fuzz";

// The level files an input may replace (host paths below the root), in the order of the input's first byte.
inline const std::vector<std::string>& ScenarioFuzzFiles() {
    static const std::vector<std::string> files = {
        "Scenarios/Fuzz/V1/Fuzz.lvl",           "Scenarios/Fuzz/V1/Fuzz.vtx",
        "Scenarios/Fuzz/V1/Fuzz.idx",           "Scenarios/Fuzz/V1/Fuzz.qad",
        "Scenarios/Fuzz/V1/Fuzz.sni",           "Scenarios/Fuzz/V1/Tracks/Fuzz_01.tob",
        "Scenarios/Fuzz/V1/Tracks/Fuzz_01.wtr", "Scenarios/Fuzz/V1/Tracks/Fuzz_01.trk",
        "Scenarios/Fuzz/V1/Extra/ShdwMap.smp"};
    return files;
}

// Writes the variant under root; the bytes of each replaceable file as written ("" for one the writer did
// not make). Empty when the writer fails.
inline std::vector<std::string> WriteFuzzScenario(const std::string& root) {
    ScenarioOptions options;
    options.name = kScenarioName;
    options.cells = 4;
    options.walls = {60.0f};
    options.placements = {{"Pylon", 20.0f, 30.0f, true, 0.5f}, {"Haus", -40.0f, 10.0f, false, 0.0f}};
    if (!WriteScenario(root, MakeScenarioContent(options))) return {};
    std::vector<std::string> bytes;
    for (const std::string& file : ScenarioFuzzFiles()) {
        std::ifstream in(std::filesystem::path(root) / file, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        bytes.push_back(text.str());
    }
    return bytes;
}

} // namespace fuzz
