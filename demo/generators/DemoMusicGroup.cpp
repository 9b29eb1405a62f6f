// Group "music": a small music folder. "MyMusic\DEMO1.WAV" is an 8-second loop at 44100 Hz stereo (drums,
// bass, pad), "MyMusic\Demo\DEMO2.WAV" an album song at 22050 Hz mono, so the music player converts it.
// The number files already hold both songs and the album, so a scan gives them fixed ids and writes nothing.
#include "tools/formats/SoundFileWriter.h"
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A stereo buffer rendered in a circle: whatever sounds past the end comes round to the start, so the
// loop has no seam.
struct LoopMix {
    double rate;
    std::vector<double> left, right;
    LoopMix(double r, size_t frames) : rate(r), left(frames), right(frames) {}
    void Add(size_t frame, double value, double pan) { // pan -1 left .. 1 right
        const size_t i = frame % left.size();
        left[i] += value * (1.0 - pan) * 0.5;
        right[i] += value * (1.0 + pan) * 0.5;
    }
    size_t At(double seconds) const { return size_t(std::lround(seconds * rate)); }
};

void Kick(LoopMix& mix, double start) {
    const size_t n = mix.At(0.35), s = mix.At(start);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / mix.rate;
        phase += 2 * kSynthPi * (50.0 + 100.0 * std::exp(-t / 0.03)) / mix.rate;
        mix.Add(s + i, 0.9 * std::exp(-t / 0.09) * std::sin(phase) * std::min(1.0, double(i) / 16.0), 0.0);
    }
}

void Snare(LoopMix& mix, double start, SynthNoise& noise) {
    const size_t n = mix.At(0.2), s = mix.At(start);
    Biquad band = Biquad::BandPass(mix.rate, 1800.0, 0.7);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / mix.rate;
        const double v =
            std::exp(-t / 0.05) * (0.9 * band.Step(noise.Next()) + 0.3 * std::sin(2 * kSynthPi * 190.0 * t));
        mix.Add(s + i, 0.6 * v * std::min(1.0, double(i) / 16.0), -0.1);
    }
}

void HiHat(LoopMix& mix, double start, double level, SynthNoise& noise) {
    const size_t n = mix.At(0.06), s = mix.At(start);
    Biquad high = Biquad::HighPass(mix.rate, 7000.0, 0.7);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / mix.rate;
        mix.Add(s + i, level * std::exp(-t / 0.015) * high.Step(noise.Next()), 0.35);
    }
}

// A plucked bass note: a few harmonics whose upper ones die away first.
void Bass(LoopMix& mix, double start, double seconds, int midi) {
    const size_t n = mix.At(seconds), s = mix.At(start);
    const double f = NoteHz(midi);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / mix.rate;
        double v = 0;
        for (int h = 1; h <= 4; ++h)
            v += std::exp(-t * (2.0 + 6.0 * h)) / h * std::sin(2 * kSynthPi * f * h * t);
        const double edge = std::min({1.0, double(i) / 32.0, double(n - 1 - i) / 256.0});
        mix.Add(s + i, 0.55 * v * edge, 0.0);
    }
}

// A soft pad chord: two slightly detuned voices per note, one a little to each side, with a slow swell and
// a release that rings on past the bar.
void Pad(LoopMix& mix, double start, double seconds, const std::array<int, 3>& notes) {
    const double release = 0.6;
    const size_t n = mix.At(seconds + release), s = mix.At(start);
    for (int midi : notes) {
        const double f = NoteHz(midi);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / mix.rate;
            const double swell =
                std::min(1.0, t / 0.4) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.15));
            const double a =
                std::sin(2 * kSynthPi * f * 0.997 * t) + 0.25 * std::sin(4 * kSynthPi * f * 0.997 * t);
            const double b =
                std::sin(2 * kSynthPi * f * 1.003 * t) + 0.25 * std::sin(4 * kSynthPi * f * 1.003 * t);
            mix.Add(s + i, 0.09 * swell * a, -0.6);
            mix.Add(s + i, 0.09 * swell * b, 0.6);
        }
    }
}

// Four bars at 120 beats a minute, A minor, F, C, G.
std::vector<int16_t> LoopSong() {
    constexpr double kRate = 44100.0, kBeat = 0.5, kBar = 4 * kBeat;
    LoopMix mix(kRate, size_t(4 * kBar * kRate));
    SynthNoise noise(71);
    const int roots[4] = {45, 41, 48, 43};
    const std::array<int, 3> chords[4] = {{{57, 60, 64}}, {{57, 60, 65}}, {{55, 60, 64}}, {{55, 59, 62}}};
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * kBar;
        for (double beat : {0.0, 2.0, 2.5})
            Kick(mix, b0 + beat * kBeat);
        for (double beat : {1.0, 3.0})
            Snare(mix, b0 + beat * kBeat, noise);
        for (int e = 0; e < 8; ++e)
            HiHat(mix, b0 + e * kBeat / 2, e % 2 ? 0.18 : 0.3, noise);
        for (int e = 0; e < 8; ++e)
            Bass(mix, b0 + e * kBeat / 2, kBeat / 2 - 0.02, roots[bar] + (e % 4 == 3 ? 12 : 0));
        Pad(mix, b0, kBar, chords[bar]);
    }
    return ToPcm16Stereo(mix.left, mix.right, 22000.0);
}

// The album song: a bell melody over a soft bass at 100 beats a minute, fading out in its last beat.
std::string AlbumSong() {
    constexpr double kRate = 22050.0, kBeat = 0.6;
    const int melody[] = {69, 72, 76, 74, 72, 69, 67, 69};
    const int bass[] = {45, 45, 41, 43};
    const size_t count = size_t(8 * kBeat * kRate);
    std::vector<double> song(count, 0.0);
    const auto note = [&](double start, double seconds, int midi, double gain, double decay) {
        const double f = NoteHz(midi);
        const size_t s = size_t(start * kRate), n = size_t(seconds * kRate);
        for (size_t i = 0; i < n && s + i < count; ++i) {
            const double t = double(i) / kRate;
            const double v = std::sin(2 * kSynthPi * f * t) + 0.2 * std::sin(2 * kSynthPi * 2.01 * f * t);
            song[s + i] += gain * std::exp(-t / decay) * v * std::min(1.0, double(i) / 32.0);
        }
    };
    for (int i = 0; i < 8; ++i)
        note(i * kBeat, 2 * kBeat, melody[i], 0.5, 0.4);
    for (int i = 0; i < 4; ++i)
        note(i * 2 * kBeat, 2 * kBeat, bass[i], 0.4, 0.8);
    const size_t fade = size_t(kBeat * kRate);
    for (size_t i = 0; i < fade; ++i)
        song[count - 1 - i] *= double(i) / double(fade);
    return WavBytes(ToPcm16(song, 20000.0));
}

std::string NumberFile(const char* key) {
    return std::string("[UIDs]\r\n") + key + "=1\r\n[Current]\r\nCurrentID=1\r\n";
}

} // namespace

bool BuildMusicGroup(DemoGroupOutput* out, std::string* error) {
    const std::vector<int16_t> loop = LoopSong();
    for (size_t channel = 0; channel < 2; ++channel)
        if (!LoopSeamIsSmooth(loop.data(), loop.size() / 2, 2, channel)) {
            *error = "loop seam of MyMusic/DEMO1.WAV";
            return false;
        }
    WavFormat format;
    format.channels = 2;
    format.rate = 44100;
    std::string data;
    for (int16_t v : loop) { // little-endian, left then right
        data += char(uint16_t(v) & 0xFF);
        data += char(uint16_t(v) >> 8);
    }
    out->files.push_back({"MyMusic/DEMO1.WAV", WavBytes(format, data)});
    out->files.push_back({"MyMusic/Demo/DEMO2.WAV", AlbumSong()});
    out->files.push_back({"MyMusic/MyMusic_SongUid_DB.ini", NumberFile("DEMO1.WAV")});
    out->files.push_back({"MyMusic/AlbUid_DB.ini", NumberFile("Demo")});
    out->files.push_back({"MyMusic/Demo_SongUid_DB.ini", NumberFile("DEMO2.WAV")});
    return true;
}
