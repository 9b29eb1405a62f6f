// dravo-tool audio make <out.mp3|out.ogg|out.wma> [--seconds <s>] [--rate <Hz>] [--channels <1|2>]
// [--tone <Hz>]: a music fixture in the format its extension names.
#include "platform/PathResolve.h"
#include "platform/media/MediaEncoder.h"
#include "tools/DravoTool.h"
#include "tools/MediaArguments.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kUsage =
    "audio make <out.mp3|out.ogg|out.wma> [--seconds <s>] [--rate <Hz>] [--channels <1|2>] [--tone <Hz>]";

// Status 2 marks a wrong argument, as opposed to 1 for a failed write.
int Usage() {
    std::fprintf(stderr, "usage: dravo-tool %s\n", kUsage);
    return 2;
}

// Takes the text after the last dot and lowers ASCII letters, so "OUT.MP3" maps to Mp3. A name
// without a dot, or with any other ending, returns false and leaves format unset.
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
    // The negated range test also refuses NaN, since every comparison with it is false. Example:
    // "0.5" is accepted, while "3601", "inf", "nan" and "2s" are refused.
    if (text.empty() || *end != '\0' || !(v > 0 && v <= 3600)) return false;
    *seconds = v;
    return true;
}

int Audio(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "make") return Usage();
    MusicSpec spec;
    std::string out;
    // Each option takes the next word as its value. The first word not starting with "--" becomes
    // the output name; a second such word or an unknown option fails.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // hasValue is checked before the ++i, so an option given last without a value falls to
        // ok=false.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--seconds" && hasValue)
            ok = ParseSeconds(args[++i], &spec.seconds);
        else if (a == "--rate" && hasValue)
            ok = ParseMediaInt(args[++i], 8000, 192000, &spec.rate);
        else if (a == "--channels" && hasValue)
            ok = ParseMediaInt(args[++i], 1, 2, &spec.channels);
        else if (a == "--tone" && hasValue)
            ok = ParseMediaInt(args[++i], 1, 96000, &spec.toneHz);
        else if (a.rfind("--", 0) != 0 && out.empty())
            out = a;
        else
            ok = false;
        if (!ok) {
            // a still refers to the option word, bound before ++i, so the message names the option
            // rather than the bad value.
            std::fprintf(stderr, "audio make: bad argument %s\n", a.c_str());
            return Usage();
        }
    }
    MusicFormat format;
    // Without an output name or a known extension there is nothing to write, so the usage is
    // printed.
    if (out.empty() || !FormatOf(out, &format)) return Usage();
    std::string error;
    // Only a failure reported by WriteMusicFile exits with 1, printing its message.
    if (!WriteMusicFile(ResolveGamePath(out), format, spec, &error)) {
        std::fprintf(stderr, "audio make: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Registers the command under "audio" with its usage. Audio receives words starting at the
// subcommand, since it checks args[0] for make.
const ToolCommandRegistration g_audio("audio", kUsage, Audio);

} // namespace
