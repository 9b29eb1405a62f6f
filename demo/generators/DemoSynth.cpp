/*
 * Generators make one SynthNoise per seed and one Biquad per filter, synthesize a signal longer
 * than the loop they want, trim it with CloseLoop, scale it with ToPcm16 and test looped results
 * with LoopSeamIsSmooth. Filters and noise carry state between calls, so each must step through
 * its samples in order.
 */
#include "demo/generators/DemoSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double SynthNoise::Next() {
    // xorshift32: state 0 would stay 0.
    if (state_ == 0) state_ = 0x9E3779B9u;
    // The shifts never turn a nonzero state into 0, so the guard above is needed only for seed 0.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 maps the unsigned state onto [-1, 1); for example, state 2^31 gives 0.
    return double(state_) / 2147483648.0 - 1.0;
}

// Kind 0 is low-pass, 1 high-pass and any other value band-pass. Every coefficient is divided by
// a0, so Step needs no a0 term.
Biquad Biquad::Make(double rate, double frequency, double q, int kind) {
    const double w = 2.0 * kSynthPi * frequency / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    Biquad f;
    switch (kind) {
    case 0:
        f.b0_ = f.b2_ = (1 - cw) / 2 / a0, f.b1_ = (1 - cw) / a0;
        break;
    case 1:
        f.b0_ = f.b2_ = (1 + cw) / 2 / a0, f.b1_ = -(1 + cw) / a0;
        break;
    default:
        f.b0_ = alpha / a0, f.b1_ = 0, f.b2_ = -alpha / a0;
        break;
    }
    f.a1_ = -2 * cw / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::LowPass(double rate, double frequency, double q) {
    return Make(rate, frequency, q, 0);
}

Biquad Biquad::HighPass(double rate, double frequency, double q) {
    return Make(rate, frequency, q, 1);
}

Biquad Biquad::BandPass(double rate, double frequency, double q) {
    return Make(rate, frequency, q, 2);
}

double Biquad::Step(double x) {
    // The new output uses the old history, and only then does the history shift by one sample.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

std::vector<double> CloseLoop(const std::vector<double>& signal, size_t length, size_t fade) {
    // Capping fade at length keeps the blend inside the loop.
    fade = std::min(fade, length);
    std::vector<double> loop(signal.begin(),
                             signal.begin() + std::ptrdiff_t(std::min(length, signal.size())));
    loop.resize(length, 0.0);
    // For example, with length 4 and fade 2, loop[0] = s[4] and loop[1] = 0.5 s[1] + 0.5 s[5], so
    // s[3] runs on into s[4] as before. If the signal is too short, the blend stops early.
    for (size_t i = 0; i < fade && length + i < signal.size(); ++i) {
        const double w = double(i) / double(fade); // 0: all continuation, towards 1: all start
        loop[i] = w * signal[i] + (1.0 - w) * signal[length + i];
    }
    return loop;
}

namespace {

double ScaleTo(double largest, double peak) {
    // Silent input gets scale 0 instead of a division by zero.
    return largest > 0 ? peak / largest : 0.0;
}

int16_t Round16(double v) {
    // Clamping before the narrowing cast makes overshoot saturate instead of wrapping.
    return int16_t(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

std::vector<int16_t> ToPcm16(const std::vector<double>& samples, double peak) {
    double largest = 0;
    for (double v : samples)
        largest = std::max(largest, std::fabs(v));
    const double scale = ScaleTo(largest, peak);
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = Round16(samples[i] * scale);
    return out;
}

std::vector<int16_t> ToPcm16Stereo(const std::vector<double>& left, const std::vector<double>& right,
                                   double peak) {
    const size_t frames = std::min(left.size(), right.size());
    double largest = 0;
    for (size_t i = 0; i < frames; ++i)
        largest = std::max({largest, std::fabs(left[i]), std::fabs(right[i])});
    const double scale = ScaleTo(largest, peak);
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = Round16(left[i] * scale);
        out[2 * i + 1] = Round16(right[i] * scale);
    }
    return out;
}

bool LoopSeamIsSmooth(const int16_t* samples, size_t frames, size_t stride, size_t offset) {
    if (frames < 2) return false;
    const auto at = [&](size_t i) { return int32_t(samples[i * stride + offset]); };
    int32_t largest = 0;
    for (size_t i = 1; i < frames; ++i)
        largest = std::max(largest, std::abs(at(i) - at(i - 1)));
    // The test is strict: a constant loop (largest 0) fails, and a seam equal to the largest inner
    // step fails too.
    return std::abs(at(0) - at(frames - 1)) < largest;
}
