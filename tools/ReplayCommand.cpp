// dravo-tool replay info <file.rpy> [--frame <k>]... [--pylons <k>] [--skids <a>:<b>] [--clouds <a>:<b>]
// dravo-tool replay save <n> [--from <file.rpy>]
#include "platform/FileSystem.h"
#include "tools/DravoTool.h"
#include "tools/ReplayFiles.h"
#include "tools/ReplayInfo.h"
#include "tools/TextArguments.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: dravo-tool replay info <file.rpy> [--frame <k>]... [--pylons <k>] "
                               "[--skids <a>:<b>] [--clouds <a>:<b>]\n"
                               "       dravo-tool replay save <n> [--from <file.rpy>]\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Accepts non-negative int32 text, so the result lies in 0..INT32_MAX.
bool ParseCount(const std::string& text, uint32_t* out) {
    int32_t v = 0;
    if (!ParseInt32Argument(text, &v) || v < 0) return false;
    *out = uint32_t(v);
    return true;
}

// Both sides of "a:b" must be counts; nothing here requires a ≤ b.
bool ParseRange(const std::string& text, uint32_t range[2]) {
    const size_t colon = text.find(':');
    return colon != std::string::npos && ParseCount(text.substr(0, colon), &range[0]) &&
           ParseCount(text.substr(colon + 1), &range[1]);
}

int Info(const std::vector<std::string>& args) {
    // args[0] is "info" and args[1] is the file; options follow from index 2 in option/value
    // pairs.
    if (args.size() < 2) return Usage();
    std::vector<uint32_t> frames;
    std::optional<uint32_t> pylons;
    uint32_t skids[2] = {}, clouds[2] = {};
    bool withSkids = false, withClouds = false;
    // A dangling option without a value gives usage. --frame may repeat, while a repeated
    // --pylons, --skids or --clouds keeps the last value.
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return Usage();
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        uint32_t k = 0;
        if (option == "--frame" && ParseCount(value, &k))
            frames.push_back(k);
        else if (option == "--pylons" && ParseCount(value, &k))
            pylons = k;
        else if (option == "--skids" && ParseRange(value, skids))
            withSkids = true;
        else if (option == "--clouds" && ParseRange(value, clouds))
            withClouds = true;
        else
            return Usage();
    }
    ReplayFiles files;
    std::string reason;
    if (!ReadReplayFiles(args[1], &files, &reason)) {
        std::fprintf(stderr, "replay: %s: %s\n", args[1].c_str(), reason.c_str());
        return 1;
    }
    // Frame numbers are checked against the played count before anything is printed, so with 500
    // frames only 0..499 pass; a bad frame gives status 2 and no output.
    const uint32_t played = files.MainCheck.Frames;
    for (uint32_t k : frames)
        if (k >= played) {
            std::fprintf(stderr, "replay: frame %u outside the %u frames\n", k, played);
            return 2;
        }
    if (pylons && *pylons >= played) {
        std::fprintf(stderr, "replay: frame %u outside the %u frames\n", *pylons, played);
        return 2;
    }
    PrintReplaySummary(files, stdout);
    for (uint32_t k : frames)
        PrintReplayFrame(files, k, stdout);
    if (pylons) PrintReplayPylons(files, *pylons, stdout);
    if (withSkids) PrintReplaySkids(files, skids[0], skids[1], stdout);
    if (withClouds) PrintReplayClouds(files, clouds[0], clouds[1], stdout);
    // A failing flush of stdout turns the exit status into 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Save(const std::vector<std::string>& args) {
    uint32_t n = 0;
    if (args.size() < 2 || !ParseCount(args[1], &n) || n < 1 || n > 7) return Usage();
    std::string from = "ReplayRec\\last.rpy";
    if (args.size() == 4 && args[2] == "--from")
        from = args[3];
    else if (args.size() != 2)
        return Usage();
    ReplayFiles files;
    std::string reason;
    if (!ReadReplayFiles(from, &files, &reason)) {
        std::fprintf(stderr, "replay: %s: %s\n", from.c_str(), reason.c_str());
        return 1;
    }
    // The result of CreateDirectoryA is not checked, so an already existing directory does not
    // stop the save.
    CreateDirectoryA("Replays", nullptr);
    // For example, n = 3 gives "Replays\Replay3.rpy"; the side files take their names from this
    // path through ReplaySidePath.
    const std::string target = "Replays\\Replay" + std::to_string(n) + ".rpy";
    const struct {
        const char* extension;
        bool present;
        const std::string& bytes;
    } streams[] = {{"rpy", true, files.Main},
                   {"rps", files.HasSkid, files.Skid},
                   {"rpc", files.HasClouds, files.Clouds},
                   {"rpp", files.HasPylo, files.Pylo}};
    for (const auto& s : streams) {
        const std::string path = ReplaySidePath(target, s.extension);
        // A side file the source lacks must not stay behind from an older replay of this number.
        if (!s.present) {
            DeleteFileA(path.c_str());
            continue;
        }
        // A failed write stops the save at once, and files already written in this loop stay on
        // disk.
        if (!WriteAllBytes(path, s.bytes)) {
            std::fprintf(stderr, "replay: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

int Replay(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    if (args[0] == "info") return Info(args);
    if (args[0] == "save") return Save(args);
    return Usage();
}

const ToolCommandRegistration kRegistration("replay", "replay info <file.rpy> ... | replay save <n>", Replay);

} // namespace
