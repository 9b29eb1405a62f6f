// dravo-tool video texture <game path> [--wide 0|1] [--crop 0|1] [--nonpow2 0|1] [--dynamic 0|1]
// [--playvideos 0|1] [--viewport <W>x<H>] [--release <frame>]: plays a video through the engine's video
// player on a headless device and prints the textures, the quad, the frames shown and the result.
#include "tools/MediaArguments.h"
#include "tools/VideoCommand.h"
#include "tools/VideoTextureRun.h"

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "texture <game path> [--wide 0|1] [--crop 0|1] [--nonpow2 0|1] [--dynamic 0|1] "
    "[--playvideos 0|1] [--viewport <W>x<H>] [--release <frame>]";

int Usage() {
    std::fprintf(stderr, "usage: dravo-tool video %s\n", kUsage);
    return 2;
}

// Accepts exactly "0" or "1" and stores 0 or 1; any other text leaves the flag unchanged.
bool ParseFlag(const std::string& text, uint8_t* flag) {
    if (text != "0" && text != "1") return false;
    *flag = text == "1";
    return true;
}

// Parses like video make: each option takes the next argument, and the first argument not starting
// with "--" is the game path. A repeat of that path, an unknown option or a missing value prints
// usage and returns 2.
int Texture(const std::vector<std::string>& args) {
    VideoTextureOptions options;
    bool haveName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--wide" && hasValue)
            ok = ParseFlag(args[++i], &options.wide);
        else if (a == "--crop" && hasValue)
            ok = ParseFlag(args[++i], &options.cropWide);
        else if (a == "--nonpow2" && hasValue)
            ok = ParseFlag(args[++i], &options.nonPow2);
        else if (a == "--dynamic" && hasValue)
            ok = ParseFlag(args[++i], &options.dynamic);
        else if (a == "--playvideos" && hasValue)
            ok = ParseFlag(args[++i], &options.playVideos);
        else if (a == "--viewport" && hasValue) {
            int32_t w = 0, h = 0;
            ok = ParseMediaSize(args[++i], &w, &h);
            // The values are copied even when parsing failed, but the check below then returns
            // before options is used.
            options.width = uint32_t(w);
            options.height = uint32_t(h);
        } else if (a == "--release" && hasValue)
            ok = ParseMediaInt(args[++i], 1, 1000000, &options.releaseFrame);
        else if (a.rfind("--", 0) != 0 && !haveName) {
            options.name = a;
            haveName = true;
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "video texture: bad argument %s\n", a.c_str());
            return Usage();
        }
    }
    if (!haveName) return Usage();
    const VideoTextureResult r = RunVideoTexture(options);
    const VideoPlaybackFigures& f = r.figures;
    // The texture line appears only when a non-zero texture width was reported; the quad, frames
    // and result lines always print.
    if (f.textureWidth)
        std::printf("texture %ux%u u1 %.4f s %.4f\n", f.textureWidth, f.textureHeight, f.u1, f.s);
    std::printf("quad x %.4f %.4f v %.4f %.4f\n", f.x0, f.x1, f.v0, f.v1);
    std::printf("frames %d\n", f.frames);
    std::printf("result %d\n", r.played ? 1 : 0);
    // Returns 0 even when the video did not play; the outcome is printed only in the "result"
    // line.
    return 0;
}

const VideoSubcommandRegistration g_texture("texture", kUsage, Texture);

} // namespace
