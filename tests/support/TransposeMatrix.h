#pragma once
// The transpose of a 4x4 matrix (row-major), for tests that check a matrix against its transposed form.

namespace test_support {

// out may be m itself.
inline void TransposeMatrix(float* out, const float* m) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r[row * 4 + col] = m[col * 4 + row];
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

} // namespace test_support
