/*
 * Checks SetupProjection, which derives a view's width and height factors, pixel scales and
 * perspective matrix from its viewport, screen, focal factor and base width. Also checks
 * ComputeFrustumPlanes, which builds the forward vector and five plane normals from those factors
 * and the camera. Last, checks ClampViewRect, which turns the float viewport into an integer clip
 * rectangle within limits.
 */
#include "engine/ViewProjection.h"

#include "engine/shell/EngineConfig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

RenderView MakeView(float x, float y, float w, float h, float screenW, float screenH, float focal,
                    float width) {
    RenderView v;
    v.ViewX = x;
    v.ViewY = y;
    v.ViewW = w;
    v.ViewH = h;
    v.ScreenW = screenW;
    v.ScreenH = screenH;
    v.FocalFactor = focal;
    v.BaseWidthFactor = width;
    return v;
}

// There is no offset term, so test points are given relative to the camera position.
float PlaneDot(const float* n, float x, float y, float z) {
    return n[0] * x + n[1] * y + n[2] * z;
}

void ExpectPlane(const float* n, float x, float y, float z) {
    EXPECT_NEAR(n[0], x, 1e-5f);
    EXPECT_NEAR(n[1], y, 1e-5f);
    EXPECT_NEAR(n[2], z, 1e-5f);
}

} // namespace

TEST(ViewProjection, SetupProjectionMainView) {
    g_Config.Wide = 0;
    RenderView v = MakeView(0, 0, 800, 600, 800, 600, 1.0f, 2.0f);
    float p[16];
    SetupProjection(p, v, 0);
    // On a 4:3 screen the width factor stays the base 2.0, and height is 2.0 × 600 / 800 = 1.5.
    // Both scales come to 400 pixels per unit, and the matrix diagonal is focal over half a
    // factor: 1 / 1 and 1 / 0.75.
    EXPECT_FLOAT_EQ(v.HeightFactor, 1.5f);
    EXPECT_FLOAT_EQ(v.WidthFactor, 2.0f);
    EXPECT_FLOAT_EQ(v.ScaleX, 400.0f);
    EXPECT_FLOAT_EQ(v.ScaleY, 400.0f);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_NEAR(p[5], 1.3333f, 1e-4f);
    // The near plane is at focal 1 and the far plane at 32768, so q = 32768 / 32767 and the offset
    // is -q; p[11] = 1 carries view depth into w.
    EXPECT_FLOAT_EQ(p[10], 32768.0f / 32767.0f);
    EXPECT_FLOAT_EQ(p[14], -32768.0f / 32767.0f);
    EXPECT_EQ(p[11], 1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(p[i], 0.0f) << i;
}

TEST(ViewProjection, SetupProjectionShapes) {
    // The expected width is base × view aspect ÷ screen aspect, unless the aspect is fixed. For
    // example, 1.5 × (800/300) ÷ (800/600) = 3.0, and height is width × viewH ÷ viewW, so 3.0 ×
    // 300 / 800 = 1.125. Fixed aspect keeps the base 2.0 and gives 2.0 × 128 / 256 = 1.0.
    struct Case {
        const char* name;
        uint8_t wide, fixedAspect;
        float viewW, viewH, focal, width;
        float expectW, expectH;
    } cases[] = {
        {"16:9 screen", 1, 0, 1280, 720, 1.0f, 2.0f, 2.6666667f, 1.5f},
        {"stacked half-height view", 0, 0, 800, 300, 1.25f, 1.5f, 3.0f, 1.125f},
        {"side-by-side half-width view", 0, 0, 400, 600, 1.25f, 3.0f, 1.5f, 2.25f},
        {"fixed aspect", 1, 1, 256, 128, 1.4f, 2.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Config.Wide = c.wide;
        float screenW = c.wide && !c.fixedAspect ? 1280 : 800;
        float screenH = c.wide && !c.fixedAspect ? 720 : 600;
        RenderView v = MakeView(0, 0, c.viewW, c.viewH, screenW, screenH, c.focal, c.width);
        float p[16];
        SetupProjection(p, v, c.fixedAspect);
        EXPECT_NEAR(v.WidthFactor, c.expectW, 1e-5f);
        EXPECT_NEAR(v.HeightFactor, c.expectH, 1e-5f);
        EXPECT_NEAR(v.ScaleX, c.viewW / c.expectW, 1e-2f);
        EXPECT_NEAR(v.ScaleY, c.viewH / c.expectH, 1e-2f);
        EXPECT_NEAR(p[0], c.focal / (c.expectW / 2), 1e-5f);
        EXPECT_NEAR(p[5], c.focal / (c.expectH / 2), 1e-5f);
        EXPECT_NEAR(p[14], -c.focal * 32768.0f / (32768.0f - c.focal), 1e-5f);
    }
    g_Config.Wide = 0;
}

TEST(ViewProjection, FrustumPlanesOfIdentityCamera) {
    g_Config.Wide = 0;
    RenderView v = MakeView(0, 0, 800, 600, 800, 600, 1.0f, 2.0f);
    v.Camera = {{10, 20, 30}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    float p[16];
    SetupProjection(p, v, 0);
    ComputeFrustumPlanes(v);

    // Half-width 1 over focal 1 tilts the side planes 45 degrees, hence sqrt(0.5). Half-height
    // 0.75 gives (0, -1, 0.75) divided by its length 1.25, that is (0, -0.8, 0.6).
    const float s = std::sqrt(0.5f);
    ExpectPlane(v.Forward, 0, 0, 1);
    ExpectPlane(v.Planes[0], 0, 0, 1);
    ExpectPlane(v.Planes[1], s, 0, s);        // left
    ExpectPlane(v.Planes[2], -s, 0, s);       // right
    ExpectPlane(v.Planes[3], 0, -0.8f, 0.6f); // top
    ExpectPlane(v.Planes[4], 0, 0.8f, 0.6f);  // bottom

    // Relative to the camera: a point ahead is inside every plane; others fall outside exactly one.
    for (const auto& n : v.Planes)
        EXPECT_GT(PlaneDot(n, 0, 0, 100), 0.0f);
    EXPECT_LT(PlaneDot(v.Planes[0], 0, 0, -100), 0.0f);
    // Here x / z = -1.5 goes past the half-width 1; in the top check further down, y / z = 1 goes
    // past the half-height 0.75.
    EXPECT_LT(PlaneDot(v.Planes[1], -150, 0, 100), 0.0f);
    EXPECT_LT(PlaneDot(v.Planes[2], 150, 0, 100), 0.0f);
    EXPECT_LT(PlaneDot(v.Planes[3], 0, 100, 100), 0.0f);
    EXPECT_LT(PlaneDot(v.Planes[4], 0, -100, 100), 0.0f);
}

TEST(ViewProjection, FrustumPlanesOfMirrorView) {
    // The mirror camera's frame has its right axis reversed; the mirror flag turns the planes back so
    // that they still face into the view.
    g_Config.Wide = 0;
    RenderView v = MakeView(0, 0, 800, 600, 800, 600, 1.0f, 2.0f);
    v.Camera = {{0, 0, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, 1}};
    v.Mirror = 1;
    float p[16];
    SetupProjection(p, v, 0);
    ComputeFrustumPlanes(v);
    const float s = std::sqrt(0.5f);
    ExpectPlane(v.Planes[1], s, 0, s);
    ExpectPlane(v.Planes[2], -s, 0, s);
    ExpectPlane(v.Planes[3], 0, -0.8f, 0.6f);
    ExpectPlane(v.Planes[4], 0, 0.8f, 0.6f);
}

TEST(ViewProjection, ClampViewRect) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The first four cases follow one rule: truncate toward zero, inset 4 pixels, then clamp into
    // the limits. For example, 10.7 and 100.9 give 10 + 4 = 14 and 10 + 100 - 4 = 106, and -3.9
    // gives -3 + 4 = 1. Limits of 50..90 then move 14 and 106 to 50 and 90.
    struct Case {
        float x, y, w, h;
        ViewRect limits;
        ViewRect expected;
    } cases[] = {
        {0, 0, 800, 600, {4, 4, 796, 596}, {4, 4, 796, 596}},
        {10.7f, 20.2f, 100.9f, 50.5f, {4, 4, 796, 596}, {14, 24, 106, 66}},
        {10.7f, 20.2f, 100.9f, 50.5f, {50, 0, 90, 1000}, {50, 24, 90, 66}},
        {-3.9f, -0.5f, 10.0f, 10.0f, {-100, -100, 100, 100}, {1, 4, 3, 6}},
        // Broken viewports stay defined: NaN counts as 0, huge values saturate.
        {kNaN, kNaN, kNaN, 100, {4, 4, 796, 596}, {4, 4, -4, 96}},
        {-1e30f,
         0,
         1e30f,
         3e9f,
         {INT32_MIN, 4, INT32_MAX, INT32_MAX},
         {INT32_MIN + 4, 4, INT32_MAX - 4, INT32_MAX - 4}},
    };
    for (const Case& c : cases) {
        RenderView v = MakeView(c.x, c.y, c.w, c.h, 800, 600, 1, 2);
        ClampViewRect(v, c.limits);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
        EXPECT_EQ(v.ClipRect.Left, c.expected.Left);
        EXPECT_EQ(v.ClipRect.Top, c.expected.Top);
        EXPECT_EQ(v.ClipRect.Right, c.expected.Right);
        EXPECT_EQ(v.ClipRect.Bottom, c.expected.Bottom);
    }
}
