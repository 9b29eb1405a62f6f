#pragma once
// The arguments of dravo-tool race play.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RacePlayOptions {
    std::string dataSet, script;
    uint32_t frames = 600;
    uint32_t ms = 16;
    uint32_t clock = 1;
    uint32_t every = 1;
    std::map<uint32_t, std::vector<std::string>> exec; // frame -> engine commands, in order
    std::map<uint32_t, int32_t> menu;                  // frame -> value for (3,1,2)
    std::map<uint32_t, std::vector<int32_t>> keys;     // frame -> virtual-key codes
    std::map<uint32_t, std::string> shots;             // frame -> BMP file
    bool results = false;
    bool replay = false; // the replay lines; after the race "ReplayAfterRace"
    bool gl = false;
    unsigned width = 640, height = 480;
    bool print = true; // false: no event, frame or closing lines (benchmarks, tests that look themselves)
};

constexpr const char* kRacePlayUsage =
    "<data set file> [--script <input script>] [--frames <n>] [--ms <m>] [--clock <ms>] "
    "[--every <k>] [--exec <frame>:<command>]... [--menu <frame>:<value>]... [--key <frame>:<vk>]... "
    "[--results] [--replay] [--backend headless|gl] [--size <W>x<H>] [--shot <frame>:<file.bmp>]";

// The arguments after "race play"; 0, or (for a missing or malformed value, an unknown option, a second data
// set, script or backend, or a shot without the gl backend) the exit status for wrong arguments after the
// usage on standard error.
int ParseRacePlayOptions(const std::vector<std::string>& args, RacePlayOptions* o);
