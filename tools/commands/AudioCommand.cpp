// dravo-tool audio make <out.mp3|out.ogg|out.wma> [--seconds <s>] [--rate <Hz>] [--channels <1|2>]
// [--tone <Hz>]: a music fixture in the format its extension names.
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "platform/media/MediaEncoder.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/MediaArguments.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <cstdlib>

namespace audio_command {
namespace {

// The format comes from the text after the last dot, ASCII-lowercased: "Theme.OGG" gives Ogg. No
// dot, or any extension other than mp3, ogg or wma, fails.
bool FormatOf(const std::string& name, MusicFormat* format) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (ext == "mp3")
        *format = MusicFormat::Mp3;
    else if (ext == "ogg")
        *format = MusicFormat::Ogg;
    else if (ext == "wma")
        *format = MusicFormat::Wma;
    else
        return false;
    return true;
}

bool ParseSeconds(const std::string& text, double* seconds) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Accepts 0 < v ≤ 3600 with no trailing text, so "1.5s" fails. The empty check is needed
    // because strtod on "" leaves end on the terminating NUL; NaN fails the range comparison.
    if (text.empty() || *end != '\0' || !(v > 0 && v <= 3600)) return false;
    *seconds = v;
    return true;
}

int Make(const std::vector<std::string>& args) {
    MusicSpec spec;
    ToolArgs parser;
    // Each handler writes straight into spec; allowed ranges are rate 8000–192000, channels 1–2
    // and tone 1–96000.
    parser.Value("--seconds", [&spec](const std::string& v) { return ParseSeconds(v, &spec.seconds); })
        .Value("--rate", [&spec](const std::string& v) { return ParseMediaInt(v, 8000, 192000, &spec.rate); })
        .Value("--channels", [&spec](const std::string& v) { return ParseMediaInt(v, 1, 2, &spec.channels); })
        .Value("--tone", [&spec](const std::string& v) { return ParseMediaInt(v, 1, 96000, &spec.toneHz); });
    // A non-zero status from ParseCommand becomes the exit code; Positional()[0] is read only
    // after it returned 0.
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& out = parser.Positional()[0];
    MusicFormat format;
    // An output name without a known extension yields the usage status instead of writing
    // anything.
    if (!FormatOf(out, &format)) return ToolUsage();
    std::string error;
    if (!WriteMusicFile(ResolveGamePath(out), format, spec, &error)) {
        WriteMessage(stderr, "audio make: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistration g_audio("audio", "makes music files to test with (MP3, Ogg Vorbis, WMA)");
// Attaches "make" under the "audio" command registered just above, with its argument synopsis and
// handler.
const ToolSubcommandRegistration g_make("audio", "make",
                                        "<out.mp3|out.ogg|out.wma> [--seconds <s>] [--rate <Hz>] "
                                        "[--channels <1|2>] [--tone <Hz>]",
                                        Make);

} // namespace
} // namespace audio_command
