#pragma once
// The game's vector helpers, in two forms: the 3-vector of floats Vec3 with the few operations the maths code
// needs, and the same operations on vectors stored as float[3] and row-major 3x3 frames stored as float[9],
// the layout the game's records keep positions, speeds and orientations in.
#include <cmath>

inline constexpr float kTwoPi = 6.2831853f;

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

// The float[3] and float[9] forms.
inline float Dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// out may be a or b.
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
// Shortens v to length limit when it is longer.
inline void ClampLength3(float* v, float limit) {
    const float length = Length3(v);
    if (length > limit)
        for (int k = 0; k < 3; ++k)
            v[k] *= limit / length;
}
// Column c of a row-major frame.
inline void Column3(const float* m, int c, float* out) {
    out[0] = m[c];
    out[1] = m[3 + c];
    out[2] = m[6 + c];
}
// out = m x v; out may be v.
inline void MulMatVec(const float* m, const float* v, float* out) {
    const float x = v[0], y = v[1], z = v[2];
    out[0] = m[0] * x + m[1] * y + m[2] * z;
    out[1] = m[3] * x + m[4] * y + m[5] * z;
    out[2] = m[6] * x + m[7] * y + m[8] * z;
}
// out = m^T x v; out may be v.
inline void MulMatTVec(const float* m, const float* v, float* out) {
    const float x = v[0], y = v[1], z = v[2];
    out[0] = m[0] * x + m[3] * y + m[6] * z;
    out[1] = m[1] * x + m[4] * y + m[7] * z;
    out[2] = m[2] * x + m[5] * y + m[8] * z;
}
// origin + m x local: a point given along the frame's axes (side, up, forward), in the frame's parent
// space; out may be local.
inline void FramePoint3(const float* origin, const float* m, const float* local, float* out) {
    const float x = local[0], y = local[1], z = local[2];
    out[0] = origin[0] + m[0] * x + m[1] * y + m[2] * z;
    out[1] = origin[1] + m[3] * x + m[4] * y + m[5] * z;
    out[2] = origin[2] + m[6] * x + m[7] * y + m[8] * z;
}
