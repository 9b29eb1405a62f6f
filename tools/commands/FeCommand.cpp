// dravo-tool fe demo <folder>: writes the bundled menu into the folder.
// dravo-tool fe run <project.qvx> [options]: runs the front end as the game does for a number of frames.
#include "tools/commands/DravoTool.h"
#include "tools/harness/FeDemo.h"
#include "tools/harness/FeRun.h"
#include "tools/common/ToolArgs.h"

namespace fe_command {
namespace {

int Demo(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    return WriteDemoFrontEnd(parser.Positional()[0]);
}

const ToolCommandRegistration kRegistration("fe", "writes the small demo menu and runs front ends headless");
const ToolSubcommandRegistration kDemo("fe", "demo", "<folder>", Demo);
const ToolSubcommandRegistration kRun("fe", "run", kFeRunUsage, FeRun);

} // namespace
} // namespace fe_command
