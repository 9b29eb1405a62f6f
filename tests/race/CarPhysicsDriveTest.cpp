// The physics step on generated plane grounds: resting, braking on a slope, driving, braking with and
// without anti-lock, traction control, neutral, holes, landings, the world edge, surfaces and frame rates.
#include "race/physics/CarPhysicsStages.h"
#include "race/state/Options.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/support/ScenarioFixtures.h"

#include <gtest/gtest.h>

namespace {

using test_support::MakeTestCar;
using test_support::PlaceTestCar;

class CarPhysicsDrive : public test_support::ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // Every test starts with anti-lock and traction control off and automatic gears on.
        AbsOption = TcOption = 0;
        AutoGearOption = 1;
        MissionAidsOff = 0;
    }
    void LoadPlane(float slope, int32_t cells = 4, std::optional<std::array<uint16_t, 5>> surface = {}) {
        ScenarioOptions o;
        o.name = "Plane";
        o.cells = cells;
        o.plane = true;
        o.slope = slope;
        o.surface = surface;
        ASSERT_TRUE(Load(MakeScenarioContent(o)));
    }
    // Runs frames of the given length with the race frame's sub-steps.
    static void Run(CarRecord& car, float seconds, float frame = 1.0f / 60.0f) {
        const int32_t frames = int32_t(seconds / frame + 0.5f);
        for (int32_t f = 0; f < frames; ++f) {
            // A frame is split into int(frame × 30) + 1 equal sub-steps. A 1/60 frame gets 1
            // sub-step and a 0.1 frame gets 4 sub-steps of 0.025.
            const int32_t n = int32_t(frame * 30.0f) + 1;
            for (int32_t k = 0; k < n; ++k)
                CarPhysicsStep(car, frame / float(n));
        }
    }
    CarRecord& Car(int16_t layout = 0) {
        // Car 0 is rebuilt from the test type each time, so no state from an earlier pass remains.
        MakeTestCar(Cars[0], layout);
        Cars[0].Index = 0;
        return Cars[0];
    }
};

TEST_F(CarPhysicsDrive, RestsOnFlatGroundAtTheStaticTravel) {
    LoadPlane(0.0f);
    CarRecord& car = Car();
    PlaceTestCar(car, 0.0f, 0.0f, 0.0f);
    car.Gear = 0;
    Run(car, 3.0f);
    // This is the expected static travel: SpringMin plus the weight times the travel range,
    // divided by 8 × SpringRate.
    const float t =
        car.SpringMin + car.Mass * 9.81f * (car.SpringMax - car.SpringMin) / (8.0f * car.SpringRate);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(car.WheelTravel[i], t, 0.01f) << i;
        // Wheels 0 and 1 share the front weight and wheels 2 and 3 share the rear. The flag bit of
        // each wheel marks contact.
        const float share = i < 2 ? car.FrontWeightShare : 1.0f - car.FrontWeightShare;
        EXPECT_NEAR(car.WheelLoads[i], car.Mass * 9.81f * share / 2.0f, car.Mass * 9.81f * 0.01f) << i;
        EXPECT_EQ(car.Flags & (1u << i), 1u << i);
        EXPECT_EQ(car.WheelContacts[i].Touching, 1);
    }
    EXPECT_LT(std::fabs(car.Position[0]) + std::fabs(car.Position[2]), 0.05f);
    EXPECT_LT(car.Speed, 0.01f);
}

TEST_F(CarPhysicsDrive, BrakedOnASlopeStandsAlongTheNormal) {
    LoadPlane(20.0f);
    CarRecord& car = Car();
    const float n = 1.0f / std::sqrt(1.04f);
    // The car starts with its up axis along the slope's normal. The test pairs slope 20 with a
    // gradient of 0.2.
    const float frame[9] = {1, 0, 0, 0, n, 0.2f * n, 0, -0.2f * n, n};
    PlaceTestCar(car, 0.0f, 0.0f, 0.0f, frame);
    car.Gear = 0;
    Run(car, 5.0f);
    // The clamp keeps acos defined when rounding pushes the dot product just above 1.
    EXPECT_LT(std::acos(std::min(1.0f, car.Orientation[4] * n - car.Orientation[7] * 0.2f * n)), 0.01f);
    EXPECT_LT(std::hypot(car.Position[0], car.Position[2]), 1.0f);
}

TEST_F(CarPhysicsDrive, FullThrottleShiftsUpToATopSpeedThatDragLimits) {
    LoadPlane(0.0f, 32);
    float top[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        CarRecord& car = Car();
        if (pass == 1) car.Drag *= 2.0f;
        PlaceTestCar(car, 0.0f, 0.0f, -14000.0f);
        car.Flags |= kCarComputerDriven; // automatic gears and traction control
        int16_t gear = car.Gear;
        float speed = 0.0f;
        for (int f = 0; f < 60 * 40; ++f) {
            car.Throttle = 1.0f;
            car.Brake = 0.0f;
            car.Flags |= kCarComputerDriven;
            CarPhysicsStep(car, 1.0f / 60.0f);
            // Under full throttle the gear only ever rises.
            EXPECT_GE(car.Gear, gear);
            gear = car.Gear;
            // Speed at 5 s must be above the speed stored at 1 s, so the car is still
            // accelerating.
            if (f == 60 * 5) {
                EXPECT_GT(car.Speed, speed);
            }
            if (f == 60) speed = car.Speed;
        }
        top[pass] = car.Speed;
        EXPECT_GT(car.Gear, 2);
        float peak = 0.0f;
        for (float rpm = 0.0f; rpm < 7350.0f; rpm += 50.0f)
            peak = std::max(peak, EngineTorqueAt(car, rpm, 1.0f) * rpm * 0.10471204f);
        // At top speed the drag term, cubic in speed, may not exceed the engine's peak by more
        // than 1%. That shows drag is what limits the car.
        EXPECT_LE(0.6f * car.Drag * top[pass] * top[pass] * top[pass], peak * 1.01f);
    }
    EXPECT_LT(top[1], top[0]);
}

TEST_F(CarPhysicsDrive, FullBrakeLocksWithoutAntiLockAndRollsWithIt) {
    LoadPlane(0.0f, 32);
    for (uint8_t abs : {0, 1}) {
        AbsOption = abs;
        CarRecord& car = Car();
        PlaceTestCar(car, 0.0f, 0.0f, -14000.0f);
        car.Velocity[2] = 30.0f;
        // Wheels start spinning at 100, the test's value for rolling at 30.
        for (int i = 0; i < 4; ++i)
            car.WheelSpin[i] = 30.0f / 0.3f;
        car.Gear = 0;
        float spinSum = 0.0f;
        int32_t steps = 0;
        bool locked = false, relocked = true;
        for (int f = 0; f < 60 * 13; ++f) {
            car.Throttle = 0.0f;
            car.Brake = 1.0f;
            CarPhysicsStep(car, 1.0f / 60.0f);
            // Only while the car moves: spins must never go negative, and the mean front spin is
            // summed.
            if (car.Speed > 0.5f) {
                for (float s : car.WheelSpin)
                    EXPECT_GE(s, 0.0f);
                spinSum += (car.WheelSpin[0] + car.WheelSpin[1]) * 0.5f;
                ++steps;
            }
            // relocked turns false if a front wheel ever spins again after locking.
            if (locked && car.WheelSpin[0] != 0.0f) relocked = false;
            locked = locked || car.WheelSpin[0] == 0.0f;
        }
        EXPECT_LT(car.Speed, 0.5f) << int(abs);
        if (!abs) {
            EXPECT_TRUE(locked);
            EXPECT_TRUE(relocked); // once locked the front wheels stay locked
        } else {
            // With anti-lock the front wheels keep turning on average while the car slows.
            EXPECT_GT(spinSum / float(std::max(steps, 1)), 0.0f);
        }
    }
}

TEST_F(CarPhysicsDrive, TractionControlCutsWheelSlip) {
    LoadPlane(0.0f);
    float slip[2] = {};
    for (uint8_t tc : {0, 1}) {
        TcOption = tc;
        CarRecord& car = Car();
        PlaceTestCar(car, 0.0f, 0.0f, -1000.0f);
        for (int f = 0; f < 90; ++f) {
            car.Throttle = 1.0f;
            car.Brake = 0.0f;
            CarPhysicsStep(car, 1.0f / 60.0f);
            // Slip of the rear wheels 2 and 3 is summed over 1.5 s, once with traction control off
            // and once with it on.
            slip[tc] += std::fabs(car.TyreSlipSpeed[2]) + std::fabs(car.TyreSlipSpeed[3]);
        }
    }
    EXPECT_LT(slip[1], slip[0]);
    // All-wheel drive: traction control never acts.
    TcOption = 1;
    CarRecord& car = Car(2);
    PlaceTestCar(car, 0.0f, 0.0f, -1000.0f);
    for (int f = 0; f < 60; ++f) {
        car.Throttle = 1.0f;
        car.Brake = 0.0f;
        CarPhysicsStep(car, 1.0f / 60.0f);
        // Outside a shift pause, throttle must reach the engine undiminished.
        if (car.ShiftPause <= 0.0f) {
            EXPECT_FLOAT_EQ(car.EffectiveThrottle, 1.0f);
        }
    }
}

TEST_F(CarPhysicsDrive, NeutralRevsFreelyAndALockedDrivenWheelOpensTheClutch) {
    LoadPlane(0.0f);
    CarRecord& car = Car();
    PlaceTestCar(car, 0.0f, 0.0f, 0.0f);
    car.Gear = 0;
    for (int f = 0; f < 600; ++f) {
        car.Throttle = 1.0f;
        car.Brake = 1.0f;
        CarPhysicsStep(car, 1.0f / 60.0f);
        // In neutral the clutch passes no torque, even with throttle and brake both full.
        EXPECT_FLOAT_EQ(car.ClutchTorque, 0.0f);
    }
    // The engine revs up until its torque at that speed has dropped to about zero.
    EXPECT_NEAR(EngineTorqueAt(car, car.EngineRpm, 1.0f), 0.0f, 2.0f);
    EXPECT_LT(car.Speed, 0.05f);

    car.Gear = 3;
    car.Clutch = 1.0f;
    // Slip state 2 on a driven rear wheel is the locked wheel this case checks.
    car.WheelSlipState[2] = 2;
    car.Throttle = 1.0f;
    PhysicsStepLocal local;
    DriveTrainBeforeTyres(car, 1.0f / 60.0f, local);
    // Opened, then the automatic clutch of the same step starts again from 0.
    EXPECT_LE(car.Clutch, 6.0f / 60.0f + 1e-6f);
    EXPECT_EQ(car.Gear, 3);
}

TEST_F(CarPhysicsDrive, HolesLandingsAndZeroSteps) {
    LoadPlane(0.0f);
    CarRecord& car = Car();
    // In the air: no contact, travel at the stop, grey ground.
    PlaceTestCar(car, 0.0f, 300.0f, 0.0f);
    CarPhysicsStep(car, 1.0f / 60.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(car.WheelTravel[i], car.SpringMin);
        EXPECT_EQ(car.Flags & (1u << i), 0u);
        EXPECT_EQ(car.WheelContacts[i].Colour, 0x808080u);
    }
    // Landed 5 units deep: the same step lifts the body by the excess over the spring's stop.
    PlaceTestCar(car, 0.0f, -5.0f, 0.0f);
    CarPhysicsStep(car, 0.001f);
    // The body should lift by 5 - SpringMax within this single 1 ms step.
    EXPECT_NEAR(car.Position[1], -5.0f + (5.0f - car.SpringMax), 0.05f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(car.WheelTravel[i], car.SpringMax) << i;
    // dt = 0: pose kept, acceleration the plain difference, head lean kept.
    Run(car, 1.0f);
    float pos[3], orientation[9];
    std::memcpy(pos, car.Position, sizeof pos);
    std::memcpy(orientation, car.Orientation, sizeof orientation);
    const float pitch = car.HeadPitch, vy = car.Velocity[1];
    CarPhysicsStep(car, 0.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(car.Position[k], pos[k], 1e-3f);
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(car.Orientation[k], orientation[k]);
    EXPECT_FLOAT_EQ(car.HeadPitch, pitch);
    // With dt 0, acceleration is the plain velocity difference, not divided by the step.
    EXPECT_FLOAT_EQ(car.Acceleration[1], car.Velocity[1] - vy);
}

TEST_F(CarPhysicsDrive, WorldEdgeStopsAndBounces) {
    LoadPlane(0.0f);
    CarRecord& car = Car();
    PlaceTestCar(car, 2030.0f, 0.0f, 0.0f);
    car.Velocity[0] = 20.0f;
    CarPhysicsStep(car, 1.0f / 60.0f);
    // On this 4-cell plane the edge is at 2048, and the body is held one radius inside it.
    EXPECT_FLOAT_EQ(car.Position[0], 2048.0f - car.BodyRadius);
    // The bounce sends the car back at more than 15 of its 20.
    EXPECT_LT(car.Velocity[0], -15.0f);
    // Nothing loaded: no bound applies.
    UnloadScenario();
    PlaceTestCar(car, 90000.0f, 0.0f, 0.0f);
    CarPhysicsStep(car, 1.0f / 60.0f);
    EXPECT_GT(car.Position[0], 89000.0f);
}

TEST_F(CarPhysicsDrive, SurfaceGripSquaredInARaceLinearInAWayPointRace) {
    LoadPlane(0.0f, 4, std::array<uint16_t, 5>{0, 50, 50, 30, 1});
    for (int32_t mode : {0, 4}) {
        // GameMode is reset afterwards, so later tests run in mode 0.
        GameMode = mode;
        CarRecord& car = Car();
        PlaceTestCar(car, 0.0f, 0.0f, 0.0f);
        CarPhysicsStep(car, 1.0f / 60.0f);
        // The least grip counts the rear wheels without their factor 1.2.
        EXPECT_FLOAT_EQ(car.MinGrip, (mode == 4 ? 0.5f : 0.25f) / 1.2f) << mode;
    }
    GameMode = 0;
}

TEST_F(CarPhysicsDrive, FrameRatesAgree) {
    LoadPlane(0.0f, 32);
    float speed[3], stop[3];
    // These frame lengths give 1, 1 and 4 sub-steps per frame.
    const float frames[3] = {1.0f / 60.0f, 1.0f / 31.0f, 0.1f};
    for (int r = 0; r < 3; ++r) {
        CarRecord& car = Car();
        // Clearing the flags leaves the car without the computer-driven flag, so automatic gears
        // come from AutoGearOption.
        car.Flags = 0;
        PlaceTestCar(car, 0.0f, 0.0f, -14000.0f);
        AutoGearOption = 1;
        const float frame = frames[r];
        float t = 0.0f;
        // The margin stops rounding in the summed t from adding one extra frame.
        while (t < 5.0f - 1e-4f) {
            const int32_t n = int32_t(frame * 30.0f) + 1;
            for (int32_t k = 0; k < n; ++k) {
                car.Throttle = 1.0f;
                car.Brake = 0.0f;
                CarPhysicsStep(car, frame / float(n));
            }
            t += frame;
        }
        speed[r] = car.Speed;
        const float start = car.Odometer;
        for (int f = 0; f < int(10.0f / frame); ++f) {
            const int32_t n = int32_t(frame * 30.0f) + 1;
            for (int32_t k = 0; k < n; ++k) {
                car.Throttle = 0.0f;
                car.Brake = 1.0f;
                CarPhysicsStep(car, frame / float(n));
            }
        }
        stop[r] = car.Odometer - start;
    }
    for (int r = 1; r < 3; ++r) {
        // Top speed after 5 s and stopping distance over 10 s must both stay within 5% of the 1/60
        // run.
        EXPECT_NEAR(speed[r], speed[0], speed[0] * 0.05f) << r;
        EXPECT_NEAR(stop[r], stop[0], stop[0] * 0.05f) << r;
    }
}

TEST_F(CarPhysicsDrive, BrokenTypeValuesStayFinite) {
    LoadPlane(0.0f);
    CarRecord& car = Car();
    // Zero mass, inertia, rpm step and slip reductions, plus no spring travel, must not produce
    // non-finite values.
    car.Mass = 0.0f;
    car.RpmStep = 0.0f;
    car.FrontSlipReduction = car.RearSlipReduction = 0.0f;
    car.SpringMax = car.SpringMin;
    car.Inertia = 0.0f;
    car.TorqueDrop = 0.0f;
    car.Gear = 12;
    PlaceTestCar(car, 0.0f, 0.0f, 0.0f);
    car.Gear = 12; // outside the gearbox: neutral
    for (int f = 0; f < 600; ++f) {
        car.Throttle = 1.0f;
        car.SteerControl = 0.5f;
        CarPhysicsStep(car, 1.0f / 60.0f);
    }
    const float* values[] = {car.Position, car.Velocity, car.AngularVelocity, car.WheelSpin, car.WheelLoads};
    for (const float* v : values)
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(std::isfinite(v[k]));
    EXPECT_TRUE(std::isfinite(car.EngineRpm));
    EXPECT_TRUE(std::isfinite(car.SteerFeedback));
    // A motion the guards miss puts the car back at the step's start, at rest.
    float start[3];
    std::memcpy(start, car.Position, sizeof start);
    // An infinite spin slips past the guards, so the step must restore the start position and
    // leave all velocities at zero.
    car.AngularVelocity[1] = INFINITY;
    CarPhysicsStep(car, 1.0f / 60.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(car.Position[k], start[k]);
        EXPECT_FLOAT_EQ(car.Velocity[k], 0.0f);
        EXPECT_FLOAT_EQ(car.AngularVelocity[k], 0.0f);
    }
}

} // namespace
