// dravo-tool fe demo <folder>: writes the bundled menu into the folder.
// dravo-tool fe run <project.qvx> [options]: runs the front end as the game does for a number of frames.
#include "tools/DravoTool.h"
#include "tools/FeDemo.h"
#include "tools/FeRun.h"

#include <cstdio>

namespace {

int FeCommand(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "demo") return WriteDemoFrontEnd(args[1]);
    if (!args.empty() && args[0] == "run") return FeRun({args.begin() + 1, args.end()});
    std::fprintf(stderr, "usage: dravo-tool fe demo <folder> | fe run <project.qvx> [options]\n");
    return 2;
}

ToolCommandRegistration
    registration("fe", "fe demo <folder> | fe run <project.qvx> [options]   the front end", FeCommand);

} // namespace
