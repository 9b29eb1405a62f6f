// dravo-tool engine exec <in data set> <out data set> [--script <input script>] [--user <name>|-]
// [--computer <name>|-] <command>...: runs engine commands through ExecEngine against a data set, saves it
// and prints the engine's state.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/LastError.h"
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "platform/SystemInfo.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/commands/EngineCommands.h"
#include "race/commands/PlayerNames.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "race/RaceServices.h"
#include "race/input/Rumble.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/FileFault.h"
#include "tools/harness/EngineToolSession.h"
#include "tools/common/ToolArgs.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace engine_command {
namespace {

// "-" makes the name call fail.
std::optional<std::string> NameArgument(const std::string& text) {
    if (text == "-") return std::nullopt;
    return text;
}

void PrintState() {
    std::printf(
        "state allowed %d engine %d fakepc %d %d %d replaycounter %d replaymode %d defaultport %d rumble",
        LoadEngineAllowed ? 1 : 0, int32_t(EngineState), g_FakeSplitScreen ? 1 : 0, g_FakePorts[0],
        g_FakePorts[1], SavedReplayCounter, ReplayMode ? 1 : 0, g_DefaultPort);
    for (uint32_t end : RumbleEnd)
        std::printf(" %d", end ? 1 : 0);
    std::printf("\n");
}

int Exec(const std::vector<std::string>& args) {
    EngineToolSession session;
    bool userGiven = false, computerGiven = false;
    std::optional<std::string> user, computer;
    ToolArgs parser;
    session.AddScriptOption(parser);
    parser
        .Value("--user",
               [&](const std::string& v) {
                   user = NameArgument(v);
                   return userGiven = true;
               })
        .Value("--computer", [&](const std::string& v) {
            computer = NameArgument(v);
            return computerGiven = true;
        });
    if (int status = parser.ParseCommand(args, 3, SIZE_MAX)) return status;
    const std::vector<std::string>& positional = parser.Positional();
    if (!session.LoadDataSet(positional[0])) {
        WriteMessage(stderr, "engine exec: cannot load %s: %s\n", positional[0].c_str(),
                     DataSetFaultReason(positional[0]).c_str());
        return 1;
    }
    if (int status = session.StartInput()) return status;
    if (userGiven) SetTestUserName(user);
    if (computerGiven) SetTestComputerName(computer);
    MakePlayerNames();
    // An interactive "ConfigPort" polls until the user acts: each of its polls takes the script's next one,
    // and a script that has run out ends it.
    SetBindingPollHook(
        [](void* user) {
            if (!static_cast<EngineToolSession*>(user)->ApplyNextPoll()) g_QuitRequested = 1;
        },
        &session);
    for (size_t i = 2; i < positional.size(); ++i) {
        ExecEngine(positional[i].c_str());
        // A command that started a loading thread is waited for, and the thread joined.
        WaitWhileLoading();
        CloseLoaderThread();
    }
    SetBindingPollHook(nullptr, nullptr);
    SetLastError(ERROR_SUCCESS);
    if (!g_Player.GetDataSet().SaveFile(positional[1])) {
        const DWORD error = GetLastError();
        WriteMessage(stderr, "engine exec: cannot write %s: %s\n", positional[1].c_str(),
                     error == ERROR_SUCCESS ? "the data set's tables cannot be written out"
                                            : LastErrorReason(error).c_str());
        return 1;
    }
    PrintState();
    return 0;
}

const ToolCommandRegistration g_engine("engine", "runs engine commands against a data set");
const ToolSubcommandRegistration
    g_exec("engine", "exec",
           "<in data set> <out data set> [--script <input script>] [--user <name>|-] "
           "[--computer <name>|-] <command>...",
           Exec);

} // namespace
} // namespace engine_command
