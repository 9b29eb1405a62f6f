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
void PrintUsage() {
    std::fprintf(stderr, "usage: dravo-tool <command> [arguments]\n");
    for (const auto& [word, cmd] : Commands())
        std::fprintf(stderr, "  %s\n", cmd.usage);
}
} // namespace

ToolCommandRegistration::ToolCommandRegistration(const char* word, const char* usage, ToolCommandFn fn) {
    Commands()[word] = Command{usage, fn};
}

int RunDravoTool(int argc, char** argv) {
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
