#pragma once
// The input session the tools open: an input script's devices on a backend, and DirectInput on them. The
// "input" subcommands, "input ports" and the engine and race harnesses share it.
#include "platform/input/InputScript.h"
#include "tools/common/ToolArgs.h"

#include <memory>

// What the subcommands share: an optional script, the backend, and the DirectInput object on it with the
// script's devices installed.
// The input polls a session makes before its first frame: the ports come up on the fifth poll (in the game
// the menus have polled long before a race starts).
constexpr int32_t kInputStartPolls = 5;

struct InputToolSession {
    std::string scriptPath;
    InputBackendKind backend = InputBackendKind::Sdl;
    InputScript script;
    std::unique_ptr<InputScriptTarget> target; // null without a script
    IDirectInput8* input = nullptr;
    ~InputToolSession();
};

// Declares "--script <file>" and "--backend headless|sdl" on a subcommand's parser; a script makes headless
// the backend unless --backend names one.
void AddInputToolOptions(ToolArgs& parser, InputToolSession* session);
// Reads an input script as the tools read one: 0; 1 with "<file>:0: cannot read the script: <reason>" on
// standard error for a file that cannot be read (missing, a folder, ...); 2 with "file:line: message" for
// a line it cannot read.
int LoadToolInputScript(const std::string& path, InputScript* script);
// Loads the script, installs its devices and creates DirectInput; the exit status on failure
// (LoadToolInputScript's for the script, 1 when its devices cannot be made or DirectInput8Create fails),
// or 0.
int OpenInputToolSession(InputToolSession* session);
