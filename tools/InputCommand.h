#pragma once
// dravo-tool input: subcommands over the input layer. Each file adds its subcommands with a static
// InputSubcommandRegistration; "list" and "state" are in InputCommand.cpp.
#include "platform/input/InputScript.h"
#include "tools/DravoTool.h"

#include <memory>

struct InputSubcommandRegistration {
    InputSubcommandRegistration(const char* word, const char* usage, ToolCommandFn fn);
};

// What the subcommands share: an optional script, the backend, and the DirectInput object on it with the
// script's devices installed.
struct InputToolSession {
    std::string scriptPath;
    InputBackendKind backend = InputBackendKind::Sdl;
    InputScript script;
    std::unique_ptr<InputScriptTarget> target; // null without a script
    IDirectInput8* input = nullptr;
    ~InputToolSession();
};

// Reads "--script <file>" and "--backend headless|sdl" (a script makes headless the default); false with a
// message on standard error for anything else.
bool ParseInputToolArgs(const std::vector<std::string>& args, InputToolSession* session);
// Loads the script, installs its devices and creates DirectInput; the exit status on failure (2 for an
// unreadable script, 1 when DirectInput8Create fails), or 0.
int OpenInputToolSession(InputToolSession* session);
