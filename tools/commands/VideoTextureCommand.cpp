// dravo-tool video texture <game path> [--wide 0|1] [--crop 0|1] [--nonpow2 0|1] [--dynamic 0|1]
// [--playvideos 0|1] [--viewport <W>x<H>] [--release <frame>]: plays a video through the engine's video
// player on a headless device and prints the textures, the quad, the frames shown and the result.
#include "engine/EngineMath.h"
#include "engine/UserMessage.h"
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "tools/commands/FileFault.h"
#include "tools/commands/MediaArguments.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/VideoTextureRun.h"

#include <cstdio>

namespace video_texture_command {
namespace {

constexpr const char* kUsage = "<game path> [--wide 0|1] [--crop 0|1] [--nonpow2 0|1] [--dynamic 0|1] "
                               "[--playvideos 0|1] [--viewport <W>x<H>] [--release <frame>]";

bool ParseFlag(const std::string& text, uint8_t* flag) {
    if (text != "0" && text != "1") return false;
    *flag = text == "1";
    return true;
}

int Texture(const std::vector<std::string>& args) {
    VideoTextureOptions options;
    const auto flag = [](uint8_t* out) { return [out](const std::string& v) { return ParseFlag(v, out); }; };
    ToolArgs parser;
    parser.Value("--wide", flag(&options.wide))
        .Value("--crop", flag(&options.cropWide))
        .Value("--nonpow2", flag(&options.nonPow2))
        .Value("--dynamic", flag(&options.dynamic))
        .Value("--playvideos", flag(&options.playVideos))
        .Value("--viewport",
               [&options](const std::string& v) {
                   int32_t w = 0, h = 0;
                   if (!ParseMediaSize(v, &w, &h)) return false;
                   options.width = uint32_t(w);
                   options.height = uint32_t(h);
                   return true;
               })
        .Value("--release", [&options](const std::string& v) {
            return ParseMediaInt(v, 1, 1000000, &options.releaseFrame);
        });
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    if (parser.Positional().size() != 1) return ToolUsage();
    options.name = parser.Positional()[0];
    const VideoTextureResult r = [&options] {
        const FileFaultsToLogOnly ownReason; // a video not shown is named below with the true reason
        return RunVideoTexture(options);
    }();
    const VideoPlaybackFigures& f = r.figures;
    if (f.textureWidth)
        std::printf("texture %ux%u u1 %.4f s %.4f\n", f.textureWidth, f.textureHeight, f.u1, f.s);
    std::printf("quad x %.4f %.4f v %.4f %.4f\n", f.x0, f.x1, f.v0, f.v1);
    std::printf("frames %d\n", f.frames);
    std::printf("result %d\n", r.played ? 1 : 0);
    std::fflush(stdout);
    // Nothing shown with videos on: the file is to blame, or else the device.
    if (!r.played && f.textureWidth == 0 && options.playVideos) {
        std::string file = options.name;
        ChangeExtension(file, "WMV");
        std::string reason = UnplayableMediaReason(ResolveGamePath(file), true);
        if (reason.empty()) reason = "the video could not be shown on the headless device";
        WriteMessage(stderr, "video texture: %s: %s\n", file.c_str(), reason.c_str());
        return 1;
    }
    return 0;
}

const ToolSubcommandRegistration g_texture("video", "texture", kUsage, Texture);

} // namespace
} // namespace video_texture_command
