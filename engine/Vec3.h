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
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}
// A vector kept as float[3] in the game's records, and back.
inline Vec3 LoadVec3(const float* v) {
    return {v[0], v[1], v[2]};
}
inline void StoreVec3(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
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
