/*
 * Generates repeatable pseudo-random numbers and smooth tileable noise. SeededRandom fills each
 * PeriodicNoise lattice from a fixed seed, MakeOctaves builds lattices of doubling period with
 * their own seeds, and FractalNoise blends samples from all of them into one value.
 */
#include "tools/formats/ProceduralNoise.h"

#include <cmath>

uint64_t SeededRandom::Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SeededRandom::Unit() {
    // The top 53 bits multiplied by 2^-53 give a double in [0, 1) that is represented exactly.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

PeriodicNoise::PeriodicNoise(int32_t period, uint64_t seed) : period_(period > 0 ? period : 1) {
    SeededRandom random(seed);
    lattice_.resize(static_cast<size_t>(period_) * static_cast<size_t>(period_));
    for (double& value : lattice_)
        value = random.Unit();
}

double PeriodicNoise::At(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto wrap = [this](double v) {
        const auto i = static_cast<int64_t>(v) % period_;
        // Moves negative remainders into range: with period 8, x = -0.5 floors to -1, whose
        // remainder -1 becomes 7, so the lattice wraps on both sides.
        return static_cast<size_t>(i < 0 ? i + period_ : i);
    };
    const size_t x0 = wrap(fx), y0 = wrap(fy), x1 = wrap(fx + 1), y1 = wrap(fy + 1);
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const size_t p = static_cast<size_t>(period_);
    const double a = lattice_[y0 * p + x0], b = lattice_[y0 * p + x1];
    const double c = lattice_[y1 * p + x0], d = lattice_[y1 * p + x1];
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

std::vector<PeriodicNoise> MakeOctaves(int32_t basePeriod, int32_t count, uint64_t seed) {
    std::vector<PeriodicNoise> octaves;
    for (int32_t k = 0; k < count; ++k)
        octaves.emplace_back(basePeriod << k, seed * 1000003ull + uint64_t(k));
    return octaves;
}

double FractalNoise(const std::vector<PeriodicNoise>& octaves, double u, double v) {
    double sum = 0, weight = 1, total = 0;
    for (const PeriodicNoise& octave : octaves) {
        const double period = static_cast<double>(octave.Period());
        sum += weight * octave.At(u * period, v * period);
        total += weight;
        weight *= 0.5;
    }
    // Dividing by the weight total keeps the result in 0..1; four octaves weigh 1 + 0.5 + 0.25 +
    // 0.125 = 1.875, and an empty list gives 0.
    return total > 0 ? sum / total : 0;
}
