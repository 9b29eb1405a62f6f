// dravo-tool stdstuff make <folder>: writes the standard textures of "stdstuff".
#include "tools/commands/DravoTool.h"
#include "platform/PrintableText.h"
#include "tools/formats/StdStuffWriter.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>

namespace std_stuff_command {
namespace {

// Returns the status ParseCommand gives for wrong arguments, 1 after naming the folder on standard
// error when WriteStdStuff fails, and 0 otherwise; the folder is the first positional word, passed
// on as typed.
int Make(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& folder = parser.Positional()[0];
    if (!WriteStdStuff(folder)) {
        WriteMessage(stderr, "stdstuff: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

// The command word and the "make" subcommand both register under "stdstuff", which is how
// "dravo-tool stdstuff make <folder>" reaches Make.
const ToolCommandRegistration kRegistration("stdstuff", "writes the standard textures, fonts and models");
const ToolSubcommandRegistration kMake("stdstuff", "make", "<folder>", Make);

} // namespace
} // namespace std_stuff_command
