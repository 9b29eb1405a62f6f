#pragma once
// dravo-tool fe run: the front end started as the game starts it, run for frames on the manual clock with
// scripted window messages and gamepads, and reported.
#include <string>
#include <vector>

constexpr const char* kFeRunUsage =
    "<project.qvx> [--frames <n>] [--ms <m>] [--size <W>x<H>] [--backend headless|gl] [--input <file>] "
    "[--shot <k>:<file.bmp>]... [--draws <k>:<file>]... [--cells <file>] [--state] [--log <file>] "
    "[--devices <input script>]";

// The arguments after "run"; the exit status (2 for wrong arguments).
int FeRun(const std::vector<std::string>& args);
