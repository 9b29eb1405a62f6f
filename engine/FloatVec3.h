#pragma once
// Helpers on 3-vectors stored as float[3] and on row-major 3x3 frames stored as float[9], the layout the
// game's records keep positions, speeds and orientations in.
#include <cmath>

inline constexpr float kTwoPi = 6.2831853f;

inline float Dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline void Cross3(const float* a, const float* b, float* out) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline float Length3(const float* v) {
    return std::sqrt(Dot3(v, v));
}
inline float Distance3(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Length3(d);
}
// Column c of a row-major frame.
inline void Column3(const float* m, int c, float* out) {
    out[0] = m[c];
    out[1] = m[3 + c];
    out[2] = m[6 + c];
}
