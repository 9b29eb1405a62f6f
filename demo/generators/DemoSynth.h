#pragma once
// Small synthesis helpers for the demo's sounds and music: a repeatable noise source, biquad filters,
// loops closed with a cross-fade, and conversion to 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr double kSynthPi = 3.14159265358979323846;

// Repeatable white noise in [-1, 1): the same seed gives the same samples on every machine.
class SynthNoise {
public:
    explicit SynthNoise(uint32_t seed) : state_(seed) {}
    double Next();

private:
    uint32_t state_;
};

// A second-order filter (direct form I) with the usual low-pass, high-pass and band-pass designs.
class Biquad {
public:
    static Biquad LowPass(double rate, double frequency, double q);
    static Biquad HighPass(double rate, double frequency, double q);
    static Biquad BandPass(double rate, double frequency, double q); // 0 dB at the centre
    double Step(double x);

private:
    static Biquad Make(double rate, double frequency, double q, int kind);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Length samples of a loop made from length + fade samples of a continuous signal: the first `fade`
// samples blend from the signal's continuation behind `length` into its start, so that sample length - 1
// runs on into sample 0 as it ran on in the signal.
std::vector<double> CloseLoop(const std::vector<double>& signal, size_t length, size_t fade = 256);

// Scales so that the largest magnitude becomes `peak` (0 stays 0) and rounds to 16-bit samples.
std::vector<int16_t> ToPcm16(const std::vector<double>& samples, double peak);

// Interleaves two channels into 16-bit stereo frames, both scaled by the same factor to `peak`.
std::vector<int16_t> ToPcm16Stereo(const std::vector<double>& left, const std::vector<double>& right,
                                   double peak);

// True when the step from the last sample back to the first is smaller than the largest step between
// neighbours inside the loop. `stride` and `offset` pick one channel or layer of interleaved samples.
bool LoopSeamIsSmooth(const int16_t* samples, size_t frames, size_t stride = 1, size_t offset = 0);
