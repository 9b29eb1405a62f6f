// dravo-tool demo build <game folder> [--only <group>[,<group>]...] [--pack] [--variants copy|link]
// dravo-tool demo tables <out.nds> <source.tbl>... [--text <file>]
// dravo-tool demo journal <game folder> <journal> [--backend headless|sdl] [--ms <m>] [--shots <folder>]
#include "tools/DemoJournal.h"
#include "tools/DravoTool.h"
#include "tools/WholeFile.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoTables.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

constexpr const char* kUsage = "demo build <game folder> [--only <group>[,<group>]...] [--pack] "
                               "[--variants copy|link] | demo tables <out.nds> <source.tbl>... [--text "
                               "<file>] | demo journal <game folder> "
                               "<journal> [--backend headless|sdl] [--ms <m>] [--shots <folder>]";

int Usage() {
    std::fprintf(stderr, "usage: dravo-tool %s\n", kUsage);
    return 2;
}

// True when the name equals some DemoGroups() entry's name; an empty piece from "a,,b" or a
// trailing comma passes only if a group has that name.
bool KnownGroup(const std::string& name) {
    const auto& groups = DemoGroups();
    return std::any_of(groups.begin(), groups.end(), [&](const DemoGroup& g) { return name == g.name; });
}

// Options may come in any order. The first word not starting with '-' is the folder. A second such
// word, an unknown option, or "--only" or "--variants" with nothing after it all fall to Usage.
int Build(const std::vector<std::string>& args) {
    DemoBuildOptions options;
    bool haveFolder = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--only" && i + 1 < args.size()) {
            const std::string& list = args[++i];
            size_t start = 0;
            // Splits the list on commas: for "a,b", comma is 1 and gives "a", start becomes 2,
            // then find returns npos and substr takes the rest, "b". Each name is checked before
            // it is added, so one unknown group stops the build with 2.
            for (;;) {
                const size_t comma = list.find(',', start);
                const std::string name = list.substr(start, comma - start);
                if (!KnownGroup(name)) {
                    std::fprintf(stderr, "demo build: unknown group \"%s\"\n", name.c_str());
                    return 2;
                }
                options.only.push_back(name);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--pack") {
            options.pack = true;
        } else if (a == "--variants" && i + 1 < args.size()) {
            // Only "copy" or "link" pass; any other value is a usage error, not a fallback.
            options.variants = args[++i];
            if (options.variants != "copy" && options.variants != "link") return Usage();
        } else if (!a.empty() && a[0] != '-' && !haveFolder) {
            options.folder = a;
            haveFolder = true;
        } else {
            return Usage();
        }
    }
    if (!haveFolder) return Usage();
    return RunDemoBuild(options);
}

// The first non-option word is the output and every later one a source. "--text" may appear once,
// anywhere, and needs a path after it. All sources are read into memory before BuildSparseTables
// runs, so an unreadable file stops with 1 before anything is written.
int Tables(const std::vector<std::string>& args) {
    std::string out, textPath;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--text") {
            if (i + 1 >= args.size() || !textPath.empty()) return Usage();
            textPath = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage();
        } else if (out.empty()) {
            out = args[i];
        } else {
            paths.push_back(args[i]);
        }
    }
    if (out.empty() || paths.empty()) return Usage();
    std::vector<SparseSource> sources;
    for (const std::string& path : paths) {
        SparseSource source{path, {}};
        if (!ReadWholeFile(path, &source.text)) {
            std::fprintf(stderr, "%s:0: cannot read the file\n", path.c_str());
            return 1;
        }
        sources.push_back(std::move(source));
    }
    std::string bytes, text, error;
    if (!BuildSparseTables(sources, &bytes, &text, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Creates or truncates the file and reports success only if the stream is still good after
    // flushing; the file closes when the stream leaves scope.
    const auto write = [](const std::string& path, const std::string& data) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
        return static_cast<bool>(file.flush());
    };
    if (!write(out, bytes)) {
        // Write failures are reported against the first source path, in the same "path:0:" form as
        // read errors.
        std::fprintf(stderr, "%s:0: cannot write %s\n", paths.front().c_str(), out.c_str());
        return 1;
    }
    // The text output is written only when --text was given, and only after the binary output
    // succeeded.
    if (!textPath.empty() && !write(textPath, text)) {
        std::fprintf(stderr, "%s:0: cannot write %s\n", paths.front().c_str(), textPath.c_str());
        return 1;
    }
    return 0;
}

int DemoCommand(const std::vector<std::string>& args) {
    // Each sub-command gets the words after its own; an empty list or an unknown word prints
    // usage.
    if (!args.empty() && args[0] == "build") return Build({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "tables") return Tables({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "journal") return DemoJournal({args.begin() + 1, args.end()});
    return Usage();
}

const ToolCommandRegistration kRegistration("demo", kUsage, DemoCommand);

} // namespace
