#pragma once
// dravo-tool's registry of commands and subcommands. Each command file registers its words with static
// registrations: a command either takes its own arguments (a handler) or is a group whose first argument
// names one of its subcommands. A handler gets the arguments after its words and returns the exit status.
//
// The conventions every command shares: "--help" anywhere among the arguments prints the usage on standard
// output (exit 0); wrong arguments print the usage on standard error (exit 2). A usage is the text after
// "dravo-tool <words> "; lines after its first are details, printed indented.
// A word may be registered once: a clash (or a subcommand of no group) makes every run fail with
// kToolRegistryBroken.
#include "tools/common/ToolUsage.h"

#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommandRegistration {
    // A command that takes its own arguments.
    ToolCommandRegistration(const char* word, const char* summary, const char* usage, ToolCommandFn fn);
    // A group of subcommands.
    ToolCommandRegistration(const char* word, const char* summary);
};

struct ToolSubcommandRegistration {
    ToolSubcommandRegistration(const char* command, const char* word, const char* usage, ToolCommandFn fn);
};

// Exit status when the registrations clash (a build fault, reported before anything runs).
constexpr int kToolRegistryBroken = 70;

// Runs dravo-tool with argv as given to main; returns the exit status.
int RunDravoTool(int argc, char** argv);
