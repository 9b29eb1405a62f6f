/*
 * Loads the player's data set and brings the game's input up on the headless backend, feeding the
 * input script's polls in order through a cursor into its poll list.
 */
#include "tools/harness/EngineToolSession.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"
#include "race/input/Input.h"

EngineToolSession::~EngineToolSession() {
    // Input is shut down only when StartInput got past opening the session, so a start that failed
    // early leaves nothing to undo.
    if (started_) ShutdownInput();
}

void EngineToolSession::AddScriptOption(ToolArgs& parser) {
    parser.Text("--script", &input_.scriptPath);
}

bool EngineToolSession::LoadDataSet(const std::string& path) {
    return g_Player.GetDataSet().ClearAndLoad(path);
}

int EngineToolSession::StartInput() {
    input_.backend = InputBackendKind::Headless;
    if (int status = OpenInputToolSession(&input_)) return status;
    InitInput();
    started_ = true;
    for (int32_t i = 0; i < kInputStartPolls; ++i) {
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
