// dravo-tool script run <project.qvx> [--dataset <file>] [--frames <n>] [--ms <m>] [--call <script>]...
//                       [--cells <file>] [--log <file>]
// Loads a front-end project as "qvx print" does, links it with a scheduler, opens its StartDialog and runs
// frames of the scheduler on the manual clock. Writes the frame count, the exit state, the open dialogs,
// the port focus names, the global variables, every message taken out of the scheduler and every engine
// command, then "--" and the project's write-back. Exit 0; 1 when the project cannot be loaded; 2 for wrong
// arguments.
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/DebugHostSink.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "race/RaceServices.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/QvxLoad.h"
#include "tools/harness/ScriptRunText.h"
#include "tools/harness/ToolRaceLoad.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace script_command {
namespace {

struct Options {
    std::string project, dataset, cells, log;
    uint32_t frames = 1, ms = 16;
    std::vector<std::string> calls;
};

bool ParseCount(const std::string& text, uint32_t* out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// 0, or the exit status for wrong arguments.
int ParseArgs(const std::vector<std::string>& args, Options* o) {
    ToolArgs parser;
    parser.Text("--dataset", &o->dataset)
        .Text("--cells", &o->cells)
        .Text("--log", &o->log)
        .Texts("--call", &o->calls)
        .Value("--frames", [o](const std::string& v) { return ParseCount(v, &o->frames); })
        .Value("--ms", [o](const std::string& v) { return ParseCount(v, &o->ms); });
    if (int status = parser.ParseCommand(args, 1)) return status;
    o->project = parser.Positional()[0];
    return 0;
}

std::string Escaped(const std::string& text) {
    return EscapedRunText(text);
}

struct Run {
    uint32_t frame = 0;
    std::string lines; // message and engine lines in order
    std::string log;
};

void OnEngineCommand(const char* command, void* user) {
    auto* run = static_cast<Run*>(user);
    run->lines += "engine " + std::to_string(run->frame) + " " + Escaped(command) + "\n";
}

void TakeMessages(NVQ::CF_Processor& processor, Run& run) {
    for (const NVQ::QueuedMessage& m : processor.GetMessages())
        run.lines += "message " + std::to_string(run.frame) + " " + std::to_string(m.primary.device) + "," +
                     std::to_string(m.primary.code) + "," + std::to_string(m.primary.state) + " " +
                     std::to_string(m.port) + "\n";
    processor.GetMessages().clear();
}

int RunScripts(const std::vector<std::string>& args) {
    Options options;
    if (int status = ParseArgs(args, &options)) return status;
    auto project = std::make_unique<NVQ::CF_Project>();
    if (!LoadQvxProject(options.project, *project, "script")) return 1;
    auto processor = std::make_unique<NVQ::CF_Processor>();

    Run run;
    UseManualClock(0);
    SetEngineCommandObserver(&OnEngineCommand, &run);
    SetDebugHostSink("#32770", "DebugHost", [&run](const DebugHostMessage& m) { run.log += m.data + "\n"; });

    NVQ::CF_NDDataSet& dataSet = project->GetDataSet();
    if (!options.dataset.empty() && !dataSet.ClearAndLoad(options.dataset)) {
        WriteMessage(stderr, "script: cannot load %s: %s\n", options.dataset.c_str(),
                     DataSetFaultReason(options.dataset).c_str());
        return 1;
    }
    dataSet.SetStandardAddress(project->GetStdTable());
    project->SetParent(processor.get());
    processor->SetParent(project.get());
    processor->InitializeIndex();
    processor->InitializeEvents();
    {
        DataSetLock::Guard hold(dataSet.GetLock());
        processor->RunObjectScript(project->GetStartDialog(), false);
        for (const std::string& call : options.calls) {
            auto* process = new NVQ::CF_Process();
            process->SetParent(processor.get());
            process->SetCaller("");
            process->FindScript(call);
            processor->LaunchProcess(project.get(), process);
        }
    }
    TakeMessages(*processor, run);

    uint32_t framesRun = 0;
    bool stopped = false;
    while (framesRun < options.frames && !stopped) {
        run.frame = ++framesRun;
        AdvanceManualClock(options.ms);
        stopped = !processor->Update(options.ms);
        TakeMessages(*processor, run);
    }
    SetEngineCommandObserver(nullptr, nullptr);
    ClearDebugHostSink();
    UseRealClock();
    // A script may have started a race load ("LoadEngine"): its thread must end before the program does.
    UnloadRaceStillRunning();

    std::string out = std::string("frames ").append(std::to_string(framesRun));
    out += std::string("\nexit ") + (stopped ? "1" : "0") + "\ndialogs";
    for (const std::string& name : project->GetOpenDialogs())
        out.append(" ").append(Escaped(name));
    out += "\n";
    for (size_t port = 0; port < processor->GetPorts().size(); ++port)
        out.append("focus ")
            .append(std::to_string(port))
            .append(" ")
            .append(Escaped(processor->GetPorts()[port].focus) + "\n");
    for (const auto& [name, object] : processor->GetScope().variables) {
        auto* variable = dynamic_cast<NVQ::CF_Identifier*>(object);
        out.append("global ")
            .append(Escaped(name))
            .append(" ")
            .append(Escaped(variable ? variable->value : std::string()) + "\n");
    }
    out += run.lines + "--\n";
    std::ostringstream os;
    project->Dump(os);
    out += os.str();

    if (!options.cells.empty()) dataSet.SaveText(options.cells);
    if (!options.log.empty()) {
        if (std::FILE* f = std::fopen(options.log.c_str(), "wb")) {
            std::fwrite(run.log.data(), 1, run.log.size(), f);
            std::fclose(f);
        }
    }
    // The processes refer to the project's scripts: the scheduler goes first.
    processor.reset();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const ToolCommandRegistration kRegistration("script",
                                            "runs a front-end project's scripts on the manual clock");
const ToolSubcommandRegistration kRun("script", "run",
                                      "<project.qvx> [--dataset <file>] [--frames <n>] [--ms <m>] "
                                      "[--call <script>]... [--cells <file>] [--log <file>]",
                                      RunScripts);

} // namespace
} // namespace script_command
