// dravo-tool replay info <file.rpy> [--frame <k>]... [--pylons <k>] [--skids <a>:<b>] [--clouds <a>:<b>]
// dravo-tool replay save <n> [--from <file.rpy>]
#include "platform/FileSystem.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/ReplayFiles.h"
#include "tools/commands/ReplayInfo.h"
#include "tools/common/TextArguments.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace replay_command {
namespace {

// Accepts only words that parse as a 32-bit signed integer and are not negative, so counts run
// from 0 to 2147483647; on failure *out is left untouched.
bool ParseCount(const std::string& text, uint32_t* out) {
    int32_t v = 0;
    if (!ParseInt32Argument(text, &v) || v < 0) return false;
    *out = uint32_t(v);
    return true;
}

// Splits at the first colon, so "3:10" gives range {3, 10}; a missing colon or a bad half fails,
// and range[0] may already be written when the second half fails. Nothing requires a <= b.
bool ParseRange(const std::string& text, uint32_t range[2]) {
    const size_t colon = text.find(':');
    return colon != std::string::npos && ParseCount(text.substr(0, colon), &range[0]) &&
           ParseCount(text.substr(colon + 1), &range[1]);
}

// Every requested frame is checked against the played frame count before anything is printed, so a
// bad request gives exit 2 and no partial report.
int Info(const std::vector<std::string>& args) {
    std::vector<uint32_t> frames;
    std::optional<uint32_t> pylons;
    uint32_t skids[2] = {}, clouds[2] = {};
    bool withSkids = false, withClouds = false;
    ToolArgs parser;
    parser
        .Value("--frame",
               [&](const std::string& v) {
                   uint32_t k = 0;
                   if (!ParseCount(v, &k)) return false;
                   frames.push_back(k);
                   return true;
               })
        .Value("--pylons",
               [&](const std::string& v) {
                   uint32_t k = 0;
                   if (!ParseCount(v, &k)) return false;
                   pylons = k;
                   return true;
               })
        .Value("--skids", [&](const std::string& v) { return withSkids = ParseRange(v, skids); })
        .Value("--clouds", [&](const std::string& v) { return withClouds = ParseRange(v, clouds); });
    // A nonzero parse status is returned unchanged as the command's exit code.
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& path = parser.Positional()[0];
    ReplayFiles files;
    std::string reason;
    if (!ReadReplayFiles(path, &files, &reason)) {
        WriteMessage(stderr, "replay: %s: %s\n", path.c_str(), reason.c_str());
        return 1;
    }
    // Valid frames are 0 to played - 1; with 300 played frames, "--frame 300" exits with 2.
    const uint32_t played = files.MainCheck.Frames;
    for (uint32_t k : frames)
        if (k >= played) {
            WriteMessage(stderr, "replay: frame %u outside the %u frames\n", k, played);
            return 2;
        }
    if (pylons && *pylons >= played) {
        WriteMessage(stderr, "replay: frame %u outside the %u frames\n", *pylons, played);
        return 2;
    }
    PrintReplaySummary(files, stdout);
    for (uint32_t k : frames)
        PrintReplayFrame(files, k, stdout);
    if (pylons) PrintReplayPylons(files, *pylons, stdout);
    if (withSkids) PrintReplaySkids(files, skids[0], skids[1], stdout);
    if (withClouds) PrintReplayClouds(files, clouds[0], clouds[1], stdout);
    // The flush result decides the exit code, so a failed write to stdout is reported as 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Copies a replay and its side files to Replays\Replay<n>.*; the default source is
// ReplayRec\last.rpy.
int Save(const std::vector<std::string>& args) {
    std::string from = "ReplayRec\\last.rpy";
    ToolArgs parser;
    parser.Text("--from", &from);
    if (int status = parser.ParseCommand(args, 1)) return status;
    uint32_t n = 0;
    // Slot numbers outside 1..7, or words that are not numbers, give the usage text.
    if (!ParseCount(parser.Positional()[0], &n) || n < 1 || n > 7) return ToolUsage();
    ReplayFiles files;
    std::string reason;
    if (!ReadReplayFiles(from, &files, &reason)) {
        WriteMessage(stderr, "replay: %s: %s\n", from.c_str(), reason.c_str());
        return 1;
    }
    // The result is ignored; if the directory cannot be made, the writes below fail and report it.
    CreateDirectoryA("Replays", nullptr);
    // For n = 3 this is "Replays\Replay3.rpy"; ReplaySidePath derives each side file's path from
    // it by extension.
    const std::string target = "Replays\\Replay" + std::to_string(n) + ".rpy";
    // The main stream is always written; each side stream is written only if the source file had
    // it. The bytes are bound by reference to files, which lives past the loop.
    const struct {
        const char* extension;
        bool present;
        const std::string& bytes;
    } streams[] = {{"rpy", true, files.Main},
                   {"rps", files.HasSkid, files.Skid},
                   {"rpc", files.HasClouds, files.Clouds},
                   {"rpp", files.HasPylo, files.Pylo}};
    // The main file goes first. A failed write returns 1 at once and leaves the later side files
    // as they were.
    for (const auto& s : streams) {
        const std::string path = ReplaySidePath(target, s.extension);
        // A side file the source lacks must not stay behind from an older replay of this number.
        if (!s.present) {
            DeleteFileA(path.c_str());
            continue;
        }
        if (!WriteAllBytes(path, s.bytes)) {
            WriteMessage(stderr, "replay: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// These namespace-scope registrations tie "replay", "info" and "save" to the functions above,
// together with their usage text.
const ToolCommandRegistration kRegistration("replay", "checks replay files and saves the last race's replay");
const ToolSubcommandRegistration kInfo("replay", "info",
                                       "<file.rpy> [--frame <k>]... [--pylons <k>] [--skids <a>:<b>] "
                                       "[--clouds <a>:<b>]",
                                       Info);
const ToolSubcommandRegistration kSave("replay", "save", "<n 1..7> [--from <file.rpy>]", Save);

} // namespace
} // namespace replay_command
