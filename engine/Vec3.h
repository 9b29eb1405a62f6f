#pragma once
// The engine's 3-vector of floats with the few operations the maths code needs.
#include <cmath>

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(float s, Vec3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector stays zero rather than turning into NaNs.
inline Vec3 Normalize(Vec3 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len <= 0.0f) return v;
    return {v.x / len, v.y / len, v.z / len};
}
// Columns of a row-major 3x3 frame.
inline Vec3 FrameColumn(const float* m, int c) {
    return {m[c], m[3 + c], m[6 + c]};
}
inline void SetFrameColumn(float* m, int c, Vec3 v) {
    m[c] = v.x;
    m[3 + c] = v.y;
    m[6 + c] = v.z;
}
