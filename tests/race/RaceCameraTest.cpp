#include "race/frame/RaceViews.h"

#include "engine/EngineMath.h"
#include "engine/ViewProjection.h"
#include "race/state/Options.h"
#include "race/input/Input.h"
#include "race/RaceServices.h"
#include "tests/support/IdentityMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct Point {
    float x, y, z;
};

// Car 0 at rest at (100, 0, 200) facing +z, wheels on flat ground, as placed on the grid: the chase trail
// 40 units behind it. Offsets (ModelValues): bumper 3 up 5 forward; hood 6 up 2 forward; chase 40 away,
// 12 high; mirror 9 up 1 forward; camera radius 30. Seat 2 left, 8 up, 4 forward.
class RaceCamera : public ::testing::Test {
protected:
    void SetUp() override {
        RaceSetup = RaceSetupRecord{};
        RaceSetup.NumCars = CarCount = 1;
        PlayerCar = CameraCar = 0;
        ViewCount = 1;
        CameraCycling = 0;
        Paused = 0;
        FrameTime = 0.02f;
        PreviousCameraMode = -1;
        for (int32_t& mode : CameraMode)
            mode = 1;
        for (PlayerControlState& controls : g_PlayerControls)
            controls = PlayerControlState{};
        CarRecord& car = Cars[0];
        car = CarRecord{};
        car.Position[0] = 100.0f;
        car.Position[2] = 200.0f;
        std::memcpy(car.Orientation, test_support::kIdentity3x3, sizeof test_support::kIdentity3x3);
        const float values[9] = {3, 5, 6, 2, 40, 12, 9, 1, 30};
        std::memcpy(car.ModelValues, values, sizeof values);
        car.SeatPointCar[0] = -2.0f;
        car.SeatPointCar[1] = 8.0f;
        car.SeatPointCar[2] = 4.0f;
        car.CockpitObject = 1;
        car.Mass = 1200.0f;
        const float wheels[4][2] = {{-8, 15}, {8, 15}, {-8, -15}, {8, -15}};
        for (int32_t w = 0; w < 4; ++w) {
            car.ContactPoints[w][0] = 100.0f + wheels[w][0];
            car.ContactPoints[w][2] = 200.0f + wheels[w][1];
        }
        for (auto& point : car.ChaseCameraPoints) {
            point[0] = 100.0f;
            point[2] = 160.0f;
        }
        car.ChaseCameraUp[1] = 1.0f;
        view = RenderView{};
        view.CameraCar = 0;
    }
    void TearDown() override {
        RaceSetup = RaceSetupRecord{};
        Cars[0] = CarRecord{};
        CameraCycling = 0;
        Paused = 0;
    }

    void ExpectPosition(Point p) {
        EXPECT_NEAR(view.Camera.Position[0], p.x, 1e-3f);
        EXPECT_NEAR(view.Camera.Position[1], p.y, 1e-3f);
        EXPECT_NEAR(view.Camera.Position[2], p.z, 1e-3f);
    }
    // The frame is the car's (identity) pitched down by a.
    void ExpectPitched(float a) {
        float expected[9];
        MatrixFromAngles(expected, a, 0.0f, 0.0f);
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_NEAR(view.Camera.Frame[i], expected[i], 1e-4f) << i;
    }

    RenderView view;
};

TEST_F(RaceCamera, ModesOfACarAtRest) {
    struct Case {
        int32_t mode;
        Point position;
        float pitch;
        float nearPlane, planeWidth;
    };
    const Case cases[] = {
        {0, {100, 3, 205}, 0.0f, 0.9f, 2.0f},   // bumper
        {1, {100, 12, 160}, 0.15f, 0.9f, 2.0f}, // near chase
        {2, {100, 15, 146}, 0.22f, 0.9f, 2.0f}, // far chase: 40 x 1.35, 12 x 1.25
        {3, {98, 8, 204}, 0.15f, 0.7f, 1.25f},  // cockpit at the seat point
        {4, {100, 6, 202}, 0.0f, 0.9f, 2.0f},   // hood
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        CameraMode[0] = c.mode;
        UpdateCamera(view);
        ExpectPosition(c.position);
        ExpectPitched(c.pitch);
        EXPECT_FLOAT_EQ(view.FocalFactor, c.nearPlane);
        EXPECT_FLOAT_EQ(view.BaseWidthFactor, c.planeWidth);
        EXPECT_EQ(PreviousCameraMode, c.mode);
        // The trail point follows the car, 25 units behind.
        if (c.mode == 1 || c.mode == 2) {
            EXPECT_NEAR(Cars[0].ChaseCameraPoints[0][2], 175.0f, 1e-3f);
        }
    }
}

TEST_F(RaceCamera, LookBackSeesBehindTheCarInEveryMode) {
    struct Case {
        int32_t mode;
        Point position;
        float pitch;
    };
    const Case cases[] = {
        {0, {100, 3, 205}, 0.0f},   // bumper, turned round
        {1, {100, 12, 240}, 0.15f}, // near chase: as far ahead of the car, facing it
        {2, {100, 15, 254}, 0.22f}, // far chase
        {3, {98, 8, 204}, 0.15f},   // cockpit, turned round
        {4, {100, 6, 202}, 0.0f},   // hood, turned round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        CameraMode[0] = c.mode;
        Cars[0].LookBack = 1;
        UpdateCamera(view);
        ExpectPosition(c.position);
        // Side, up and forward axes of a view along -z, pitched down as the mode's forward view is.
        const float s = std::sin(c.pitch), k = std::cos(c.pitch);
        const float expected[9] = {-1, 0, 0, 0, k, -s, 0, -s, -k};
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_NEAR(view.Camera.Frame[i], expected[i], 1e-4f) << i;
    }
    // A computer car's camera does not look back, nor a finished car's.
    SetUp();
    RaceSetup.CarPort[0] = -1;
    Cars[0].LookBack = 1;
    UpdateCamera(view);
    ExpectPosition({100, 12, 160});
    SetUp();
    Cars[0].LookBack = 1;
    Cars[0].Flags |= kCarFinished;
    UpdateCamera(view);
    ExpectPosition({100, 12, 160});
}

TEST_F(RaceCamera, NearPlaneIsSetOnAModeChangeOnly) {
    CameraMode[0] = 3;
    UpdateCamera(view);
    view.FocalFactor = 0.5f;
    UpdateCamera(view);
    EXPECT_FLOAT_EQ(view.FocalFactor, 0.5f);
    CameraMode[0] = 0;
    UpdateCamera(view);
    EXPECT_FLOAT_EQ(view.FocalFactor, 0.9f);
    EXPECT_FLOAT_EQ(view.BaseWidthFactor, 2.0f);

    // A mode above 4 is only remembered.
    CameraMode[0] = 7;
    view.Camera.Position[0] = -1.0f;
    UpdateCamera(view);
    EXPECT_EQ(PreviousCameraMode, 7);
    EXPECT_FLOAT_EQ(view.Camera.Position[0], -1.0f);
}

TEST_F(RaceCamera, ComputerAndFinishedCarsFallBackToTheChase) {
    struct Case {
        const char* name;
        int32_t port, mode;
        bool finished, cockpit;
        int32_t shown;
    };
    const Case cases[] = {
        {"computer car", -1, 3, false, true, 1},
        {"finished in mode 4", 0, 4, true, true, 1},
        {"finished in mode 0", 0, 0, true, true, 1},
        {"finished in mode 2", 0, 2, true, true, 2},
        {"finished in mode 3", 0, 3, true, true, 3},
        {"finished in mode 3 without cockpit", 0, 3, true, false, 1},
        {"mode 3 without cockpit", 0, 3, false, false, 0},
        {"port word beyond 4 counts as a computer car", 9, 0, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RaceSetup.CarPort[0] = c.port;
        CameraMode[0] = c.mode;
        if (c.finished) Cars[0].Flags |= kCarFinished;
        if (!c.cockpit) Cars[0].CockpitObject = -1;
        UpdateCamera(view);
        EXPECT_EQ(PreviousCameraMode, c.shown);
    }
}

TEST_F(RaceCamera, CockpitTurnsWithTheLookButNotForAComputerCar) {
    CameraMode[0] = CameraMode[2] = 3;
    g_PlayerControls[2].look = 0.5f;
    RaceSetup.CarPort[0] = 2;
    UpdateCamera(view);
    float expected[9];
    MatrixFromAngles(expected, 0.15f, 0.55f, 0.0f);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_NEAR(view.Camera.Frame[i], expected[i], 1e-4f) << i;

    // Two stacked split views turn less.
    RaceSetup.SplitScreen = 1;
    ViewCount = 2;
    UpdateCamera(view);
    MatrixFromAngles(expected, 0.15f, 0.33f, 0.0f);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_NEAR(view.Camera.Frame[i], expected[i], 1e-4f) << i;
    EXPECT_FLOAT_EQ(view.FocalFactor, 0.9f); // split race

    // The car's sway: forward and side accelerations tilt the view, at most 0.03 each.
    RaceSetup = RaceSetupRecord{};
    ViewCount = 1;
    Cars[0].ForwardAcceleration = 1.2f; // x 0.08 / 1.2 = 0.08 -> 0.03
    Cars[0].SideAcceleration = 0.1f;    // x 0.06 / 1.2 = 0.005; yaw 0.003
    UpdateCamera(view);
    MatrixFromAngles(expected, 0.18f, 0.003f, 0.005f);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_NEAR(view.Camera.Frame[i], expected[i], 1e-4f) << i;
}

TEST_F(RaceCamera, ChaseUpDirectionFollowsTheGroundUnlessPaused) {
    const float tilted[3] = {0.6f, 0.8f, 0.0f};
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused);
        SetUp();
        Paused = paused ? 1 : 0;
        FrameTime = 0.1f;
        std::memcpy(Cars[0].ChaseCameraUp, tilted, sizeof tilted);
        UpdateCamera(view);
        const float* up = Cars[0].ChaseCameraUp;
        if (paused) {
            EXPECT_FLOAT_EQ(up[0], 0.6f);
            EXPECT_FLOAT_EQ(up[1], 0.8f);
        } else {
            // A fifth of the way toward straight up, then normalised.
            const float x = 0.48f, y = 0.84f, length = std::sqrt(x * x + y * y);
            EXPECT_NEAR(up[0], x / length, 1e-5f);
            EXPECT_NEAR(up[1], y / length, 1e-5f);
        }
    }
}

TEST_F(RaceCamera, ChaseFaults) {
    // The trail point on the car: the direction of the previous frame is kept.
    Cars[0].ChaseCameraPoints[0][2] = 200.0f;
    Cars[0].ChaseDirection[0] = 1.0f;
    UpdateCamera(view);
    ExpectPosition({140, 12, 200});

    // A chase distance of 0 counts as 1.
    SetUp();
    Cars[0].ModelValues[4] = 0.0f;
    UpdateCamera(view);
    ExpectPosition({100, 12, 199});

    // No mass: no sway; a broken value: the camera stays where it was.
    SetUp();
    Cars[0].Mass = 0.0f;
    Cars[0].SideAcceleration = 5.0f;
    UpdateCamera(view);
    ExpectPosition({100, 12, 160});
    Cars[0].SideAcceleration = std::numeric_limits<float>::quiet_NaN();
    for (const int32_t mode : {1, 3, 4}) {
        Cars[0].Mass = 1200.0f;
        CameraMode[0] = mode;
        view.Camera.Position[0] = 1.0f;
        UpdateCamera(view);
        for (float f : view.Camera.Frame)
            EXPECT_TRUE(std::isfinite(f)) << mode;
        for (float p : view.Camera.Position)
            EXPECT_TRUE(std::isfinite(p)) << mode;
    }
}

TEST_F(RaceCamera, MirrorLooksBackFromTheMirrorPoint) {
    view.Mirror = 1;
    view.FocalFactor = 2.5f;
    view.BaseWidthFactor = 2.0f;
    CameraMode[0] = 3;
    UpdateCamera(view);
    ExpectPosition({100, 9, 201});
    // Backwards with the side axis kept: a mirror's picture.
    const float back[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(view.Camera.Frame[i], back[i]) << i;
    EXPECT_EQ(PreviousCameraMode, -1); // the mirror leaves the mode alone

    // The mirror view's frustum holds what lies behind the car, left or right of it, and not what lies
    // ahead: the scenery cells and the cars behind are drawn in the mirror.
    view.ViewW = 160.0f;
    view.ViewH = 60.0f;
    view.ScreenW = 640.0f;
    view.ScreenH = 480.0f;
    float projection[16];
    SetupProjection(projection, view, 0);
    ComputeFrustumPlanes(view);
    const auto inside = [&](Point p) {
        const float d[3] = {p.x - view.Camera.Position[0], p.y - view.Camera.Position[1],
                            p.z - view.Camera.Position[2]};
        for (const float* n : view.Planes)
            if (n[0] * d[0] + n[1] * d[1] + n[2] * d[2] < -1.0f) return false;
        return true;
    };
    for (const Point p : {Point{100, 5, 0}, Point{160, 5, -100}, Point{40, 5, -100}})
        EXPECT_TRUE(inside(p)) << p.x << " " << p.z;
    EXPECT_FALSE(inside({100, 5, 400}));

    // A mirrored cockpit faces backwards already: its side axis is turned round instead.
    Cars[0].MirroredCockpit = 1;
    UpdateCamera(view);
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(view.Camera.Frame[i], turned[i]) << i;
}

TEST_F(RaceCamera, CyclingCameraCirclesTheCar) {
    CameraCycling = 1;
    PreviousCameraMode = 2;
    const float r = 34.5f; // 1.15 x the camera radius
    UpdateCamera(view);
    ExpectPosition({100, 0.33f * r, 200 - r});
    EXPECT_FLOAT_EQ(view.FocalFactor, 1.1f);
    EXPECT_FLOAT_EQ(view.BaseWidthFactor, 2.0f);
    EXPECT_EQ(PreviousCameraMode, -1);
    FrameTime = 0.5f;
    for (int32_t frame = 0; frame < 3; ++frame) {
        UpdateCamera(view);
        const float* offset = Cars[0].OrbitOffset;
        EXPECT_NEAR(std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]), r,
                    1e-3f);
        // Looking at the car.
        const float dx = 100.0f - view.Camera.Position[0], dz = 200.0f - view.Camera.Position[2];
        EXPECT_NEAR(view.Camera.Frame[2] * dz - view.Camera.Frame[8] * dx, 0.0f, 1e-3f);
    }
    EXPECT_GT(view.Camera.Position[0], 100.0f); // moved round to the side
}

} // namespace
