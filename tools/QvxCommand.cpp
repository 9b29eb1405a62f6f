// dravo-tool qvx print <project.qvx>: loads a front-end project as the player does (every keyword
// registered, the file tokenised once with the compound-id pass on, the project given the path as written,
// then the top level read) and writes the project back as project text.
// dravo-tool qvx dump <project.qvx>: loads it the same way and writes the text of "dump.txt".
// dravo-tool qvx draw: renders one frame of the project (tools/QvxDraw.cpp).
// Exit 0 on success; 1 with nothing written when the file cannot be read, is empty or gives no tokens;
// 2 for wrong arguments.
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/ProjectDumpText.h"
#include "tools/DravoTool.h"
#include "tools/QvxDraw.h"
#include "tools/QvxLoad.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: dravo-tool qvx print|dump <project.qvx>\n"
                      "       dravo-tool qvx draw <project.qvx> [options]\n";

int QvxCommand(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "draw") return QvxDraw(args);
    if (args.size() != 2 || (args[0] != "print" && args[0] != "dump")) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    auto project = std::make_unique<NVQ::CF_Project>();
    if (!LoadQvxProject(args[1], *project, "qvx")) return 1;
    std::string out;
    if (args[0] == "print") {
        std::ostringstream os;
        project->Dump(os);
        out = os.str();
    } else {
        out = NVQ::ProjectDumpText(*project);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

ToolCommandRegistration
    registration("qvx", "qvx print|dump|draw <project.qvx>   write a front-end project back or draw it",
                 QvxCommand);

} // namespace
