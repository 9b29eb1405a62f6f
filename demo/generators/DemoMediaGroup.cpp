// Group "media": the front end's fonts, sounds and logo.
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/TgaFile.h"
#include "demo/generators/DemoArt.h"
#include "demo/generators/DemoContent.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Every generated sound uses this rate; sample counts are seconds times 22050, rounded.
constexpr double kRate = 22050.0;
constexpr double kPi = 3.14159265358979;

// Tones one after the other, each with a short fade at both ends.
std::vector<int16_t> Tones(std::initializer_list<std::pair<double, double>> tones, double amplitude) {
    std::vector<int16_t> samples;
    for (const auto& [frequency, seconds] : tones) {
        const int count = static_cast<int>(std::lround(seconds * kRate));
        // The fade is at most 110 samples (about 5 ms) and at most half the tone, so the two ramps
        // never overlap. For example, 0.06 s gives 1323 samples and a fade of 110.
        const int fade = std::min(count / 2, 110);
        for (int i = 0; i < count; ++i) {
            // edge rises from 0 at the first sample to 1 after the fade and falls back to 0 at the
            // last, so each tone starts and ends silent.
            const double edge = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
            samples.push_back(static_cast<int16_t>(
                std::lround(amplitude * edge * std::sin(2 * kPi * frequency * i / kRate))));
        }
    }
    return samples;
}

// A short tick: a decaying 2 kHz burst.
std::vector<int16_t> Tick() {
    std::vector<int16_t> samples;
    // 0.025 s is 551 samples. exp(-i/90) falls to about 0.002 by the last one, so the burst dies
    // out.
    const int count = static_cast<int>(std::lround(0.025 * kRate));
    for (int i = 0; i < count; ++i)
        samples.push_back(static_cast<int16_t>(
            std::lround(9000.0 * std::exp(-i / 90.0) * std::sin(2 * kPi * 2000.0 * i / kRate))));
    return samples;
}

} // namespace

bool BuildMediaGroup(DemoGroupOutput* out, std::string*) {
    out->files.push_back({"FrontEnd/Fonts/big.tga", BuildTga(BuildFrontEndFont(26), 32, true)});
    out->files.push_back({"FrontEnd/Fonts/small.tga", BuildTga(BuildFrontEndFont(15), 32, true)});
    out->files.push_back({"FrontEnd/Sounds/click.wav", WavBytes(Tick())});
    // ok plays 660 then 990 Hz and back plays the same tones reversed. Each tone is 1323 samples,
    // 2646 in all.
    out->files.push_back({"FrontEnd/Sounds/ok.wav", WavBytes(Tones({{660.0, 0.06}, {990.0, 0.06}}, 7000))});
    out->files.push_back({"FrontEnd/Sounds/back.wav", WavBytes(Tones({{990.0, 0.06}, {660.0, 0.06}}, 7000))});
    out->files.push_back({"FrontEnd/Bitmaps/logo.tga", BuildTga(BuildLogo(), 32, false)});
    return true;
}
