// dravo-tool video make <out> [--size <W>x<H>] [--frames <n>] [--fps <r>] [--tone <Hz>], and the video group
// whose other subcommands live in their own files.
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "platform/media/MediaEncoder.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/MediaArguments.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>

namespace video_command {
namespace {

// Options that are not given keep TestVideoSpec's defaults. The ranges are --frames 1 to 1000000,
// --fps 1 to 1000 and --tone 1 to 22050 Hz; --size is checked by ParseMediaSize.
int Make(const std::vector<std::string>& args) {
    TestVideoSpec spec;
    ToolArgs parser;
    parser
        .Value("--size",
               [&spec](const std::string& v) { return ParseMediaSize(v, &spec.width, &spec.height); })
        .Value("--frames",
               [&spec](const std::string& v) { return ParseMediaInt(v, 1, 1000000, &spec.frames); })
        .Value("--fps", [&spec](const std::string& v) { return ParseMediaInt(v, 1, 1000, &spec.fps); })
        .Value("--tone", [&spec](const std::string& v) { return ParseMediaInt(v, 1, 22050, &spec.toneHz); });
    // A malformed option is reported with the parser's error and the usage. Any number of
    // positional words other than one gets the plain usage.
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    if (parser.Positional().size() != 1) return ToolUsage();
    const std::string& out = parser.Positional()[0];
    std::string error;
    // The output name is resolved as a game path. The encoder's error text is passed on and the
    // exit status is 1.
    if (!WriteTestVideo(ResolveGamePath(out), spec, &error)) {
        WriteMessage(stderr, "video make: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Registers the "video" command word, which the make and play subcommands are filed under.
const ToolCommandRegistration g_video("video", "makes test videos and plays them as the game does");
const ToolSubcommandRegistration
    g_make("video", "make", "<out> [--size <W>x<H>] [--frames <n>] [--fps <r>] [--tone <Hz>]", Make);

} // namespace
} // namespace video_command
