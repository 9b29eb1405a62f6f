#pragma once
// dravo-tool's command registry. Each command file registers its top-level word with a static
// ToolCommandRegistration; the handler gets the arguments after that word and returns the exit status.
#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommandRegistration {
    ToolCommandRegistration(const char* word, const char* usage, ToolCommandFn fn);
};

// Runs dravo-tool with argv as given to main; returns the exit status.
int RunDravoTool(int argc, char** argv);
