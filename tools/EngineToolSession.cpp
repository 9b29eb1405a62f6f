/*
 * Prepares a headless input session for engine tools. TakeScriptArgument pulls "--script <path>"
 * out of the arguments. StartInput opens the session, initializes input and replays the first few
 * script polls. ApplyNextPoll then steps through the remaining polls one at a time, and the
 * destructor shuts input down only if StartInput got that far.
 */
#include "tools/EngineToolSession.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"
#include "race/RaceServices.h"

namespace {
constexpr int32_t kStartPolls = 5;
} // namespace

EngineToolSession::~EngineToolSession() {
    if (started_) ShutdownInput();
}

// The last --script wins; a trailing --script with no path returns false and leaves the arguments
// unchanged.
bool EngineToolSession::TakeScriptArgument(std::vector<std::string>* args) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args->size(); ++i) {
        if ((*args)[i] != "--script") {
            rest.push_back((*args)[i]);
            continue;
        }
        if (i + 1 >= args->size()) return false;
        input_.scriptPath = (*args)[++i];
    }
    *args = rest;
    return true;
}

bool EngineToolSession::LoadDataSet(const std::string& path) {
    return g_Player.GetDataSet().ClearAndLoad(path);
}

int EngineToolSession::StartInput() {
    input_.backend = InputBackendKind::Headless;
    if (int status = OpenInputToolSession(&input_)) return status;
    InitInput();
    started_ = true;
    // Five polls are processed at start; once the script runs out, ApplyNextPoll applies nothing
    // and only UpdateInput runs.
    for (int32_t i = 0; i < kStartPolls; ++i) {
        ApplyNextPoll();
        UpdateInput(false);
    }
    return 0;
}

bool EngineToolSession::ApplyNextPoll() {
    if (!input_.target || nextPoll_ >= input_.script.polls.size()) return false;
    ApplyInputScriptPoll(input_.script.polls[nextPoll_++], *input_.target);
    return true;
}
