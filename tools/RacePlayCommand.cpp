// dravo-tool race play: a race run from the data set's cells as the game runs it, frame by frame, its
// events, engine state, views, cars and sounds printed.
#include "tools/RacePlayOptions.h"
#include "tools/RacePlaySession.h"

#include <cstdio>

int RacePlayCommand(const std::vector<std::string>& args) {
    RacePlayOptions options;
    if (!ParseRacePlayOptions(args, &options)) {
        std::fprintf(stderr, "usage: dravo-tool %s\n", kRacePlayUsage);
        return 2;
    }
    RacePlaySession session(options);
    if (int status = session.Open()) return status;
    while (session.Step()) {
    }
    session.Finish();
    return 0;
}
