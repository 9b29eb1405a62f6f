/*
 * Keeps a table of render subcommands that static RenderSubcommandRegistration objects fill, and
 * dispatches "render" to the entry whose word matches the first argument. Without a match, every
 * registered usage is listed.
 */
#include "tools/RenderCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct RenderSubcommand {
    const char* word;
    const char* usage;
    ToolCommandFn fn;
};

std::vector<RenderSubcommand>& Subcommands() {
    // A function-local static exists before first use, so registrations in other files can add to
    // it during static initialisation whatever the order.
    static std::vector<RenderSubcommand> table;
    return table;
}

int Render(const std::vector<std::string>& args) {
    if (!args.empty())
        for (const RenderSubcommand& s : Subcommands())
            if (args[0] == s.word) return s.fn({args.begin() + 1, args.end()});
    std::fprintf(stderr, "usage:\n");
    // Usages are listed in registration order.
    for (const RenderSubcommand& s : Subcommands())
        std::fprintf(stderr, "  dravo-tool render %s\n", s.usage);
    return 2;
}

const ToolCommandRegistration kRegistration("render", "render <what> ... (see dravo-tool render)", Render);

} // namespace

RenderSubcommandRegistration::RenderSubcommandRegistration(const char* word, const char* usage,
                                                           ToolCommandFn fn) {
    Subcommands().push_back({word, usage, fn});
}
