/*
 * Tests the engine's math helpers against known numbers: row-major 4x4 and 3x3 products and
 * transposes, frames built from angles, a direction or a heading, and world, view and texture
 * matrices. It also covers colour unpacking and extension replacement. Frames hold right, up and
 * forward in columns 0, 1 and 2. Points are row vectors multiplied from the left, as
 * TransformPoint and ExpectOrthonormal assume.
 */
#include "engine/EngineMath.h"
#include "tests/support/TransposeMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float kEps = 1e-5f;

// p x M for a point (w = 1).
void TransformPoint(const float* m, const float* p, float* out) {
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}

void ExpectNear3(const float* got, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(got[0], x, eps);
    EXPECT_NEAR(got[1], y, eps);
    EXPECT_NEAR(got[2], z, eps);
}

// Columns of a frame are unit length and pairwise perpendicular.
void ExpectOrthonormal(const float* m) {
    // Column a is (m[a], m[3+a], m[6+a]), and the nine dot products check unit length on the
    // diagonal and perpendicularity elsewhere.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            float dot = m[a] * m[b] + m[3 + a] * m[3 + b] + m[6 + a] * m[6 + b];
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f) << "columns " << a << ", " << b;
        }
}

void ExpectIdentity3(const float* m) {
    // In a 3x3 row-major array the diagonal is at indices 0, 4 and 8, exactly those where i % 4 ==
    // 0.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], (i % 4 == 0) ? 1.0f : 0.0f, kEps) << "element " << i;
}

} // namespace

TEST(EngineMath, MatMul4x4MultipliesRowsByColumnsAndAllowsAliasing) {
    float a[16], b[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = float(i + 1);
        b[i] = float(i + 17);
    }
    // With a = 1..16 and b = 17..32, out[0] is row (1,2,3,4) times column (17,21,25,29): 17 + 42 +
    // 75 + 116 = 250.
    const float expected[16] = {250, 260,  270,  280,  618,  644,  670,  696,
                                986, 1028, 1070, 1112, 1354, 1412, 1470, 1528};
    float out[16];
    MatMul4x4(out, a, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    // Here the output is also the first input, so the product must not be spoiled by writing over
    // a while it is still read.
    MatMul4x4(a, a, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(a[i], expected[i]) << i;
}

TEST(EngineMath, MatMul3x3ComposesRotations) {
    // Turns about the up axis add their angles.
    float a[9], b[9], sum[9], out[9];
    MatrixFromAngles(a, 0, 0.4f, 0);
    MatrixFromAngles(b, 0, -1.1f, 0);
    MatrixFromAngles(sum, 0, 0.4f - 1.1f, 0);
    // MatMul3x3 takes its output last, unlike MatMul4x4. Turning by 0.4 and then -1.1 must equal a
    // single turn of -0.7, also when the output aliases an input.
    MatMul3x3(a, b, out);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], sum[i], kEps) << i;
    MatMul3x3(a, b, a);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], sum[i], kEps) << i;
}

TEST(EngineMath, TransposeAndMatrix3To4) {
    float m[16], t[16];
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    test_support::TransposeMatrix(t, m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t[r * 4 + c], m[c * 4 + r]);
    test_support::TransposeMatrix(m, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], t[i]);

    const float frame[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Matrix3To4 transposes the frame into the upper-left 3x3 and fills the rest with zero
    // translation and w = 1.
    const float expected[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    float out[16];
    Matrix3To4(out, frame);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(EngineMath, WorldAndViewMatricesPlaceAndSeeAnObject) {
    CameraRecord cam{{100, 20, -50}, {}};
    MatrixFromDirection(cam.Frame, 1, 0, 1);
    const float right[3] = {cam.Frame[0], cam.Frame[3], cam.Frame[6]};
    const float forward[3] = {cam.Frame[2], cam.Frame[5], cam.Frame[8]};

    // An object with the camera's frame, scaled by 2: its local forward unit lands 2 units ahead.
    float world[16], p[3];
    BuildWorldMatrix(world, 100, 20, -50, 2.0f, cam.Frame);
    const float localForward[3] = {0, 0, 1};
    TransformPoint(world, localForward, p);
    ExpectNear3(p, 100 + 2 * forward[0], 20 + 2 * forward[1], -50 + 2 * forward[2]);
    EXPECT_EQ(world[3], 0.0f);
    EXPECT_EQ(world[15], 1.0f);

    // The camera sees a point 3 ahead and 1 right of it at (1, 0, 3).
    float view[16];
    BuildViewMatrix(view, cam);
    const float q[3] = {100 + 3 * forward[0] + right[0], 20 + 3 * forward[1] + right[1],
                        -50 + 3 * forward[2] + right[2]};
    TransformPoint(view, q, p);
    ExpectNear3(p, 1, 0, 3, 1e-4f);
    EXPECT_EQ(view[3], 0.0f);
    EXPECT_EQ(view[7], 0.0f);
    EXPECT_EQ(view[11], 0.0f);
    EXPECT_EQ(view[15], 1.0f);

    // World then view composes to the object seen from the camera.
    float both[16];
    // The object sits at the camera's position with the camera's frame, so its local forward
    // point, 2 world units ahead, must appear straight ahead at depth 2.
    MatMul4x4(both, world, view);
    TransformPoint(both, localForward, p);
    ExpectNear3(p, 0, 0, 2, 1e-4f);
}

TEST(EngineMath, MatrixFromAnglesRotations) {
    float m[9];
    MatrixFromAngles(m, 0, 0, 0);
    ExpectIdentity3(m);

    const float a = 0.3f, b = -0.7f, c = 1.1f;
    MatrixFromAngles(m, a, b, c);
    ExpectOrthonormal(m);
    EXPECT_NEAR(m[5], -std::sin(a), kEps);
    EXPECT_NEAR(m[2], std::sin(b) * std::cos(a), kEps);
    EXPECT_NEAR(m[3], -std::sin(c) * std::cos(a), kEps);
    EXPECT_NEAR(m[8], std::cos(b) * std::cos(a), kEps);
}

TEST(EngineMath, MatrixFromDirection) {
    float m[9];
    // A zero direction has no length to normalise and gives the identity, and +z already is the
    // identity's forward axis.
    MatrixFromDirection(m, 0, 0, 0);
    ExpectIdentity3(m);
    MatrixFromDirection(m, 0, 0, 5);
    ExpectIdentity3(m);

    // Looking along +x: right is -z, up stays up.
    MatrixFromDirection(m, 3, 0, 0);
    const float alongX[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], alongX[i], kEps) << i;

    // A general direction: forward follows it, the right axis is level.
    MatrixFromDirection(m, 0, -8000, 15000);
    ExpectOrthonormal(m);
    EXPECT_NEAR(m[2], 0.0f, kEps);
    EXPECT_NEAR(m[5], -8.0f / 17.0f, kEps);
    EXPECT_NEAR(m[8], 15.0f / 17.0f, kEps);
    EXPECT_EQ(m[3], 0.0f);

    // Straight down: some level right axis, still a proper frame.
    MatrixFromDirection(m, 0, -2, 0);
    ExpectOrthonormal(m);
    EXPECT_NEAR(m[5], -1.0f, kEps);
    EXPECT_EQ(m[3], 0.0f);
}

TEST(EngineMath, OrthonormalizeAndLerpFrames) {
    float m[9] = {2, 0.3f, 0.1f, 0, 1.2f, 0.4f, 0, -0.2f, 0.9f};
    // Column 0 starts as (2, 0, 0) and must keep its direction once normalised, while the other
    // columns are made perpendicular to it.
    OrthonormalizeFrame(m);
    ExpectOrthonormal(m);
    const float c0[3] = {m[0], m[3], m[6]};
    ExpectNear3(c0, 1, 0, 0);

    float a[9], b[9], half[9], out[9];
    MatrixFromAngles(a, 0, 0, 0);
    MatrixFromAngles(b, 0, 1.2f, 0);
    MatrixFromAngles(half, 0, 0.6f, 0);
    LerpFrames(a, b, out, 0.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], a[i], kEps) << i;
    LerpFrames(a, b, out, 1.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], b[i], kEps) << i;
    // Halfway between no turn and a 1.2 turn must be the 0.6 turn itself, which an element-wise
    // average of the two matrices would not give.
    LerpFrames(a, b, out, 0.5f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], half[i], kEps) << i;
}

TEST(EngineMath, FrameFromHeading) {
    // The look point lies 100 units behind the reference: at (0, 0, -100).
    CameraRecord ref{{0, 7, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    float out[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    // The first and third arguments act as x and z. The target (0.005, -100) lies only 0.005 from
    // the look point, so the call fails and leaves out untouched. The target (30, -60) lies at
    // offset (30, 40), of length 50, which gives forward (0.6, 0, 0.8), and the middle value does
    // not tilt it.
    EXPECT_FALSE(FrameFromHeading(0.005f, 500, -100, ref, out));
    for (float v : out)
        EXPECT_EQ(v, 9.0f);

    ASSERT_TRUE(FrameFromHeading(30, -3, -60, ref, out));
    // Forward (0.6, 0, 0.8), level.
    const float expected[9] = {0.8f, 0, 0.6f, 0, 1, 0, -0.6f, 0, 0.8f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], expected[i], kEps) << i;
}

TEST(EngineMath, BuildTextureTransform) {
    float m[16];
    BuildTextureTransform(m, 0.25f, -0.5f, 0, 0, 0);
    // A row vector (u, v, 1, 0) picks up the third row as its offset, so the shift lands in m[8]
    // and m[9].
    const float plain[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0.25f, -0.5f, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], plain[i], kEps) << i;

    BuildTextureTransform(m, 0, 0, 2, 3, std::numbers::pi_v<float> / 2);
    // Scales of 2 and 3 with a quarter turn send u to (0, -3) and v to (2, 0).
    const float turned[16] = {0, -3, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], turned[i], kEps) << i;
}

TEST(EngineMath, ColorToFloats) {
    // 0x80 is 128, so green is 128/255 = 0.50196. The top byte is dropped, so -1 reads as white,
    // and the fourth channel is always 0.5.
    struct Case {
        int32_t rgb;
        float r, g, b;
    } cases[] = {
        {0xFF8000, 1.0f, 0.50196f, 0.0f},
        {0x000000, 0, 0, 0},
        {0x12345678, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f}, // the top byte is ignored
        {-1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        float out[4];
        ColorToFloats(c.rgb, out);
        EXPECT_NEAR(out[0], c.r, 1e-5f) << std::hex << c.rgb;
        EXPECT_NEAR(out[1], c.g, 1e-5f) << std::hex << c.rgb;
        EXPECT_NEAR(out[2], c.b, 1e-5f) << std::hex << c.rgb;
        EXPECT_EQ(out[3], 0.5f);
    }
}

TEST(EngineMath, ChangeExtension) {
    // Only a dot in the last path part, after either slash, starts an extension. A name without
    // one gets it appended, and an empty path stays empty.
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"stdstuff\\Font1.tga", "PTX", "stdstuff\\Font1.PTX"},
        {"Scenarios\\a.b\\name", "PTX", "Scenarios\\a.b\\name.PTX"},
        {"a.tga", "PTX", "a.PTX"},
        {"a", "PTX", "a.PTX"},
        {"", "PTX", ""},
        {"a.", "mox", "a.mox"},
        {"x.tar.gz", "zip", "x.tar.zip"},
        {"dir\\", "PTX", "dir\\.PTX"},
        {".\\file", "txt", ".\\file.txt"},
        {"x.d/hull", "cob", "x.d/hull.cob"},
        {"x.d\\hull", "cob", "x.d\\hull.cob"},
        {"a.b/c.d\\e.f", "PTX", "a.b/c.d\\e.PTX"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        ChangeExtension(path, c.ext);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}
