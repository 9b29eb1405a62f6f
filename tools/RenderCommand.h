#pragma once
// dravo-tool render <what> ...: pictures drawn by the game's own renderers through the OpenGL backend. Each
// subcommand registers itself with a static RenderSubcommandRegistration; the handler gets the arguments
// after its word and returns the exit status (2 for wrong arguments).
#include "tools/DravoTool.h"

struct RenderSubcommandRegistration {
    RenderSubcommandRegistration(const char* word, const char* usage, ToolCommandFn fn);
};
