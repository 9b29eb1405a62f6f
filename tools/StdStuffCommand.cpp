// dravo-tool stdstuff: writes the standard textures of "stdstuff".
#include "tools/DravoTool.h"
#include "tools/StdStuffWriter.h"

#include <cstdio>

namespace {

constexpr const char* kUsage = "stdstuff make <folder>";

// Runs "stdstuff make <folder>": exit 2 for any other argument shape, 1 when WriteStdStuff reports
// a failed write, 0 otherwise.
int StdStuffCommand(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0] != "make") {
        std::fprintf(stderr, "usage: dravo-tool %s\n", kUsage);
        return 2;
    }
    if (!WriteStdStuff(args[1])) {
        std::fprintf(stderr, "stdstuff: cannot write into %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}

// Registers the command under the word "stdstuff", using the same usage text as the error message.
const ToolCommandRegistration kRegistration("stdstuff", kUsage, StdStuffCommand);

} // namespace
