#include "race/frame/RaceViews.h"

#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "race/input/Input.h"
#include "race/state/CarRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// View 0's camera 100 units behind the target at the origin, looking along +z.
class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        CarCount = 0;
        FreeCamera = 1;
        FreeCameraTarget[0] = FreeCameraTarget[1] = FreeCameraTarget[2] = 0.0f;
        FreeCameraDistance = 100.0f;
        camera().Position[0] = camera().Position[1] = 0.0f;
        camera().Position[2] = -100.0f;
        MatrixFromDirection(camera().Frame, 0.0f, 0.0f, 1.0f);
        g_MouseButtons = 0;
        g_MouseMove[0] = g_MouseMove[1] = 0.0f;
    }
    void TearDown() override {
        FreeCamera = 0;
        g_MouseButtons = 0;
        g_MouseMove[0] = g_MouseMove[1] = 0.0f;
    }

    static CameraRecord& camera() { return g_RenderViews[0].Camera; }
    static float Distance() { return Distance3(FreeCameraTarget, camera().Position); }
    static void Drag(uint32_t buttons, float dx, float dy) {
        g_MouseButtons = buttons;
        g_MouseMove[0] = dx;
        g_MouseMove[1] = dy;
        UpdateFreeCamera();
    }
};

TEST_F(FreeCameraTest, ButtonsChooseTheDragMode) {
    const struct {
        uint32_t buttons;
        int32_t mode;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 4}, {7, 2}, {5, 0}, {12, 3}};
    for (const auto& c : cases) {
        g_MouseButtons = c.buttons;
        EXPECT_EQ(FreeCameraDragMode(), c.mode) << c.buttons;
    }
}

TEST_F(FreeCameraTest, ZoomStopsAtBothEnds) {
    Drag(2, 0.0f, 200.0f); // x 1.5
    EXPECT_NEAR(Distance(), 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(FreeCameraDistance, Distance());
    Drag(2, 0.0f, -1000.0f);
    EXPECT_NEAR(Distance(), 5.0f, 1e-4f);
    EXPECT_NEAR(camera().Position[2], -5.0f, 1e-4f);
    Drag(2, 0.0f, 1e7f);
    EXPECT_NEAR(Distance(), 20000.0f, 0.01f);
    EXPECT_NEAR(camera().Frame[8], 1.0f, 1e-6f); // still looking at the target
}

TEST_F(FreeCameraTest, MouseMovesNothingWithoutAButton) {
    Drag(0, 50.0f, 70.0f);
    EXPECT_FLOAT_EQ(camera().Position[0], 0.0f);
    EXPECT_FLOAT_EQ(camera().Position[2], -100.0f);
    EXPECT_FLOAT_EQ(FreeCameraTarget[2], 0.0f);
}

TEST_F(FreeCameraTest, DragModes) {
    // Left: round the target, keeping the distance.
    Drag(1, 40.0f, 0.0f); // 40 x 100 x 0.0025 = 10 units sideways first
    EXPECT_NEAR(Distance(), 100.0f, 1e-3f);
    EXPECT_GT(camera().Position[0], 0.0f);
    const float* f = camera().Frame;
    EXPECT_NEAR(f[2] * -camera().Position[2] - f[8] * -camera().Position[0], 0.0f,
                1e-3f); // facing the target

    // Left and right: camera and target slide together.
    SetUp();
    Drag(3, 8.0f, 16.0f);
    EXPECT_FLOAT_EQ(camera().Position[0], 1.0f);
    EXPECT_FLOAT_EQ(camera().Position[1], -2.0f);
    EXPECT_FLOAT_EQ(FreeCameraTarget[0], 1.0f);
    EXPECT_FLOAT_EQ(FreeCameraTarget[1], -2.0f);

    // Middle: the camera turns; the target stays in front at the same distance.
    SetUp();
    Drag(4, 100.0f, 0.0f); // yaw 0.2
    EXPECT_NEAR(camera().Frame[2], std::sin(0.2f), 1e-4f);
    EXPECT_NEAR(Distance(), 100.0f, 1e-3f);
    EXPECT_NEAR(FreeCameraTarget[0], 100.0f * std::sin(0.2f), 1e-3f);
    EXPECT_NEAR(camera().Frame[3], 0.0f, 1e-6f); // the horizon stays level

    // Fourth button: both move along the view.
    SetUp();
    Drag(8, 0.0f, -80.0f);
    EXPECT_FLOAT_EQ(camera().Position[2], -90.0f);
    EXPECT_FLOAT_EQ(FreeCameraTarget[2], 10.0f);
}

TEST_F(FreeCameraTest, CameraOnItsTargetLooksFromTheNearestDistance) {
    camera().Position[2] = 0.0f; // on the target
    Drag(2, 0.0f, 0.0f);
    EXPECT_NEAR(Distance(), 5.0f, 1e-4f);
    EXPECT_NEAR(camera().Position[2], -5.0f, 1e-4f);
    EXPECT_NEAR(camera().Frame[8], 1.0f, 1e-6f);

    // Mouse values that are not numbers leave everything where it was.
    Drag(1, std::nanf(""), 0.0f);
    EXPECT_NEAR(camera().Position[2], -5.0f, 1e-4f);
    for (float v : camera().Frame)
        EXPECT_TRUE(std::isfinite(v));
}

} // namespace
