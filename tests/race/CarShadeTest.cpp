// The cars' ground shade and brake-light fades.
#include "engine/scenery/Scenario.h"
#include "race/car/CarDraw.h"
#include "race/RaceServices.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class CarShade : public ::testing::Test {
protected:
    void SetUp() override {
        CarCount = 1;
        Cars[0] = CarRecord{};
    }
    void TearDown() override {
        ShadowMap = savedMap;
        ShadowDepths = savedDepths;
        Cars[0] = CarRecord{};
        FrameTime = savedFrameTime;
    }
    // A shadow map that puts every point above y = -990 in shadow.
    static void ShadowEverywhere() {
        ShadowMap = ShadowMapHeader{2, 2, 0, 1, 0, 1, 0, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
        ShadowDepths.assign(4, -1000.0f);
    }

    ShadowMapHeader savedMap = ShadowMap;
    std::vector<float> savedDepths = ShadowDepths;
    float savedFrameTime = FrameTime;
};

TEST_F(CarShade, MovesTowardsTheShadowFasterWithSpeed) {
    struct Case {
        bool shadow;
        float speed, start, expected;
    };
    const Case cases[] = {
        {true, 0.0f, 0.0f, 0.1f},                             // dt / 0.6 at rest
        {true, 5.0f, 0.0f, 0.3f},                             // dt / 0.2 from 4.4 m/s
        {true, 2.2f, 0.0f, 0.15f},                            // dt / 0.4
        {true, 5.0f, 0.9f, 1.0f},                             // held at 1
        {false, 0.0f, 0.5f, 0.4f}, {false, 5.0f, 0.2f, 0.0f}, // held at 0
    };
    FrameTime = 0.06f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        if (c.shadow)
            ShadowEverywhere();
        else
            ShadowDepths.clear();
        Cars[0].Speed = c.speed;
        Cars[0].ShadeLevel = c.start;
        UpdateCarGroundShade();
        EXPECT_EQ(Cars[0].InShadow, c.shadow ? 1 : 0);
        EXPECT_NEAR(Cars[0].ShadeLevel, c.expected, 1e-5f);
    }
}

TEST_F(CarShade, ShadowIsTestedAtTheHullsMiddleAlongTheUpAxis) {
    // The map's height is y: in shadow above y = 5 only (depth 4 plus one map unit).
    ShadowMap = ShadowMapHeader{2, 2, 0, 1, 0, 1, 0, 1, {1, 0, 0, 0, 0, 1, 0, 1, 0}};
    ShadowDepths.assign(4, 4.0f);
    CarRecord& car = Cars[0];
    const float upsideDown[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
    std::copy(upsideDown, upsideDown + 9, car.Orientation);
    car.Position[1] = 8.0f;
    car.HullMin[1] = 0.0f;
    car.HullMax[1] = 4.0f; // middle 2 units along up (0, -1, 0): y = 6, in shadow
    UpdateCarGroundShade();
    EXPECT_EQ(car.InShadow, 1);
    car.Position[1] = 2.0f; // y = 0: below the shadow
    UpdateCarGroundShade();
    EXPECT_EQ(car.InShadow, 0);
}

TEST_F(CarShade, BrakeLightsRiseInATenthAndFallInTwoTenths) {
    CarRecord& car = Cars[0];
    FrameTime = 0.05f;
    car.Brake = 0.3f;
    for (int i = 0; i < 2; ++i)
        UpdateCarFades();
    EXPECT_FLOAT_EQ(car.BrakeLight, 1.0f);
    UpdateCarFades();
    EXPECT_FLOAT_EQ(car.BrakeLight, 1.0f); // held at 1
    car.Brake = 0.19f;
    UpdateCarFades();
    EXPECT_NEAR(car.BrakeLight, 0.75f, 1e-6f);
    for (int i = 0; i < 4; ++i)
        UpdateCarFades();
    EXPECT_FLOAT_EQ(car.BrakeLight, 0.0f); // held at 0

    // A short-cut penalty or a finished car keeps them lit without braking.
    struct Case {
        float resetLock;
        uint32_t flags;
        float expected;
    };
    const Case cases[] = {{0.5f, 0, 0.5f}, {0.0f, kCarFinished, 0.5f}, {0.0f, kCarComputerDriven, 0.0f}};
    for (const Case& c : cases) {
        car.Brake = 0.0f;
        car.BrakeLight = 0.0f;
        car.ResetLock = c.resetLock;
        car.Flags = c.flags;
        UpdateCarFades();
        EXPECT_FLOAT_EQ(car.BrakeLight, c.expected) << c.flags;
    }
}

} // namespace
