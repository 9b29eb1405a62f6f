// dravo-tool qvx print <project.qvx>: loads a front-end project as the player does (every keyword
// registered, the file tokenised once with the compound-id pass on, the project given the path as written,
// then the top level read) and writes the project back as project text.
// dravo-tool qvx dump <project.qvx>: loads it the same way and writes the text of "dump.txt".
// dravo-tool qvx draw: renders one frame of the project (tools/commands/QvxDraw.cpp).
// Exit 0 on success; 1 with nothing written when the file cannot be read, is empty or gives no tokens;
// 2 for wrong arguments.
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/ProjectDumpText.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/QvxDraw.h"
#include "tools/harness/QvxLoad.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qvx_command {
namespace {

// print: the project text written back; dump: the text of "dump.txt".
int Write(const std::vector<std::string>& args, bool print) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    auto project = std::make_unique<NVQ::CF_Project>();
    if (!LoadQvxProject(parser.Positional()[0], *project, "qvx")) return 1;
    std::string out;
    if (print) {
        std::ostringstream os;
        project->Dump(os);
        out = os.str();
    } else {
        out = NVQ::ProjectDumpText(*project);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Print(const std::vector<std::string>& args) {
    return Write(args, true);
}

int Dump(const std::vector<std::string>& args) {
    return Write(args, false);
}

const ToolCommandRegistration kRegistration("qvx", "writes a front-end project back as text or draws it");
const ToolSubcommandRegistration kPrint("qvx", "print", "<project.qvx>", Print);
const ToolSubcommandRegistration kDump("qvx", "dump", "<project.qvx>", Dump);
const ToolSubcommandRegistration kDraw("qvx", "draw", kQvxDrawUsage, QvxDraw);

} // namespace
} // namespace qvx_command
