/*
 * Keeps every command in one map that the static registration objects fill, and dispatches argv
 * through it. A registration adds a command with its own handler, a group with only a summary, or
 * a subcommand under a group word. A word registered twice keeps its first entry and is recorded
 * as a clash; RunDravoTool refuses to run while any clash, or any subcommand of an unregistered
 * group, exists. Dispatch finds the command by the first argument and, for a group, the subcommand
 * by the next. RunHandler then answers --help or calls the handler, with g_Running holding its
 * words and usage so ToolUsage and ToolUsageError print the right synopsis.
 */
#include "tools/commands/DravoTool.h"
#include "platform/PrintableText.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// A subcommand needs no summary, because only a group's usage listing shows it.
struct Subcommand {
    std::string usage;
    ToolCommandFn fn = nullptr;
};

struct Command {
    // A subcommand registration creates its group's entry through operator[] with registered still
    // false, so RegistryIsSound can tell a real group from an orphan.
    bool registered = false; // false: only subcommands name it
    std::string summary;
    std::string usage;
    ToolCommandFn fn = nullptr; // null for a group
    std::map<std::string, Subcommand> subcommands;
};

// The map is a function-local static, so it is built on first use and is ready for registration
// objects in other files however their static initialization is ordered.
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

// The command being run, for ToolUsage.
struct Running {
    std::string words;
    const std::string* usage = nullptr;
};
// Set only for the length of a handler call; empty words and a null usage mean no command is
// running.
Running g_Running;

// Detail lines sit two columns right of "dravo-tool" in every listing.
constexpr const char* kDetailIndent = "         ";

// "<lead>dravo-tool <words> <usage's first line>", then its detail lines.
void PrintSynopsis(std::FILE* out, const char* lead, const std::string& words, const std::string& usage) {
    // For a usage "a b\nline2", end is 3 and first is "a b". The loop then starts at 3, finds no
    // next newline and prints "line2" indented. A usage with no newline leaves end at npos, so the
    // loop never runs.
    const size_t end = usage.find('\n');
    const std::string first = usage.substr(0, end);
    // With an empty first line, no space is printed after the words.
    std::fprintf(out, "%sdravo-tool %s%s%s\n", lead, words.c_str(), first.empty() ? "" : " ", first.c_str());
    for (size_t start = end; start != std::string::npos;) {
        const size_t next = usage.find('\n', start + 1);
        std::fprintf(out, "%s%s\n", kDetailIndent, usage.substr(start + 1, next - start - 1).c_str());
        start = next;
    }
}

void PrintToolUsage(std::FILE* out) {
    std::fprintf(out, "usage: dravo-tool <command> [<subcommand>] [<arguments>]\n"
                      "       dravo-tool <command> [<subcommand>] --help\n"
                      "commands:\n");
    // The summaries line up in one column after the longest registered word; group entries that
    // exist only through subcommands are left out.
    size_t width = 0;
    for (const auto& [word, command] : Commands())
        if (command.registered) width = std::max(width, word.size());
    for (const auto& [word, command] : Commands())
        if (command.registered)
            std::fprintf(out, "  %-*s  %s\n", int(width), word.c_str(), command.summary.c_str());
    std::fprintf(out, "Each command answers --help with its usage. An unknown option (a word starting with\n"
                      "\"--\") ends it with exit status 2; \"--\" alone ends the options.\n");
}

void PrintCommandUsage(std::FILE* out, const std::string& word, const Command& command) {
    if (command.fn) {
        PrintSynopsis(out, "usage: ", word, command.usage);
        return;
    }
    // The first synopsis takes "usage: " and the rest get blanks of the same width, so they line
    // up under it.
    const char* lead = "usage: ";
    for (const auto& [sub, subcommand] : command.subcommands) {
        PrintSynopsis(out, lead, word + " " + sub, subcommand.usage);
        lead = "       ";
    }
}

// Whether "--help" is among args[from...], before a "--" that ends the options.
bool AsksForHelp(const std::vector<std::string>& args, size_t from) {
    for (size_t i = from; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help") return true;
    return false;
}

bool IsOption(const std::string& word) {
    // "--" alone is not an option, since it needs more than two characters; it only ends the
    // options.
    return word.size() > 2 && word.compare(0, 2, "--") == 0;
}

// Runs a handler with the arguments from args[from] on, after the conventions every command shares.
int RunHandler(const std::string& words, const std::string& usage, ToolCommandFn fn,
               const std::vector<std::string>& args, size_t from) {
    if (AsksForHelp(args, from)) {
        PrintSynopsis(stdout, "usage: ", words, usage);
        return 0;
    }
    g_Running = {words, &usage};
    const int status = fn(std::vector<std::string>(args.begin() + std::ptrdiff_t(from), args.end()));
    // Reset after the handler returns, so a later ToolUsage outside any command prints the
    // whole-tool usage.
    g_Running = {};
    return status;
}

int RunCommand(const std::string& word, const Command& command, const std::vector<std::string>& args) {
    // A command with its own handler receives every argument, including the first.
    if (command.fn) return RunHandler(word, command.usage, command.fn, args, 0);
    if (!args.empty()) {
        const auto it = command.subcommands.find(args[0]);
        if (it != command.subcommands.end())
            return RunHandler(word + " " + it->first, it->second.usage, it->second.fn, args, 1);
    }
    // "--help" counts while no subcommand word is given.
    if ((args.empty() || IsOption(args[0])) && AsksForHelp(args, 0)) {
        PrintCommandUsage(stdout, word, command);
        return 0;
    }
    if (!args.empty())
        WriteMessage(stderr, "dravo-tool %s: unknown %s %s\n", word.c_str(),
                     IsOption(args[0]) ? "option" : "subcommand", args[0].c_str());
    PrintCommandUsage(stderr, word, command);
    return 2;
}

// Clashes, and subcommands registered for no group; false after reporting them.
bool RegistryIsSound() {
    // Every fault is gathered and printed before the result is returned, so one run reports them
    // all.
    std::vector<std::string> faults;
    for (const std::string& word : Clashes())
        faults.push_back("command word \"" + word + "\" is registered more than once");
    for (const auto& [word, command] : Commands()) {
        if (command.subcommands.empty()) continue;
        if (!command.registered)
            faults.push_back("subcommands of \"" + word + "\" but no such command");
        else if (command.fn)
            faults.push_back("subcommands of \"" + word + "\", which takes its own arguments");
    }
    for (const std::string& fault : faults)
        WriteMessage(stderr, "dravo-tool: %s\n", fault.c_str());
    return faults.empty();
}

// The command to fill in, or null when the word is taken (the first registration stays).
Command* Register(const char* word) {
    // operator[] may find an entry already made by a subcommand registration; only its registered
    // flag decides a clash.
    Command& command = Commands()[word];
    if (command.registered) {
        Clashes().push_back(word);
        return nullptr;
    }
    command.registered = true;
    return &command;
}

} // namespace

ToolCommandRegistration::ToolCommandRegistration(const char* word, const char* summary, const char* usage,
                                                 ToolCommandFn fn) {
    if (Command* command = Register(word)) {
        command->summary = summary;
        command->usage = usage;
        command->fn = fn;
    }
}

ToolCommandRegistration::ToolCommandRegistration(const char* word, const char* summary) {
    if (Command* command = Register(word)) command->summary = summary;
}

ToolSubcommandRegistration::ToolSubcommandRegistration(const char* command, const char* word,
                                                       const char* usage, ToolCommandFn fn) {
    auto& subcommands = Commands()[command].subcommands;
    // emplace keeps the first subcommand of a name; a second one becomes a clash "<group> <word>".
    if (!subcommands.emplace(word, Subcommand{usage, fn}).second)
        Clashes().push_back(std::string(command) + " " + word);
}

int RunDravoTool(int argc, char** argv) {
    if (!RegistryIsSound()) return kToolRegistryBroken;
    // The min guards argc of 0 or 1, leaving args empty; otherwise args drops the program name and
    // the command word.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    if (argc >= 2) {
        const auto it = Commands().find(argv[1]);
        // An entry that only subcommands created counts as unknown here, though RegistryIsSound
        // has already failed for it.
        if (it != Commands().end() && it->second.registered) return RunCommand(it->first, it->second, args);
        const std::vector<std::string> all(argv + 1, argv + argc);
        // "dravo-tool --help" prints the tool usage on standard output with exit 0, but a leading
        // non-option word means an unknown command.
        if (IsOption(all[0]) && AsksForHelp(all, 0)) {
            PrintToolUsage(stdout);
            return 0;
        }
        WriteMessage(stderr, "dravo-tool: unknown %s %s\n", IsOption(argv[1]) ? "option" : "command",
                     argv[1]);
    }
    PrintToolUsage(stderr);
    return 2;
}

int ToolUsage() {
    if (g_Running.usage)
        PrintSynopsis(stderr, "usage: ", g_Running.words, *g_Running.usage);
    else
        PrintToolUsage(stderr);
    return 2;
}

int ToolUsageError(const std::string& message) {
    // Inside "cob make" a message reads "dravo-tool cob make: <message>"; outside any command it
    // reads "dravo-tool: <message>".
    WriteMessage(stderr, "dravo-tool%s%s: %s\n", g_Running.words.empty() ? "" : " ", g_Running.words.c_str(),
                 message.c_str());
    return ToolUsage();
}
