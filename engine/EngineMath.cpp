/*
 * Implements the shared matrix, frame, colour and path helpers on plain float arrays. The matrix
 * products build their result in a local array before copying it out. BuildWorldMatrix and
 * BuildViewMatrix turn 3x3 frames and camera records into 4x4 matrices. MatrixFromDirection,
 * OrthonormalizeFrame and LerpFrames build or repair frames whose columns are the object's axes.
 */
#include "engine/EngineMath.h"

#include "engine/Vec3.h"

#include <cmath>

// Accumulating into r before writing out lets out be the same array as a or b.
void MatMul4x4(float* out, const float* a, const float* b) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = s;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

void MatMul3x3(const float* a, const float* b, float* out) {
    float r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k)
                s += a[row * 3 + k] * b[k * 3 + col];
            r[row * 3 + col] = s;
        }
    for (int i = 0; i < 9; ++i)
        out[i] = r[i];
}

void Matrix3To4(float* out, const float* m) {
    BuildWorldMatrix(out, 0.0f, 0.0f, 0.0f, 1.0f, m);
}

// Transposes the frame: row `row` of the result is frame column `row`, scaled. For example, a
// right axis (0, 0, 1) in column 0 becomes row 0 = (0, 0, scale), so with row vectors the object's
// axes map into world space.
void BuildWorldMatrix(float* out, float x, float y, float z, float scale, const float* m) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[row * 4 + col] = m[col * 3 + row] * scale;
        out[row * 4 + 3] = 0.0f;
    }
    out[12] = x;
    out[13] = y;
    out[14] = z;
    out[15] = 1.0f;
}

void BuildViewMatrix(float* out, const CameraRecord& camera) {
    const float* f = camera.Frame;
    const float* p = camera.Position;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[row * 4 + col] = f[row * 3 + col];
        out[row * 4 + 3] = 0.0f;
    }
    // The translation is minus the position projected onto each frame column. For example, a
    // camera at (0, 0, 10) with an identity frame gives (0, 0, -10), so the camera position maps
    // to the origin.
    for (int col = 0; col < 3; ++col)
        out[12 + col] = -(p[0] * f[col] + p[1] * f[3 + col] + p[2] * f[6 + col]);
    out[15] = 1.0f;
}

void MatrixFromAngles(float* out, float a, float b, float c) {
    float ca = std::cos(a), sa = std::sin(a);
    float cb = std::cos(b), sb = std::sin(b);
    float cc = std::cos(c), sc = std::sin(c);
    out[0] = cc * cb - sc * sb * sa;
    out[1] = sb * sa * cc + sc * cb;
    out[2] = sb * ca;
    out[3] = -sc * ca;
    out[4] = cc * ca;
    out[5] = -sa;
    out[6] = -sb * cc - sc * sa * cb;
    out[7] = sa * cc * cb - sc * sb;
    out[8] = cb * ca;
}

void MatrixFromDirection(float* out, float dx, float dy, float dz) {
    Vec3 forward{0.0f, 0.0f, 1.0f};
    float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0.0001f) forward = {dx / len, dy / len, dz / len};
    // (forward.z, 0, -forward.x) is horizontal and perpendicular to forward; forward (0, 0, 1)
    // gives right (1, 0, 0), and up is then forward x right.
    Vec3 right{forward.z, 0.0f, -forward.x};
    // Straight up or down: any horizontal axis will do as the right axis.
    if (right.x * right.x + right.z * right.z <= 0.0f) right = {1.0f, 0.0f, 0.0f};
    right = Normalize(right);
    SetFrameColumn(out, 2, forward);
    SetFrameColumn(out, 0, right);
    SetFrameColumn(out, 1, Normalize(Cross(forward, right)));
}

// Rebuilds the frame with cross products: column 2 from columns 0 and 1, then column 1 from 2 and
// 0, then column 0 from 1 and 2, normalising each.
void OrthonormalizeFrame(float* m) {
    Vec3 c0 = FrameColumn(m, 0), c1 = FrameColumn(m, 1);
    Vec3 c2 = Normalize(Cross(c0, c1));
    c1 = Normalize(Cross(c2, c0));
    c0 = Normalize(Cross(c1, c2));
    SetFrameColumn(m, 0, c0);
    SetFrameColumn(m, 1, c1);
    SetFrameColumn(m, 2, c2);
}

// A linear blend of nine entries is generally not orthonormal. For example, halfway between two
// frames 90 degrees apart, the axes come out shorter than 1, so the result is repaired.
void LerpFrames(const float* a, const float* b, float* out, float t) {
    for (int i = 0; i < 9; ++i)
        out[i] = (1.0f - t) * a[i] + t * b[i];
    OrthonormalizeFrame(out);
}

bool FrameFromHeading(float x, float /*y*/, float z, const CameraRecord& reference, float* out) {
    const float* f = reference.Frame;
    // f[2] and f[8] are the x and z of the reference's forward column, so the look point lies 100
    // units back along it. The !(len >= 0.01) test also rejects a NaN length.
    float dx = x - (reference.Position[0] - 100.0f * f[2]);
    float dz = z - (reference.Position[2] - 100.0f * f[8]);
    float len = std::sqrt(dx * dx + dz * dz);
    if (!(len >= 0.01f)) return false;
    float ux = dx / len, uz = dz / len;
    // Column 2 (forward) is (ux, 0, uz), pointing from the look point to (x, z); column 0 is (uz,
    // 0, -ux); the up axis is world up.
    const float frame[9] = {uz, 0.0f, ux, 0.0f, 1.0f, 0.0f, -ux, 0.0f, uz};
    for (int i = 0; i < 9; ++i)
        out[i] = frame[i];
    return true;
}

// With a row vector (u, v, 1), the first two rows rotate and scale the coordinates and row 2 adds
// (tx, ty).
void BuildTextureTransform(float* out, float tx, float ty, float sx, float sy, float angle) {
    if (sx == 0.0f) sx = 1.0f;
    if (sy == 0.0f) sy = 1.0f;
    float c = std::cos(angle), s = std::sin(angle);
    const float m[16] = {c * sx, -s * sy, 0, 0, s * sx, c * sy, 0, 0, tx, ty, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
}

void ColorToFloats(int32_t rgb, float* out) {
    // k is 1/255, so 255 maps to 1.0. For example, 0x80FF00 gives r about 0.502, g 1.0 and b 0.
    const float k = 0.003921569f;
    out[0] = static_cast<float>((rgb >> 16) & 255) * k;
    out[1] = static_cast<float>((rgb >> 8) & 255) * k;
    out[2] = static_cast<float>(rgb & 255) * k;
    out[3] = 0.5f;
}

void ChangeExtension(std::string& path, std::string_view extension) {
    if (path.empty()) return;
    // Scans from the end; reaching a separator before any dot means the file name has no
    // extension, so one is appended. For example, "a.v\\file" with "x" becomes "a.v\\file.x", and
    // "file.tga" with "dds" becomes "file.dds".
    for (size_t i = path.size(); i-- > 0;) {
        if (path[i] == '\\' || path[i] == '/') break;
        if (path[i] == '.') {
            path.resize(i + 1);
            path.append(extension);
            return;
        }
    }
    path += '.';
    path.append(extension);
}

bool CameraIsFinite(const CameraRecord& camera) {
    for (float p : camera.Position)
        if (!std::isfinite(p)) return false;
    for (float f : camera.Frame)
        if (!std::isfinite(f)) return false;
    return true;
}
