#pragma once
// dravo-tool video <subcommand> ...: one word with a table of subcommands, to which other command files add
// their own with a static VideoSubcommandRegistration ("make" lives in VideoCommand.cpp).
#include "tools/DravoTool.h"

struct VideoSubcommandRegistration {
    VideoSubcommandRegistration(const char* word, const char* usage, ToolCommandFn fn);
};
