// dravo-tool video make <out> [--size <W>x<H>] [--frames <n>] [--fps <r>] [--tone <Hz>], and the table of
// video subcommands.
#include "tools/VideoCommand.h"
#include "platform/PathResolve.h"
#include "platform/media/MediaEncoder.h"
#include "tools/MediaArguments.h"

#include <cstdio>
#include <map>

namespace {

// A table row holds the usage line that Usage prints and the handler that receives the arguments
// after the subcommand word.
struct Subcommand {
    const char* usage;
    ToolCommandFn fn;
};

// A function-local static exists before first use, so VideoSubcommandRegistration objects in other
// files can add to it during static initialisation whatever the order.
std::map<std::string, Subcommand>& Subcommands() {
    static std::map<std::string, Subcommand> table;
    return table;
}

// Lists subcommands in alphabetical order of their words, as std::map keeps them, and returns 2.
int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& [word, sub] : Subcommands())
        std::fprintf(stderr, "  dravo-tool video %s\n", sub.usage);
    return 2;
}

int Video(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    auto it = Subcommands().find(args[0]);
    if (it == Subcommands().end()) return Usage();
    return it->second.fn(std::vector<std::string>(args.begin() + 1, args.end()));
}

// Each option consumes the next argument as its value; the first argument not starting with "--"
// becomes the output path. A second such argument, an unknown option, or an option with no value
// left fails. Options not given keep TestVideoSpec's defaults.
int Make(const std::vector<std::string>& args) {
    TestVideoSpec spec;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--size" && hasValue)
            ok = ParseMediaSize(args[++i], &spec.width, &spec.height);
        else if (a == "--frames" && hasValue)
            ok = ParseMediaInt(args[++i], 1, 1000000, &spec.frames);
        else if (a == "--fps" && hasValue)
            ok = ParseMediaInt(args[++i], 1, 1000, &spec.fps);
        else if (a == "--tone" && hasValue)
            ok = ParseMediaInt(args[++i], 1, 22050, &spec.toneHz);
        else if (a.rfind("--", 0) != 0 && out.empty())
            out = a;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "video make: bad argument %s\n", a.c_str());
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    std::string error;
    if (!WriteTestVideo(ResolveGamePath(out), spec, &error)) {
        std::fprintf(stderr, "video make: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistration g_video("video", "video <subcommand> ... (dravo-tool video for the list)",
                                      Video);
const VideoSubcommandRegistration
    g_make("make", "make <out> [--size <W>x<H>] [--frames <n>] [--fps <r>] [--tone <Hz>]", Make);

} // namespace

VideoSubcommandRegistration::VideoSubcommandRegistration(const char* word, const char* usage,
                                                         ToolCommandFn fn) {
    // operator[] overwrites, so if a word is registered twice, the registration constructed last
    // wins.
    Subcommands()[word] = Subcommand{usage, fn};
}
