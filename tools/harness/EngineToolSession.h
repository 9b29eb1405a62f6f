#pragma once
// What dravo-tool race and engine share: the player's data set loaded from a file, and the game's input
// started on the headless backend over an input script's devices (or none), polled five times so that the
// ports are assigned.
#include "tools/harness/InputToolSession.h"
#include "tools/common/ToolArgs.h"

#include <string>
#include <vector>

class EngineToolSession {
public:
    ~EngineToolSession();
    // Declares "--script <file>" (the input script) on a command's parser.
    void AddScriptOption(ToolArgs& parser);
    // ClearAndLoad of the data set; false when it cannot be read.
    bool LoadDataSet(const std::string& path);
    // InitInput and five polls, each after the script's next poll when it has one; the exit status on
    // failure (2 for an unreadable script), or 0.
    int StartInput();
    // Applies the script's next poll; false when it has no more.
    bool ApplyNextPoll();

private:
    InputToolSession input_;
    size_t nextPoll_ = 0;
    bool started_ = false;
};
