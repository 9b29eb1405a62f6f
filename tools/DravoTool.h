#pragma once
// dravo-tool's command registry. Each command file registers its top-level word with a static
// ToolCommandRegistration; the handler gets the arguments after that word and returns the exit status.
// A word may be registered once: a second registration makes every run fail with kToolRegistryBroken.
#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommandRegistration {
    ToolCommandRegistration(const char* word, const char* usage, ToolCommandFn fn);
};

// Exit status when two commands claim the same word (a build fault, reported before anything runs).
constexpr int kToolRegistryBroken = 70;

// Runs dravo-tool with argv as given to main; returns the exit status.
int RunDravoTool(int argc, char** argv);
