// dravo-tool demo build <game folder> [--only <group>[,<group>]...] [--pack] [--variants copy|link]
// dravo-tool demo tables <out.nds> <source.tbl>... [--text <file>]
// dravo-tool demo journal <game folder> <journal> [--backend headless|sdl] [--ms <m>] [--shots <folder>]
#include "tools/harness/DemoJournal.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/WholeFile.h"
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoTables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace demo_command {
namespace {

// Names must match a DemoGroups entry exactly, by a linear scan.
bool KnownGroup(const std::string& name) {
    const auto& groups = DemoGroups();
    return std::any_of(groups.begin(), groups.end(), [&](const DemoGroup& g) { return name == g.name; });
}

int Build(const std::vector<std::string>& args) {
    DemoBuildOptions options;
    std::vector<std::string> lists;
    ToolArgs parser;
    // --only may be given more than once, each value going into lists; --variants accepts only
    // "copy" or "link".
    parser.Texts("--only", &lists)
        .Flag("--pack", &options.pack)
        .Choice("--variants", {"copy", "link"}, &options.variants);
    if (int status = parser.ParseCommand(args, 1)) return status;
    options.folder = parser.Positional()[0];
    for (const std::string& list : lists)
        for (size_t start = 0;;) {
            const size_t comma = list.find(',', start);
            const std::string name = list.substr(start, comma - start);
            if (!KnownGroup(name)) return ToolUsageError("unknown group \"" + name + "\"");
            options.only.push_back(name);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    // Every group name is checked before the build starts, so an unknown group stops the command
    // before anything is written.
    return RunDemoBuild(options);
}

int Tables(const std::vector<std::string>& args) {
    std::string textPath;
    ToolArgs parser;
    // Once makes a second --text a usage error.
    parser.Text("--text", &textPath).Once();
    // Two or more positional words: the output file, then at least one source table.
    if (int status = parser.ParseCommand(args, 2, SIZE_MAX)) return status;
    const std::string& out = parser.Positional()[0];
    const std::vector<std::string> paths(parser.Positional().begin() + 1, parser.Positional().end());
    std::vector<SparseSource> sources;
    // Every source is read before building; the first unreadable one ends the command, with the
    // message in the "file:0:" form.
    for (const std::string& path : paths) {
        SparseSource source{path, {}};
        std::string reason;
        if (!ReadWholeFile(path, &source.text, &reason)) {
            WriteMessage(stderr, "%s:0: cannot read the file: %s\n", path.c_str(), reason.c_str());
            return 1;
        }
        sources.push_back(std::move(source));
    }
    std::string bytes, text, error;
    // The build's error text is printed as it stands.
    if (!BuildSparseTables(sources, &bytes, &text, &error)) {
        WriteMessage(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto write = [](const std::string& path, const std::string& data) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        // The stream's failure flags stay set, so the flush result is false if the open, the write
        // or the flush failed.
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
        return static_cast<bool>(file.flush());
    };
    if (!write(out, bytes)) {
        // Write failures are reported against the first source so they keep the "file:line:" form.
        WriteMessage(stderr, "%s:0: cannot write %s\n", paths.front().c_str(), out.c_str());
        return 1;
    }
    // The text file is written only when --text was given, after the table bytes, so if it fails
    // the output table is already on disk.
    if (!textPath.empty() && !write(textPath, text)) {
        WriteMessage(stderr, "%s:0: cannot write %s\n", paths.front().c_str(), textPath.c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistration kRegistration("demo",
                                            "writes the game folder's content and plays journals through it");
const ToolSubcommandRegistration
    kBuild("demo", "build", "<game folder> [--only <group>[,<group>]...] [--pack] [--variants copy|link]",
           Build);
const ToolSubcommandRegistration kTables("demo", "tables", "<out.nds> <source.tbl>... [--text <file>]",
                                         Tables);
// The journal subcommand's usage and handler come from the harness's DemoJournal.
const ToolSubcommandRegistration kJournal("demo", "journal", kDemoJournalUsage, DemoJournal);

} // namespace
} // namespace demo_command
