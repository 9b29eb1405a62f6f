#include "platform/d3d8/D3DX8.h"
#include <gtest/gtest.h>

namespace {

TEST(D3DX8MathTest, InverseOfAFrameAndOfASingularMatrix) {
    // A rotation about y with a translation: the camera-to-world matrix of a view.
    const float c = 0.6f, s = 0.8f;
    D3DXMATRIX m(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 10, -20, 30, 1);
    D3DXMATRIX inverse;
    float det = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &m), &inverse);
    EXPECT_NEAR(det, 1.0f, 1e-6f);
    D3DXMATRIX product = m * inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1.0f : 0.0f, 1e-5f);

    D3DXMATRIX singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX untouched = inverse;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
    EXPECT_EQ(untouched(3, 0), inverse(3, 0));
}

TEST(D3DX8MathTest, FrontEndProjectionMapsPixelsToPixels) {
    // The front end's set-up: look-at from (0, 0, -1) to the origin, orthographic off-centre over the
    // back buffer with y down.
    D3DXMATRIX world, view, projection;
    D3DXMatrixIdentity(&world);
    D3DXVECTOR3 eye(0, 0, -1), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixOrthoOffCenterLH(&projection, 0, 800, 600, 0, -100, 100);
    D3DVIEWPORT8 viewport{0, 0, 800, 600, 0, 1};
    const float points[][2] = {{0, 0}, {799.5f, 0}, {123, 456}, {800, 600}};
    for (const auto& p : points) {
        D3DXVECTOR3 in(p[0], p[1], 0), out;
        D3DXVec3Project(&out, &in, &viewport, &projection, &view, &world);
        EXPECT_NEAR(out.x, p[0], 1e-3f);
        EXPECT_NEAR(out.y, p[1], 1e-3f);
        EXPECT_NEAR(out.z, (0 + 1 + 100) / 200.0f, 1e-5f); // z 0 lies 1 unit in front of the eye
    }
}

TEST(D3DX8MathTest, LeftHandedPerspective) {
    D3DXMATRIX p;
    D3DXMatrixPerspectiveLH(&p, 4.0f, 3.0f, 10.0f, 32768.0f);
    EXPECT_FLOAT_EQ(p(0, 0), 10.0f / 2.0f);
    EXPECT_FLOAT_EQ(p(1, 1), 10.0f / 1.5f);
    EXPECT_FLOAT_EQ(p(2, 2), 32768.0f / (32768.0f - 10.0f));
    EXPECT_FLOAT_EQ(p(3, 2), -p(2, 2) * 10.0f);
    EXPECT_EQ(p(2, 3), 1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
    // Near and far planes land on depth 0 and 1 of the viewport.
    D3DVIEWPORT8 viewport{0, 0, 640, 480, 0, 1};
    D3DXVECTOR3 nearPoint(0, 0, 10), farPoint(0, 0, 32768), out;
    D3DXVec3Project(&out, &nearPoint, &viewport, &p, nullptr, nullptr);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    EXPECT_NEAR(out.x, 320.0f, 1e-4f);
    D3DXVec3Project(&out, &farPoint, &viewport, &p, nullptr, nullptr);
    EXPECT_NEAR(out.z, 1.0f, 1e-5f);
}

} // namespace
