#include "tools/DravoTool.h"

#include <cstdio>
#include <map>

namespace {
struct Command {
    const char* usage;
    ToolCommandFn fn;
};
std::map<std::string, Command>& Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}
// Words registered more than once. Registrations run before main, so the clash is reported when the tool
// starts rather than letting one command silently hide another.
std::vector<std::string>& Clashes() {
    static std::vector<std::string> clashes;
    return clashes;
}
void PrintUsage() {
    std::fprintf(stderr, "usage: dravo-tool <command> [arguments]\n");
    for (const auto& [word, cmd] : Commands())
        std::fprintf(stderr, "  %s\n", cmd.usage);
}
} // namespace

ToolCommandRegistration::ToolCommandRegistration(const char* word, const char* usage, ToolCommandFn fn) {
    if (!Commands().emplace(word, Command{usage, fn}).second) Clashes().push_back(word);
}

int RunDravoTool(int argc, char** argv) {
    if (!Clashes().empty()) {
        for (const std::string& word : Clashes())
            std::fprintf(stderr, "dravo-tool: command word \"%s\" is registered more than once\n",
                         word.c_str());
        return kToolRegistryBroken;
    }
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    auto it = Commands().find(argv[1]);
    if (it == Commands().end()) {
        PrintUsage();
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second.fn(args);
}
