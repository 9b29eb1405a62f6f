// The race's simulation step: who drives each car, vibration, the driver's lean, the controller's force
// values and stuck cars put back on the ideal line.
#include "race/frame/RaceFrame.h"

#include "race/audio/Mixer.h"
#include "tests/race/RaceFrameFixture.h"
#include "race/RaceServices.h"

#include <cmath>
#include <limits>

namespace {

// NaN inputs in the tables check that each update gives 0 instead of passing NaN on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class SimulateRaceStepTest : public RaceFrameFixture {
protected:
    void SetUp() override {
        RaceFrameFixture::SetUp();
        StraightLine(20, 100.0f, false);
        FrameTime = 0.02f;
        // Car 0 sits at x 0 and car 1 at x 40, both at z 500 on the 20-piece straight line.
        for (int32_t i = 0; i < 2; ++i)
            test_support::PlaceTestCar(Cars[i], float(i) * 40.0f, 0.0f, 500.0f);
    }
};

TEST(CarVibration, LoadPeaksDecayAndStopDuringAnImpact) {
    struct Case {
        const char* name;
        float grace, mass, loadSum, rumble, rumble2, dt;
        float expected, expected2;
    };
    // Wheel loads summing to mass × g count as resting and give no rumble.
    const float weight = 1000.0f * 9.81f;
    // One weight above rest gives 0.0417 on both values, and 40 weights clamp to 1. The values
    // decay by 1.5 and 2 per second: 0.5 - 0.15 = 0.35 and 0.5 - 0.2 = 0.3. A new peak that is
    // higher than the decayed value wins.
    const Case cases[] = {
        {"at rest", 0, 1000, weight, 0, 0, 0.1f, 0, 0},
        {"twice the weight", 0, 1000, 2 * weight, 0, 0, 0.1f, 0.041666668f, 0.041666668f},
        {"a hard landing is clamped", 0, 1000, 40 * weight, 0, 0, 0.1f, 1, 1},
        {"decay 1.5 and 2 per second", 0, 1000, weight, 0.5f, 0.5f, 0.1f, 0.35f, 0.3f},
        {"a peak holds above the decay", 0, 1000, 2 * weight, 0.03f, 0.03f, 0.1f, 0.041666668f, 0.041666668f},
        {"never below 0", 0, 1000, 0, 0.1f, 0.1f, 0.5f, 0, 0},
        {"an impact timer running", 1.0f, 1000, 40 * weight, 0.5f, 0.5f, 0.1f, 0, 0},
        {"no mass", 0, 0, 40 * weight, 0, 0, 0.1f, 0, 0},
        {"values that are not numbers", 0, 1000, kNaN, kNaN, kNaN, 0.1f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarRecord car;
        car.ContactGrace = c.grace;
        car.Mass = c.mass;
        for (float& load : car.WheelLoads)
            load = c.loadSum * 0.25f;
        car.Rumble = c.rumble;
        car.Rumble2 = c.rumble2;
        UpdateCarVibration(car, c.dt);
        EXPECT_NEAR(car.Rumble, c.expected, 1e-6f);
        EXPECT_NEAR(car.Rumble2, c.expected2, 1e-6f);
    }
}

TEST(DriverLean, FollowsTheCarsMotionWithinItsLimits) {
    struct Case {
        const char* name;
        float headRoll, side, steer, headPitch, forward;
        float pitch, steerLean, roll;
    };
    // The limits show as ±1: full lock of -5 and braking at twice g both give -1, and three g of
    // cornering gives a roll of 1. Half a g forward gives a pitch of 0.75.
    const Case cases[] = {
        {"at rest", 0, 0, 0, 0, 0, 0, 0, 0},
        {"a gentle left curve", 0.5f, 9.81f * 0.25f, 1.0f, 0, 0, 0, 0.5f, 0.5f},
        {"braking hard, full lock", 0, 0, -5.0f, 1.0f, -9.81f * 2.0f, -1.0f, -1.0f, 0},
        {"cornering beyond the limit", 0, 9.81f * 3.0f, 0, 0, 9.81f * 0.5f, 0.75f, 0, 1.0f},
        {"values that are not numbers", kNaN, 0, kNaN, 0, kNaN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarRecord car;
        car.HeadRoll = c.headRoll;
        car.SideAcceleration = c.side;
        car.SteerAngle = c.steer;
        car.HeadPitch = c.headPitch;
        car.ForwardAcceleration = c.forward;
        ComputeDriverLean(car);
        EXPECT_NEAR(car.DriverLean[0], c.pitch, 1e-5f);
        EXPECT_NEAR(car.DriverLean[1], c.steerLean, 1e-5f);
        EXPECT_NEAR(car.DriverLean[2], c.roll, 1e-5f);
    }
}

TEST_F(SimulateRaceStepTest, PlayersAndComputerDriversTakeTheirCars) {
    // With only player 0 giving input, car 0 stays player-driven while car 1 is taken by the
    // computer.
    g_PlayerControls[0].throttle = 1.0f;
    SimulateRaceStep();
    EXPECT_EQ(Cars[0].Flags & kCarComputerDriven, 0u);
    EXPECT_NE(Cars[1].Flags & kCarComputerDriven, 0u);

    // A player's car that has finished is driven by the computer.
    Cars[0].Flags |= kCarFinished;
    SimulateRaceStep();
    EXPECT_NE(Cars[0].Flags & kCarComputerDriven, 0u);

    // A way-point race parks the cars no player drives.
    Cars[0].Flags &= ~kCarFinished;
    GameMode = 4;
    Cars[1].Flags &= ~kCarComputerDriven;
    // A parked car keeps no computer driver, with throttle 0 and full brake.
    SimulateRaceStep();
    EXPECT_EQ(Cars[1].Flags & kCarComputerDriven, 0u);
    EXPECT_EQ(Cars[1].Throttle, 0.0f);
    EXPECT_EQ(Cars[1].Brake, 1.0f);
}

TEST_F(SimulateRaceStepTest, ThePlayersControllerFeelsTheCar) {
    // A headless input start with one gamepad that can rumble.
    Start("device gamepad name=\"Pad\" rumble=1\n");
    SelectPort(0);
    g_PlayerControls[0].connected = 1;
    InputDevice& pad = *InputPortDevice[0];
    Cars[0].ContactGrace = 0.0f;
    const auto rumbles = [] {
        bool rumbled = false;
        for (const HeadlessInput::Record& r : Devices().Records())
            rumbled = rumbled || r.kind == HeadlessInput::Record::Kind::Rumble;
        return rumbled;
    };
    // With the port's rumble option off the pad stays still.
    RumbleOption[0] = 0;
    Cars[0].Rumble = Cars[0].Rumble2 = 0.8f;
    Devices().ClearRecords();
    SimulateRaceStep();
    EXPECT_FALSE(rumbles());

    RumbleOption[0] = 1;
    Devices().ClearRecords();
    SimulateRaceStep();
    // With the option on, the car's force values are passed to the pad and a rumble record is
    // made.
    EXPECT_EQ(pad.steeringForce, Cars[0].SteerFeedback);
    EXPECT_EQ(pad.rumbleLevel, Cars[0].Rumble);
    EXPECT_TRUE(rumbles());

    // Once the car has finished its effects are off.
    Cars[0].Flags |= kCarFinished;
    // Presetting 0.5 makes the zeroing for a finished car visible.
    pad.rumbleLevel = pad.steeringForce = 0.5f;
    SimulateRaceStep();
    EXPECT_EQ(pad.steeringForce, 0.0f);
    EXPECT_EQ(pad.rumbleLevel, 0.0f);
    // RumbleOption is global, so it is turned off again for the tests that follow.
    RumbleOption[0] = 0;
}

// The track position is looked up where the car will be one frame on, ahead of it along its motion.
TEST_F(SimulateRaceStepTest, TheTrackPositionIsTakenOneFrameAhead) {
    FrameTime = 0.1f;
    Cars[1].Velocity[2] = 20.0f; // m/s along the line
    SimulateRaceStep();
    const CarRecord& car = Cars[1];
    // The factor 10 turns the 2 m that 20 m/s covers in one 0.1 s frame into 20 line units, the 10
    // units per metre used in the short-cut cases.
    EXPECT_NEAR(car.TrackPos.distance, car.Position[2] + car.Velocity[2] * FrameTime * 10.0f, 0.5f);
    // More than 15 units ahead rules out a lookup at the car's current place.
    EXPECT_GT(car.TrackPos.distance, car.Position[2] + 15.0f);
}

TEST_F(SimulateRaceStepTest, StuckCarsGoBackToTheirIdealLineNode) {
    struct Case {
        const char* name;
        bool line;
        uint8_t testCentre;
        float timer;
        bool placed;
        float x;
    };
    const Case cases[] = {
        {"stuck for 11 s", true, 0, 11.0f, true, 10.0f},
        {"the test centre's lane", true, 1, 11.0f, true, -60.0f},
        {"not stuck long enough", true, 0, 9.0f, false, 0.0f},
        {"no ideal line", false, 0, 11.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.line)
            StraightLine(20, 100.0f, false);
        else
            NoLine();
        TestCentre = c.testCentre;
        test_support::PlaceTestCar(Cars[0], 0.0f, 0.0f, 500.0f);
        // 11 s stuck puts the car back, while 9 s leaves it, as does a missing ideal line.
        Cars[0].ResetTimer = c.timer;
        // Cleared first so that only a cut made by this step is seen.
        MixerCutFlag = 0;
        SimulateRaceStep();
        if (c.placed) {
            // The car is put at the x the case gives: 10 on the line, -60 in the test centre's
            // lane.
            EXPECT_FLOAT_EQ(Cars[0].Position[0], c.x);
            EXPECT_FLOAT_EQ(Cars[0].Position[2], 500.0f);
            EXPECT_EQ(Cars[0].ResetTimer, 0.0f);
            // The camera car's sounds cut to the new place.
            EXPECT_EQ(MixerCutFlag, 1);
        } else {
            EXPECT_EQ(Cars[0].ResetTimer, c.timer);
            EXPECT_EQ(MixerCutFlag, 0);
        }
    }
    TestCentre = 0;
}

} // namespace
