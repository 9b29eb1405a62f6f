/*
 * Works with row-major 4x4 matrices and row vectors. A point (x, y, z, 1) is multiplied on the
 * left, so translation sits in the fourth row, and a product a·b applies a first. Each function
 * writes its result through out and returns out. D3DXVec3Project uses the multiply to build
 * world·view·projection.
 */
#include "platform/d3d8/D3DX8.h"
#include <cmath>

// Arguments arrive row by row: i / 4 picks the row and i % 4 the column, so i = 6 lands in
// m[1][2].
D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : D3DMATRIX{} {
    const float values[16] = {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
}

// this is the left operand, so A * B applies A before B.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& rhs) const {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &rhs);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX();
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

// Entry (i, j) is row i of a dotted with column j of b. D3DXVec3Project passes the same matrix as
// out and as a.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r; // out may alias a or b
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[i][k] * b->m[k][j];
            r.m[i][j] = sum;
        }
    *out = r;
    return out;
}

// The determinant is the product of the pivots, negated once per row swap. For example, diag(2, 4,
// 1, 1) gives 8 and the inverse diag(0.5, 0.25, 1, 1). Only an exact zero pivot fails, and
// determinant then gets 0.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    // Gauss-Jordan elimination with partial pivoting on [m | I], in double precision.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m->m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        if (a[pivot][col] == 0.0) {
            if (determinant) *determinant = 0.0f;
            return nullptr;
        }
        if (pivot != col) {
            for (int j = 0; j < 8; ++j)
                std::swap(a[pivot][j], a[col][j]);
            det = -det;
        }
        double p = a[col][col];
        det *= p;
        for (int j = 0; j < 8; ++j)
            a[col][j] /= p;
        // Clears this column from every other row, above and below the pivot. The left half ends
        // as the identity and the right half as the inverse.
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            double f = a[row][col];
            if (f == 0.0) continue;
            for (int j = 0; j < 8; ++j)
                a[row][j] -= f * a[col][j];
        }
    }
    if (determinant) *determinant = float(det);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = float(a[i][j + 4]);
    return out;
}

namespace {

D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector comes back unchanged rather than being divided by zero.
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) {
    float length = std::sqrt(Dot(v, v));
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

// The columns hold the right, up and forward axes, and the fourth row moves the eye to the origin.
// Eye (0, 0, -5) looking at the origin with up (0, 1, 0) gives identity axes and translation (0,
// 0, 5).
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    D3DXVECTOR3 forward = Normalize(Sub(*at, *eye));
    D3DXVECTOR3 right = Normalize(Cross(*up, forward));
    D3DXVECTOR3 upAxis = Cross(forward, right);
    *out =
        D3DXMATRIX(right.x, upAxis.x, forward.x, 0.0f, right.y, upAxis.y, forward.y, 0.0f, right.z, upAxis.z,
                   forward.z, 0.0f, -Dot(right, *eye), -Dot(upAxis, *eye), -Dot(forward, *eye), 1.0f);
    return out;
}

// Maps x from [left, right] and y from [bottom, top] onto [-1, 1], and z from [zNear, zFar] onto
// [0, 1]. With left 0 and right 640, x = 640 gives 640·2/640 - 1 = 1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zNear, float zFar) {
    *out = D3DXMATRIX(2.0f / (right - left), 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (top - bottom), 0.0f, 0.0f, 0.0f,
                      0.0f, 1.0f / (zFar - zNear), 0.0f, (left + right) / (left - right),
                      (top + bottom) / (bottom - top), zNear / (zNear - zFar), 1.0f);
    return out;
}

// width and height size the view volume at the near plane. w takes view z, and z becomes q·(z -
// zNear), which divides to 0 at zNear and to 1 at zFar.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar) {
    float q = zFar / (zFar - zNear);
    *out = D3DXMATRIX(2.0f * zNear / width, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f * zNear / height, 0.0f, 0.0f, 0.0f,
                      0.0f, q, 1.0f, 0.0f, 0.0f, -q * zNear, 0.0f);
    return out;
}

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (world) D3DXMatrixMultiply(&m, &m, world);
    if (view) D3DXMatrixMultiply(&m, &m, view);
    if (projection) D3DXMatrixMultiply(&m, &m, projection);
    float x = v->x * m._11 + v->y * m._21 + v->z * m._31 + m._41;
    float y = v->x * m._12 + v->y * m._22 + v->z * m._32 + m._42;
    float z = v->x * m._13 + v->y * m._23 + v->z * m._33 + m._43;
    float w = v->x * m._14 + v->y * m._24 + v->z * m._34 + m._44;
    // A w of exactly 0 skips the division and keeps the values as they are.
    if (w != 0.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    if (viewport) {
        // Clip space to pixels: x right, y down, depth into [MinZ, MaxZ].
        x = float(viewport->X) + (1.0f + x) * float(viewport->Width) * 0.5f;
        y = float(viewport->Y) + (1.0f - y) * float(viewport->Height) * 0.5f;
        z = viewport->MinZ + z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = D3DXVECTOR3(x, y, z);
    return out;
}
