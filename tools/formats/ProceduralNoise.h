#pragma once
// Seeded randomness and tileable value noise for the generated artwork. Each user makes its own generator
// with a fixed seed, so pictures never depend on the game's random numbers or on the order of other work.
#include <cstdint>
#include <vector>

class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    // Uniform in [0, 1).
    double Unit();

private:
    uint64_t state_;
};

// Value noise on a square lattice of `period` cells that repeats every period cells, so a picture that
// maps its width onto whole periods tiles seamlessly.
class PeriodicNoise {
public:
    PeriodicNoise(int32_t period, uint64_t seed);
    // At lattice coordinates (x, y); 0..1, smoothly interpolated.
    double At(double x, double y) const;
    int32_t Period() const { return period_; }

private:
    int32_t period_;
    std::vector<double> lattice_;
};

// Sum of octaves: octave k has period base << k over the unit square (u, v in 0..1), weights halving;
// result 0..1.
double FractalNoise(const std::vector<PeriodicNoise>& octaves, double u, double v);
// Octaves of periods base, 2 base, ... for FractalNoise.
std::vector<PeriodicNoise> MakeOctaves(int32_t basePeriod, int32_t count, uint64_t seed);
