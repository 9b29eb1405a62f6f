// The physics step's parts that need no ground: rigid-body impulses, engine curve and gear ratios,
// steering rate and Ackermann, wheel slip states, and the controls.
#include "race/physics/CarPhysicsStages.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/state/Options.h"
#include "race/input/Input.h"
#include "race/state/RaceState.h"
#include "tests/race/CarPhysicsTestCar.h"

#include <gtest/gtest.h>

namespace {

using test_support::MakeTestCar;

TEST(CarPhysicsBody, ImpulsesPreviewAndApplyAgreeAndSpinThePoint) {
    CarRecord car;
    MakeTestCar(car);
    // A sideways push in front of the centre of mass turns the car about its up axis.
    const ImpulseEntry entry{{0.0f, 4.0f, 21.3f}, {1200.0f, 0.0f, 0.0f}};
    float v[3], w[3];
    PreviewImpulses(car, &entry, 1, 0.5f, v, w);
    EXPECT_FLOAT_EQ(car.Velocity[0], 0.0f); // preview stores nothing
    ApplyImpulses(car, &entry, 1, 0.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(car.Velocity[k], v[k]);
        EXPECT_FLOAT_EQ(car.AngularVelocity[k], w[k]);
    }
    EXPECT_FLOAT_EQ(car.Velocity[0], 0.5f);
    EXPECT_NEAR(std::fabs(car.AngularVelocity[1]), 600.0f * 2.0f / 2000.0f, 1e-5f);
    EXPECT_NEAR(car.AngularVelocity[0], 0.0f, 1e-6f);
    // The point's velocity from the lever matrix grows along the push.
    float point[3];
    ContactPointResponse(car, entry.Point, car.Velocity, car.AngularVelocity, point);
    EXPECT_GT(point[0], car.Velocity[0]);
    // A force through the centre of mass only moves the body.
    CarRecord other;
    MakeTestCar(other);
    const ImpulseEntry centre{{0.0f, 4.0f, 1.3f}, {0.0f, 0.0f, 2400.0f}};
    ApplyImpulses(other, &centre, 1, 1.0f);
    EXPECT_NEAR(other.Velocity[2], 2.0f, 1e-5f);
    for (float a : other.AngularVelocity)
        EXPECT_NEAR(a, 0.0f, 1e-5f);
}

TEST(CarPhysicsDriveTrain, EngineCurveAndGearRatios) {
    CarRecord car;
    MakeTestCar(car);
    const float friction = 21.0f * 350.0f * 0.10471204f * car.EngineFriction;
    EXPECT_FLOAT_EQ(EngineTorqueAt(car, 21.0f * 350.0f, 1.0f), -friction);
    EXPECT_FLOAT_EQ(EngineTorqueAt(car, -1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(EngineTorqueAt(car, 175.0f, 1.0f),
                    (car.Torque[0] + car.Torque[1]) * 0.5f - 175.0f * 0.10471204f * car.EngineFriction);
    car.RpmStep = 0.0f;
    EXPECT_FLOAT_EQ(EngineTorqueAt(car, 1000.0f, 1.0f), -1000.0f * 0.10471204f * car.EngineFriction);
    EXPECT_FLOAT_EQ(EngineTorqueAt(car, NAN, 1.0f), 0.0f);

    car.OverallRatios[0] = 11.2f; // a positive reverse entry still drives backwards
    EXPECT_FLOAT_EQ(GearRatio(car, -1), -11.2f);
    EXPECT_FLOAT_EQ(GearRatio(car, 0), 0.0f);
    EXPECT_FLOAT_EQ(GearRatio(car, 1), car.OverallRatios[2]);
    for (int32_t g : {-2, 6, 8, 20, -30000})
        EXPECT_FLOAT_EQ(GearRatio(car, g), 0.0f) << g;
}

TEST(CarPhysicsSteering, RateDoublesBeforeZeroAndAckermannTurnsTheInnerWheelMore) {
    CarRecord car;
    MakeTestCar(car);
    PhysicsStepLocal local;
    for (float& g : local.Grip)
        g = 1.0f;
    car.SteerAngle = -0.8f;
    car.SteerControl = 0.6f;
    SteerAndMinGrip(car, 0.05f, local);
    EXPECT_NEAR(car.SteerAngle, -0.4f, 1e-6f); // 8 rad/s below 0
    car.SteerAngle = 0.0f;
    SteerAndMinGrip(car, 0.05f, local);
    EXPECT_NEAR(car.SteerAngle, 0.2f, 1e-6f); // 4 rad/s beyond
    car.SteerControl = 0.25f;
    SteerAndMinGrip(car, 0.05f, local);
    EXPECT_NEAR(car.SteerAngle, 0.25f, 1e-6f); // never past the target

    car.SteerControl = car.SteerAngle = 0.3f;
    SteerAndMinGrip(car, 0.0f, local);
    EXPECT_GT(car.WheelSteerAngles[1], car.WheelSteerAngles[0]);
    car.SteerControl = car.SteerAngle = 0.00005f;
    SteerAndMinGrip(car, 0.0f, local);
    EXPECT_FLOAT_EQ(car.WheelSteerAngles[0], car.WheelSteerAngles[1]);
    // Least grip: the rear ones count without their speed bonus.
    local.Grip[0] = 0.9f;
    local.Grip[2] = 0.6f;
    SteerAndMinGrip(car, 0.0f, local);
    EXPECT_FLOAT_EQ(car.MinGrip, 0.5f);
}

TEST(CarPhysicsWheelSlip, StatesFromRimAndGroundSpeed) {
    struct Case {
        float v, rim;
        uint8_t state;
    };
    const Case cases[] = {
        {0.5f, 3.0f, 1}, {0.5f, 1.0f, 0}, {10.0f, 20.0f, 1}, {10.0f, 4.0f, 2}, {10.0f, 10.0f, 0}};
    for (const Case& c : cases) {
        CarRecord car;
        MakeTestCar(car);
        for (int i = 0; i < 4; ++i) {
            car.WheelLongSpeed[i] = c.v;
            car.WheelSpin[i] = c.rim / 0.3f;
        }
        UpdateWheelSlipStates(car);
        EXPECT_EQ(car.WheelSlipState[0], c.state) << c.v << " " << c.rim;
    }
    // Skid amount by hand: lateral 20 degrees, lateral speed 7.75, force 1/8 of the share (x3 = 0.5);
    // longitudinal y1 = 0.5, y2 = 0.5, y3 = 1.
    CarRecord car;
    MakeTestCar(car);
    car.SlipSine[0] = std::sin(20.0f / 57.29578f);
    car.TyreLatSpeed[0] = 7.75f;
    const float share = 0.55f * 1200.0f * 1.0f * 4.905f;
    car.LateralForce[0] = share / 8.0f;
    car.WheelLongSpeed[0] = 10.0f;
    car.WheelSpin[0] = 5.0f / 0.3f;
    car.TyreSlipSpeed[0] = 1.75f;
    car.LongitudinalForce[0] = -share;
    UpdateWheelSlipStates(car);
    const float x1 = (20.0f - 8.0f) * 0.071428575f;
    EXPECT_NEAR(car.SkidAmount[0], std::min(1.0f, x1 * 0.5f * 0.5f + 0.5f * 0.5f * 1.0f), 1e-4f);
    // A type without mass gives finite values.
    car.Mass = 0.0f;
    UpdateWheelSlipStates(car);
    EXPECT_TRUE(std::isfinite(car.SkidAmount[0]));
}

class CarPhysicsControls : public ::testing::Test {
protected:
    void SetUp() override {
        MakeTestCar(car_);
        car_.Index = 0;
        RaceSetup = RaceSetupRecord{};
        RaceSetup.CarPort[0] = 1;
        for (auto& s : g_PlayerControls)
            s = PlayerControlState{};
        AutoReverse[1] = 0;
        GameMode = 0;
    }
    PlayerControlState& In() { return g_PlayerControls[1]; }
    CarRecord car_;
};

TEST_F(CarPhysicsControls, SteeringShapesAndRanges) {
    const float b = 26.0f;
    struct Case {
        uint32_t wheel;
        uint8_t ff;
        float steer, forward, expected;
    };
    const float padRange = std::min(0.6f, std::atan(b * 0.1f / 0.01f + 0.15f) + 0.1f);
    const Case cases[] = {
        {0, 0, 0.5f, 0.0f, 0.125f * padRange}, // keyboard: cubed, standstill range cut to 0.6
        {0, 0, 1.0f, -1.0f, 0.6f},             // reversing
        {1, 1, 0.5f, -1.0f, 0.5f * 0.6f},      // wheel with force feedback: linear
        {1, 0, 0.5f, -1.0f, std::pow(0.5f, 1.2f) * 0.6f},
    };
    for (const Case& c : cases) {
        SetUp();
        In().wheel = c.wheel;
        In().ffActive = c.ff;
        In().steer = c.steer;
        car_.Velocity[2] = c.forward;
        ApplyPlayerControls(car_);
        EXPECT_NEAR(car_.SteerControl, c.expected, 1e-5f) << c.wheel << " " << c.steer << " " << c.forward;
    }
    EXPECT_FLOAT_EQ(padRange, 0.6f);
}

TEST_F(CarPhysicsControls, GearsPedalsAndGrid) {
    // Gear up released once, however many sub-steps follow.
    car_.Gear = 1;
    In().pressed = 0;
    In().changed = 0x1;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.Gear, 2);
    EXPECT_FLOAT_EQ(car_.ShiftPause, 0.5f);
    // Down from neutral is reverse; up in top gear stays.
    car_.Gear = 0;
    In().changed = 0x2;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.Gear, -1);
    car_.Gear = 5;
    In().changed = 0x1;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.Gear, 5);
    // Squared pedals.
    In().changed = 0;
    In().throttle = 0.5f;
    In().brake = 2.0f;
    ApplyPlayerControls(car_);
    EXPECT_FLOAT_EQ(car_.Throttle, 0.25f);
    EXPECT_FLOAT_EQ(car_.Brake, 1.0f);
    // Held on the grid: brake on, gear keys ignored; finished: throttle shut.
    car_.Flags = kCarGridHold;
    car_.Gear = 0;
    In().brake = 0.0f;
    In().changed = 0x1;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.Gear, 0);
    EXPECT_FLOAT_EQ(car_.Brake, 1.0f);
    car_.Flags = kCarFinished;
    ApplyPlayerControls(car_);
    EXPECT_FLOAT_EQ(car_.Throttle, 0.0f);
    EXPECT_FLOAT_EQ(car_.Brake, 1.0f);
    // Computer mark cleared; a computer car's controls are left alone.
    car_.Flags = kCarComputerDriven;
    RaceSetup.CarPort[0] = -1;
    car_.Throttle = 0.7f;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.Flags, 0u);
    EXPECT_FLOAT_EQ(car_.Throttle, 0.7f);
}

TEST_F(CarPhysicsControls, AutomaticReverse) {
    AutoReverse[1] = 1;
    car_.Gear = 1;
    ApplyPlayerControls(car_); // standing, brake released: armed
    EXPECT_EQ(car_.PedalSwap, -1);
    In().brake = 1.0f;
    In().throttle = 0.2f;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.PedalSwap, 1);
    EXPECT_EQ(car_.Gear, -1);
    EXPECT_FLOAT_EQ(car_.Throttle, 1.0f); // pedals swapped
    EXPECT_NEAR(car_.Brake, 0.04f, 1e-6f);
    In().brake = 0.0f;
    ApplyPlayerControls(car_);
    EXPECT_EQ(car_.PedalSwap, 0);
    EXPECT_EQ(car_.Gear, 1);
}

TEST_F(CarPhysicsControls, ResetWithoutTrackDataDoesNothing) {
    // No ideal line, no way points: the reset key leaves the car where it is. An earlier test may have
    // left a scenario's track or way points behind.
    TrackSegments.clear();
    TrackSegmentCount = 0;
    WayPointList.clear();
    In().pressed = In().changed = 0x10;
    car_.Position[0] = 123.0f;
    for (int32_t mode : {0, 4}) {
        GameMode = mode;
        car_.WayPoint = 3;
        ApplyPlayerControls(car_);
        EXPECT_FLOAT_EQ(car_.Position[0], 123.0f) << mode;
    }
}

} // namespace

namespace {

TEST(CarPhysicsTyres, LateralGripFrictionCircleSplitAndInertia) {
    struct Lateral {
        float lambda, p, e;
    };
    for (const Lateral& c : {Lateral{0.1f, 0.5012f, 0.9498f}, Lateral{1.0f, 1.0f, 0.9608f}}) {
        float e = 0.0f;
        EXPECT_NEAR(LateralGrip(c.lambda, &e), c.p, 1e-4f) << c.lambda;
        EXPECT_NEAR(e, c.e, 1e-4f) << c.lambda;
    }
    // A slip asking 1.66^0.3 = 1.164 F is held to F.
    float fLong = 1000.0f * std::pow(1.66f, 0.3f), fLat = 0.0f;
    EXPECT_NEAR(fLong, 1164.0f, 1.0f);
    FrictionCircle(1000.0f, &fLong, &fLat);
    EXPECT_NEAR(fLong, 1000.0f, 1e-2f);

    CarRecord car;
    MakeTestCar(car);
    car.WheelLoads[2] = 3000.0f;
    car.WheelLoads[3] = 1000.0f;
    float out[4];
    car.DiffLock = 0.0f;
    SplitDriveTorque(car, 100.0f, out);
    EXPECT_FLOAT_EQ(out[2], 50.0f);
    EXPECT_FLOAT_EQ(out[3], 50.0f);
    EXPECT_FLOAT_EQ(out[0] + out[1], 0.0f);
    car.DiffLock = 1.0f;
    SplitDriveTorque(car, 100.0f, out);
    EXPECT_NEAR(out[2], 100.0f * 3001.0f / 4002.0f, 1e-3f);
    car.DriveLayout = 2;
    car.DiffLock = 0.0f;
    SplitDriveTorque(car, 100.0f, out);
    EXPECT_FLOAT_EQ(out[0], 20.0f);
    EXPECT_FLOAT_EQ(out[3], 30.0f);

    car.DriveLayout = 0;
    car.Gear = 0;
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(WheelInverseInertia(car, i), 2.0f);
    car.Gear = 1;
    car.Clutch = 1.0f;
    EXPECT_FLOAT_EQ(WheelInverseInertia(car, 0), 2.0f); // undriven
    const float ratio = car.OverallRatios[2];
    EXPECT_FLOAT_EQ(WheelInverseInertia(car, 2), 1.0f / (ratio * ratio * car.TorqueDrop * 0.5f + 0.5f));
}

TEST(CarPhysicsTyres, RearGripRisesWithForwardSpeed) {
    CarRecord car;
    MakeTestCar(car);
    car.RearGripFactor = 1.5f;
    EXPECT_NEAR(RearGripAtSpeed(car, 55.56f), 1.5f, 1e-3f);
    EXPECT_NEAR(RearGripAtSpeed(car, 111.1f), 4.0f * 0.5f + 1.0f, 1e-3f);
    EXPECT_NEAR(RearGripAtSpeed(car, 200.0f), 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(RearGripAtSpeed(car, -10.0f), 1.0f);
}

} // namespace
