// Group "sounds": the demo car's engines (complex sounds with four layers from idle to the limiter, and the
// mid layer alone for the other cars) and the race sounds in "Sounds", with the sounds of the scenario's
// helicopter and boat. Everything is 16-bit mono at 22050 Hz; loops are closed with a cross-fade and
// checked at their seam.
#include "tools/formats/SoundFileWriter.h"
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoSynth.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kEffectsRate = 22050.0;
constexpr size_t kEnginePeriods = 24;
// Every harmonic of the engines stays below this, so that the limiter's pitch keeps it under Nyquist.
constexpr double kEngineTopHz = 1500.0;

size_t Samples(double seconds) {
    return size_t(std::lround(seconds * kEffectsRate));
}

// One engine: the firing period in samples at the sound's base speed and the firings per revolution.
struct EngineVoice {
    const char* name;
    size_t period;
    int firingsPerRevolution;
    uint32_t seed;
};

constexpr EngineVoice kEngines[] = {{"demo_v6", 441, 3, 6}, {"demo_i4", 630, 2, 4}};
constexpr int kMidLayer = 2;

// Four layers of whole periods: orders of the revolution up to kEngineTopHz, the firing orders strong and
// the others as a rumble; each layer from idle to the top lets more of the upper orders through. The
// phases are shared, so that blending neighbouring layers never cancels.
std::array<std::vector<int16_t>, 4> EngineLayers(const EngineVoice& engine) {
    const size_t length = kEnginePeriods * engine.period;
    const double revolutionHz = kEffectsRate / double(engine.period * size_t(engine.firingsPerRevolution));
    SynthNoise noise(engine.seed);
    std::vector<double> phases;
    for (double f = revolutionHz; f < kEngineTopHz; f += revolutionHz)
        phases.push_back(kSynthPi * (noise.Next() + 1.0));
    constexpr double kCutoffHz[4] = {110.0, 220.0, 420.0, 800.0};
    constexpr double kPeak[4] = {9000.0, 10000.0, 11000.0, 12000.0};
    std::array<std::vector<int16_t>, 4> layers;
    for (size_t k = 0; k < 4; ++k) {
        std::vector<double> signal(length + 256, 0.0);
        for (size_t m = 1; m <= phases.size(); ++m) {
            const double f = revolutionHz * double(m);
            const bool firing = m % size_t(engine.firingsPerRevolution) == 0;
            const double amplitude = (firing ? 1.0 : 0.3) * std::exp(-f / kCutoffHz[k]);
            const double step = 2.0 * kSynthPi * f / kEffectsRate;
            for (size_t i = 0; i < signal.size(); ++i)
                signal[i] += amplitude * std::sin(step * double(i) + phases[m - 1]);
        }
        layers[k] = ToPcm16(CloseLoop(signal, length), kPeak[k]);
    }
    return layers;
}

// Filtered noise of `seconds`, after the filters have settled, closed into a loop.
std::vector<double> NoiseLoop(double seconds, uint32_t seed, const std::function<double(double)>& shape) {
    const size_t length = Samples(seconds), settle = 4096;
    SynthNoise noise(seed);
    std::vector<double> signal;
    for (size_t i = 0; i < settle + length + 256; ++i) {
        const double y = shape(noise.Next());
        if (i >= settle) signal.push_back(y);
    }
    return CloseLoop(signal, length);
}

std::vector<double> RollingNoise() {
    Biquad low = Biquad::LowPass(kEffectsRate, 180.0, 0.7), band = Biquad::BandPass(kEffectsRate, 600.0, 1.2);
    return NoiseLoop(1.0, 11, [&](double x) { return low.Step(x) + 0.3 * band.Step(x); });
}

// Load noise: the intake and exhaust roar, a dull, a racing and a sporty colour.
std::vector<double> LoadNoise(double lowHz, double bandHz, double bandQ, double bandGain, uint32_t seed) {
    Biquad low = Biquad::LowPass(kEffectsRate, lowHz, 0.7),
           band = Biquad::BandPass(kEffectsRate, bandHz, bandQ);
    return NoiseLoop(1.0, seed, [&](double x) { return low.Step(x) + bandGain * band.Step(x); });
}

// The tyre squeal, recorded at half the pitch it is played at: a wavering tone with two overtones and a
// little narrow-band hiss.
std::vector<double> Squeal() {
    const size_t length = Samples(1.0);
    Biquad hiss = Biquad::BandPass(kEffectsRate, 700.0, 8.0);
    SynthNoise noise(21);
    std::vector<double> signal(length + 256);
    double phase = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = double(i) / kEffectsRate;
        const double f = 700.0 * (1.0 + 0.03 * std::sin(2 * kSynthPi * 5.3 * t) +
                                  0.01 * std::sin(2 * kSynthPi * 13.1 * t));
        phase += 2 * kSynthPi * f / kEffectsRate;
        const double swell = 0.85 + 0.15 * std::sin(2 * kSynthPi * 3.7 * t);
        signal[i] = swell * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase)) +
                    0.25 * hiss.Step(noise.Next());
    }
    return CloseLoop(signal, length);
}

// A decaying partial: frequency ratio to the base, gain and decay time in seconds.
struct Partial {
    double ratio, gain, decay;
};

// A one-shot: decaying partials over a base that may fall (start to end Hz), with a noise burst through a
// filter; a short attack and a fade at the end keep both ends free of clicks.
std::vector<double> Hit(double seconds, double startHz, double endHz, std::initializer_list<Partial> partials,
                        Biquad burstFilter, double burstGain, double burstDecay, uint32_t seed) {
    const size_t count = Samples(seconds), attack = 32, fade = 256;
    SynthNoise noise(seed);
    std::vector<double> out(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kEffectsRate;
        const double base = endHz + (startHz - endHz) * std::exp(-t / 0.08);
        phase += 2 * kSynthPi * base / kEffectsRate;
        double v = burstGain * std::exp(-t / burstDecay) * burstFilter.Step(noise.Next());
        for (const Partial& p : partials)
            v += p.gain * std::exp(-t / p.decay) * std::sin(p.ratio * phase);
        const double edge = std::min({1.0, double(i) / attack, double(count - 1 - i) / fade});
        out[i] = v * edge;
    }
    return out;
}

// The way-point chime: two bell notes, the second a fifth above and a little later.
std::vector<double> Chime() {
    const size_t count = Samples(0.8), second = Samples(0.12);
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i) {
        const auto bell = [](double f, double t) {
            return std::exp(-t / 0.35) *
                   (std::sin(2 * kSynthPi * f * t) + 0.3 * std::sin(4 * kSynthPi * f * t) +
                    0.1 * std::sin(6 * kSynthPi * f * t));
        };
        const double t = double(i) / kEffectsRate;
        double v = bell(1318.5, t);
        if (i >= second) v += bell(1975.5, double(i - second) / kEffectsRate);
        out[i] = v * std::min({1.0, double(i) / 32.0, double(count - 1 - i) / 256.0});
    }
    return out;
}

// The helicopter: the rotor's thump eleven times a second over the turbine's whine.
std::vector<double> HelicopterSound() {
    const size_t period = 2000, length = period * 22;
    Biquad thump = Biquad::LowPass(kEffectsRate, 160.0, 0.8),
           whine = Biquad::BandPass(kEffectsRate, 1400.0, 6.0);
    SynthNoise noise(51);
    std::vector<double> signal(length + 256);
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = double(i % period) / kEffectsRate;
        const double beat = std::exp(-t / 0.03);
        signal[i] = 3.0 * beat * thump.Step(noise.Next()) + 0.5 * beat * std::sin(2 * kSynthPi * 55.0 * t) +
                    0.2 * whine.Step(noise.Next()) +
                    0.04 * std::sin(2 * kSynthPi * 1100.0 * double(i) / kEffectsRate);
    }
    return CloseLoop(signal, length);
}

// The boat's outboard motor: a buzzing single cylinder at 90 firings a second over the splash of the water.
std::vector<double> BoatMotor() {
    const size_t period = 245, length = period * 90;
    Biquad splash = Biquad::BandPass(kEffectsRate, 900.0, 0.7);
    SynthNoise noise(52);
    std::vector<double> phases;
    for (int m = 0; m < 14; ++m)
        phases.push_back(kSynthPi * (noise.Next() + 1.0));
    std::vector<double> signal(length + 256);
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = double(i) / kEffectsRate;
        double v = 0.0;
        for (size_t m = 1; m <= phases.size(); ++m)
            v += std::sin(2 * kSynthPi * 90.0 * double(m) * t + phases[m - 1]) / double(m);
        signal[i] = v + 0.4 * splash.Step(noise.Next());
    }
    return CloseLoop(signal, length);
}

struct Sound {
    std::string path;
    std::vector<int16_t> samples;
    bool loop;
};

std::vector<Sound> RaceSounds() {
    std::vector<Sound> sounds;
    const auto add = [&](const char* name, const std::vector<double>& s, double peak, bool loop) {
        sounds.push_back({std::string("Sounds/") + name + ".wav", ToPcm16(s, peak), loop});
    };
    add("fahrger", RollingNoise(), 7000, true);
    add("lastger_b_norm", LoadNoise(350.0, 700.0, 1.0, 0.3, 31), 7000, true);
    add("lastger_b_renn", LoadNoise(250.0, 1100.0, 2.0, 1.2, 32), 8000, true);
    add("lastger_b_sport", LoadNoise(300.0, 800.0, 1.5, 0.7, 33), 7500, true);
    add("skid_small", Squeal(), 8000, true);
    add("bum3_a",
        Hit(0.45, 110, 40, {{1, 1.0, 0.09}}, Biquad::LowPass(kEffectsRate, 400, 0.7), 0.8, 0.02, 41), 14000,
        false);
    add("bum4_a",
        Hit(0.5, 90, 35, {{1, 1.0, 0.13}, {2.1, 0.2, 0.05}}, Biquad::LowPass(kEffectsRate, 300, 0.7), 1.0,
            0.03, 42),
        15000, false);
    add("bum5_a",
        Hit(0.7, 310, 310, {{1, 0.8, 0.35}, {2.76, 0.6, 0.25}, {5.4, 0.4, 0.15}, {8.9, 0.2, 0.08}},
            Biquad::BandPass(kEffectsRate, 2000, 0.8), 1.5, 0.05, 43),
        15000, false);
    add("bum6_a",
        Hit(0.7, 260, 260, {{1, 0.8, 0.4}, {2.63, 0.6, 0.3}, {5.1, 0.4, 0.12}, {7.7, 0.25, 0.07}},
            Biquad::BandPass(kEffectsRate, 1700, 0.8), 1.5, 0.06, 44),
        15000, false);
    add("bum7_a",
        Hit(0.25, 900, 900, {{1, 0.7, 0.05}, {2.4, 0.4, 0.03}}, Biquad::BandPass(kEffectsRate, 3000, 1.0),
            0.8, 0.01, 45),
        11000, false);
    add("bum8_a",
        Hit(0.25, 1150, 1150, {{1, 0.7, 0.045}, {2.7, 0.35, 0.025}},
            Biquad::BandPass(kEffectsRate, 3500, 1.0), 0.8, 0.01, 46),
        11000, false);
    add("Pylo_a",
        Hit(0.3, 260, 260, {{1, 1.0, 0.06}, {2.35, 0.5, 0.04}, {4.0, 0.25, 0.03}},
            Biquad::LowPass(kEffectsRate, 500, 0.7), 0.6, 0.015, 47),
        11000, false);
    add("waypoint", Chime(), 9000, false);
    // The scenario's path objects.
    add("heli", HelicopterSound(), 12000, true);
    add("boat", BoatMotor(), 9000, true);
    return sounds;
}

} // namespace

const std::vector<std::string>& DemoSoundsGroupRacePaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (const char* name :
             {"fahrger", "lastger_b_norm", "lastger_b_renn", "lastger_b_sport", "skid_small", "bum3_a",
              "bum4_a", "bum5_a", "bum6_a", "bum7_a", "bum8_a", "Pylo_a", "waypoint", "heli", "boat"})
            p.push_back(std::string("Sounds/") + name + ".wav");
        return p;
    }();
    return paths;
}

bool BuildSoundsGroup(DemoGroupOutput* out, std::string* error) {
    for (const EngineVoice& engine : kEngines) {
        const std::array<std::vector<int16_t>, 4> layers = EngineLayers(engine);
        std::vector<std::array<int16_t, 4>> records(layers[0].size());
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = {layers[0][i], layers[1][i], layers[2][i], layers[3][i]};
        for (size_t k = 0; k < 4; ++k)
            if (!LoopSeamIsSmooth(layers[k].data(), layers[k].size())) {
                *error = std::string("loop seam of ") + engine.name + " layer " + std::to_string(k);
                return false;
            }
        const std::string base = std::string("Motoren/") + engine.name;
        out->files.push_back({base + ".csx", CsxBytes(records)});
        out->files.push_back({base + ".wav", WavBytes(layers[kMidLayer])});
    }
    for (const Sound& sound : RaceSounds()) {
        if (sound.loop && !LoopSeamIsSmooth(sound.samples.data(), sound.samples.size())) {
            *error = "loop seam of " + sound.path;
            return false;
        }
        out->files.push_back({sound.path, WavBytes(sound.samples)});
    }
    return true;
}
