// dravo-tool race play: a race run from the data set's cells as the game runs it, frame by frame, its
// events, engine state, views, cars and sounds printed.
#include "tools/commands/DravoTool.h"
#include "tools/harness/RacePlayOptions.h"
#include "tools/harness/RacePlaySession.h"

namespace race_play_command {
namespace {

int RacePlay(const std::vector<std::string>& args) {
    RacePlayOptions options;
    if (int status = ParseRacePlayOptions(args, &options)) return status;
    RacePlaySession session(options);
    if (int status = session.Open()) return status;
    while (session.Step()) {
    }
    session.Finish();
    return 0;
}

const ToolSubcommandRegistration kRegistration("race", "play", kRacePlayUsage, RacePlay);

} // namespace
} // namespace race_play_command
