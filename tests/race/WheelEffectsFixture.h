#pragma once
// A hand-built car standing on no scenario, for the tyre marks and wheel particles: the wheels touch
// nothing until a test says so, the ground is the built-in surface (marks on, no dust) unless replaced,
// the car is a computer car and the weather is dry.
#include "engine/Particles.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/Options.h"
#include "race/state/RaceState.h"
#include "tests/race/CarPhysicsTestCar.h"

#include <gtest/gtest.h>

namespace test_support {

class WheelEffectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ClearParticlesAndSkids();
        ViewCount = 1;
        WeatherMode = 0;
        RaceSetup = RaceSetupRecord{};
        for (int32_t& port : RaceSetup.CarPort)
            port = -1;
        for (int32_t& mode : CameraMode)
            mode = 1;
        SurfaceCount = 0;
        MakeTestCar(car);
    }
    void TearDown() override {
        ClearParticlesAndSkids();
        WeatherMode = 0;
        SurfaceCount = 0;
        SurfaceTypes[0] = DefaultSurfaceType();
        RaceSetup = RaceSetupRecord{};
        for (int32_t& mode : CameraMode)
            mode = 0;
    }
    // The ground of every wheel gets the marks flag and particle amount given.
    static void UseSurface(int16_t marks, int16_t particles = 0) {
        SurfaceTypes[0] = DefaultSurfaceType();
        SurfaceTypes[0].values[0] = uint16_t(particles);
        SurfaceTypes[0].values[5] = uint16_t(marks);
        SurfaceCount = 1;
    }
    // Wheel i touches flat ground at p.
    void Touch(int i, float x, float y, float z) {
        car.WheelContacts[i].Touching = 1;
        car.ContactPoints[i][0] = x;
        car.ContactPoints[i][1] = y;
        car.ContactPoints[i][2] = z;
    }

    CarRecord car;
};

} // namespace test_support
