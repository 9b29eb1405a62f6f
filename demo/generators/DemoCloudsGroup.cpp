// Group "clouds": the 31 cloud pictures. The engine takes the fog colour from each picture's mean colour,
// so every picture is steered to the mean of its look: blue sky with cumulus, overcast, night with stars,
// blue sky with high streaks. The weather picks 1-12 for a day, 25-31 for a day on a scenario's third
// variant, and 7-9 and 13-24 for a night: 7-9 serve both, so they are a heavy, dark overcast, a night
// without stars or a gloomy day, whose fog stays no lighter than the rain's grey.
#include "tools/formats/ProceduralNoise.h"
#include "tools/formats/PtxWriter.h"
#include "demo/generators/DemoContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

enum class Look { Cumulus, Overcast, Night, Streaks };

struct CloudRgb {
    double r, g, b;
};

Look LookOf(int n) {
    if (n >= 7 && n <= 9) return Look::Overcast;
    if (n >= 13 && n <= 24) return Look::Night;
    if (n >= 25) return Look::Streaks;
    return Look::Cumulus;
}

CloudRgb TargetOf(Look look) {
    switch (look) {
    case Look::Cumulus:
        return {150, 175, 205};
    case Look::Overcast:
        return {50, 53, 62};
    case Look::Night:
        return {18, 22, 38};
    case Look::Streaks:
        return {135, 170, 215};
    }
    return {0, 0, 0};
}

CloudRgb MixCloud(const CloudRgb& a, const CloudRgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The picture before its mean is steered, as floating-point colours.
std::vector<CloudRgb> Draw(int n, Look look) {
    const auto noise = MakeOctaves(4, 4, 1900 + uint64_t(n));
    SeededRandom random(3100 + uint64_t(n));
    std::vector<CloudRgb> pixels(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double u = x / 128.0, v = y / 128.0;
            const double f = FractalNoise(noise, u, v);
            CloudRgb c{};
            switch (look) {
            case Look::Cumulus: {
                const double cloud = std::clamp((f - 0.5 + 0.02 * (n % 6)) * 3.5, 0.0, 1.0);
                c = MixCloud({90, 140, 215}, {245, 245, 248}, cloud);
                break;
            }
            case Look::Overcast:
                // Darker folds in a low cloud deck.
                c = MixCloud({28, 30, 38}, {78, 82, 92}, f);
                break;
            case Look::Night:
                c = MixCloud({10, 12, 26}, {30, 34, 56}, f);
                break;
            case Look::Streaks: {
                // High thin clouds across a day sky: the noise along one column, the same across the picture
                // (so it still tiles), broken up by the picture's own noise.
                const double streak = FractalNoise(noise, 0.3, v);
                c = MixCloud({85, 140, 220}, {235, 240, 248}, std::clamp((streak + f) * 1.2 - 0.9, 0.0, 1.0));
                break;
            }
            }
            pixels[size_t(y) * 128 + size_t(x)] = c;
        }
    if (look == Look::Night)
        for (int i = 0; i < 60; ++i) {
            const size_t at = size_t(random.Next() % (128 * 128));
            const double bright = 150 + 100 * random.Unit();
            pixels[at] = {bright, bright, bright * 0.95 + 10};
        }
    return pixels;
}

RgbaImage CloudImage(int n) {
    const Look look = LookOf(n);
    const CloudRgb target = TargetOf(look);
    std::vector<CloudRgb> pixels = Draw(n, look);
    // Steer the mean onto the target: shift every channel by the difference, twice, as clamping moves it.
    for (int pass = 0; pass < 3; ++pass) {
        CloudRgb sum{0, 0, 0};
        for (const CloudRgb& p : pixels) {
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
        }
        const double count = double(pixels.size());
        const CloudRgb shift{target.r - sum.r / count, target.g - sum.g / count, target.b - sum.b / count};
        for (CloudRgb& p : pixels) {
            p.r = std::clamp(p.r + shift.r, 0.0, 255.0);
            p.g = std::clamp(p.g + shift.g, 0.0, 255.0);
            p.b = std::clamp(p.b + shift.b, 0.0, 255.0);
        }
    }
    RgbaImage image(128, 128);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const auto channel = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 255.0))); };
        image.pixels[i] =
            0xFF000000u | channel(pixels[i].r) << 16 | channel(pixels[i].g) << 8 | channel(pixels[i].b);
    }
    return image;
}

} // namespace

bool BuildCloudsGroup(DemoGroupOutput* out, std::string*) {
    for (int n = 1; n <= 31; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "Clouds/Clouds%02d.PTX", n);
        out->files.push_back({path, BuildPtx(CloudImage(n), PtxPixelFormat::X1R5G5B5, 0)});
    }
    return true;
}
