// The computer driver's steering and pedal controllers.
#include "tests/race/AiDriverFixture.h"

#include <cmath>
#include <random>

using namespace ai_test;

namespace {

// Every test starts from a straight open line of 100 segments with car 0 on it at distance 100
// units and lateral 0; tests that need other geometry change segments or the car afterwards.
class AiSteerPedalsTest : public AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        Line(100, false);
        MakeCar(Cars[0], 0, 0.0f, 100.0f);
    }
    // Turns the car about the vertical by the angle (radians, positive toward +x).
    static void Yaw(CarRecord& car, float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        // The third column (s, 0, c) is the car's forward axis, so angle 0 faces +z and any other
        // angle leaves only yaw in the orientation.
        const float m[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
        std::memcpy(car.Orientation, m, sizeof m);
    }
};

// With the car turned more than 90 degrees from the road, the steering sits at its 0.6 limit, and
// the sign flips with the side the nose points to.
TEST_F(AiSteerPedalsTest, FacingBackwardsSteersFullyTowardTheRoad) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        Yaw(Cars[0], 3.14159265f - side * 0.2f); // heading (side x sin 0.2, 0, -cos 0.2)
        AiSteer(Cars[0]);
        EXPECT_FLOAT_EQ(Cars[0].SteerControl, side > 0.0f ? -0.6f : 0.6f);
    }
}

// Each seed builds a scrambled state that includes negative speeds, negative radii, zero wheel
// base and evade requests; twenty alternating controller calls must keep every output finite and
// in range.
TEST_F(AiSteerPedalsTest, RandomStatesGiveFiniteOutputsInRange) {
    for (uint32_t seed : {1u, 2u, 3u, 17u, 99u, 1234u, 65537u, 777777u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> any(-1.0f, 1.0f);
        CarRecord& car = Cars[0];
        MakeCar(car, 0, 60.0f * any(random), 500.0f + 400.0f * any(random));
        TrackSegments[size_t(car.TrackPos.segment)].radius = 200.0f * any(random);
        Yaw(car, 3.2f * any(random));
        car.Speed = 80.0f * any(random);
        for (int k = 0; k < 3; ++k) {
            car.Velocity[k] = 60.0f * any(random);
            car.AngularVelocity[k] = 5.0f * any(random);
            car.WheelVelocity[0][k] = 60.0f * any(random);
            car.WheelVelocity[1][k] = 60.0f * any(random);
        }
        car.WheelSpin[0] = 300.0f * any(random);
        car.WheelSpin[1] = 300.0f * any(random);
        car.FrontSlipReduction = 20.0f * any(random);
        // Seeds divisible by three give a zero wheel base, which the counter-steer term divides
        // by.
        car.WheelMounts[2] = (seed % 3 == 0) ? car.WheelMounts[5] : car.WheelMounts[2];
        car.EvadeRequest = int32_t(seed & 1);
        car.LaneBlend = 0.5f + 0.5f * any(random);
        car.LaneTarget = 100.0f * any(random);
        car.SteerGainTarget = 6.0f * any(random);
        car.PlanBrake = 1.2f * any(random);
        car.PlanSpeed = 40.0f * any(random);
        car.BrakeOut = any(random);
        car.ThrottleCutTime = any(random);
        car.GripScale = 1.0f + any(random);
        car.TrafficSpeed = 50.0f * any(random);
        car.TrafficBrake = 2.0f * any(random);
        // Seeds without bit 2 take the player-car path, which level 2 of the driving aid lets
        // write the brake.
        if (seed & 2) car.Flags |= kCarComputerDriven;
        for (int wheel = 0; wheel < 4; ++wheel)
            car.WheelLoads[wheel] = (seed % 4 == 0) ? 0.0f : 5000.0f * (any(random) + 1.0f);
        car.Throttle = 1.0f;
        car.Brake = 0.0f;
        DrivingAidLevel = 2;
        for (int step = 0; step < 20; ++step) {
            AiSteer(car);
            AiThrottleBrake(car);
            ASSERT_TRUE(std::isfinite(car.SteerControl));
            ASSERT_GE(car.SteerControl, -0.6f);
            ASSERT_LE(car.SteerControl, 0.6f);
            ASSERT_GE(car.Throttle, 0.0f);
            ASSERT_LE(car.Throttle, 1.0f);
            ASSERT_GE(car.Brake, 0.0f);
            ASSERT_LE(car.Brake, 1.0f);
            ASSERT_TRUE(std::isfinite(car.LaneOffset));
            ASSERT_TRUE(std::isfinite(car.ThrottleCutTime));
        }
    }
}

TEST_F(AiSteerPedalsTest, LaneBlendFollowsTheEvadeRequest) {
    FrameTime = 0.025f;
    const float dt = FrameTime;
    struct Case {
        float lateral; // units from the line when the request ends
        float fall;    // per call
    };
    // The fall rate of the blend after the request ends depends on how far the car is from the
    // line: 2 per second on it, 0.5 per second at 20 units off.
    for (const Case& c : {Case{0.0f, 2.0f * dt}, Case{20.0f, 0.5f * dt}}) {
        SCOPED_TRACE(c.lateral);
        MakeCar(Cars[0], 0, c.lateral, 100.0f);
        CarRecord& car = Cars[0];
        car.EvadeRequest = 1;
        car.LaneTarget = 30.0f;
        for (int step = 0; step < 9; ++step) // 0.25 s less one frame
            AiSteer(car);
        EXPECT_EQ(car.LaneBlendingIn, 1);
        // At 0.025 s per frame the tenth call completes 0.25 s and the blend reaches 0.5, so it
        // rises at 2 per second.
        AiSteer(car);
        EXPECT_NEAR(car.LaneBlend, 0.5f, 1e-5);
        car.EvadeRequest = 0;
        AiSteer(car);
        EXPECT_NEAR(car.LaneBlend, 0.5f - c.fall, 1e-5);
        // Once the request is dropped, the lane target is pulled back to the ideal line's offset.
        EXPECT_EQ(car.LaneTarget, car.TrackPos.idealOffset);
    }
    // Reaching 0 on the line snaps the lane offset to it.
    MakeCar(Cars[0], 0, 0.0f, 100.0f);
    Cars[0].TrackPos.idealOffset = 0.0f;
    // A blend below one frame's fall (2 x 0.025) reaches 0 in a single call, which triggers the
    // snap.
    Cars[0].LaneBlend = 0.01f;
    Cars[0].LaneOffset = 12.0f;
    // The ramps are set only to show that the snap clears them too.
    Cars[0].LaneRampLeft = Cars[0].LaneRampRight = 0.5f;
    AiSteer(Cars[0]);
    EXPECT_EQ(Cars[0].LaneBlend, 0.0f);
    EXPECT_EQ(Cars[0].LaneOffset, 0.0f);
    EXPECT_EQ(Cars[0].LaneRampLeft, 0.0f);
}

TEST_F(AiSteerPedalsTest, GainMovesTowardItsTargetWhileBlending) {
    CarRecord& car = Cars[0];
    car.SteerGain = 4.0f;
    car.SteerGainTarget = 1.0f;
    car.LaneBlend = 0.5f;
    AiSteer(car);
    // While the blend is above 0, the gain moves toward its target at 5 per second of FrameTime;
    // forty more calls are enough to close the remaining gap.
    EXPECT_FLOAT_EQ(car.SteerGain, 4.0f - 5.0f * FrameTime);
    for (int step = 0; step < 40; ++step)
        AiSteer(car);
    EXPECT_EQ(car.SteerGain, 1.0f);
    car.LaneBlend = 0.0f;
    car.SteerGainTarget = 3.0f;
    AiSteer(car);
    // With no blend, the gain jumps straight to its target.
    EXPECT_EQ(car.SteerGain, 3.0f);
}

TEST_F(AiSteerPedalsTest, YawAgainstTheDemandAddsCounterSteer) {
    CarRecord& car = Cars[0];
    Yaw(car, -0.1f); // heading to the left of the road: steer right
    car.Speed = 20.0f;
    car.Velocity[2] = 20.0f;
    car.AngularVelocity[1] = 0.0f;
    AiSteer(car);
    const float base = car.SteerControl;
    ASSERT_GT(base, 0.0f);
    EXPECT_EQ(car.ThrottleCutTime, 0.0f);

    // Mounts are in tenths of a metre, so the wheel base here is in metres; the counter-steer uses
    // it as a divisor.
    const float wheelBase = (car.WheelMounts[2] - car.WheelMounts[5]) * 0.1f;
    float s = car.Velocity[2] * std::cos(0.1f); // velocity along the car
    const float q = s * base / wheelBase;
    // A yaw rate of -0.2 turns against the rightward demand; the expectations rebuild the
    // counter-steer (speed along the car x steering / wheel base) and the squared, speed-weighted
    // mix that adds steering and throttle-cut time.
    car.AngularVelocity[1] = -0.2f;
    AiSteer(car);
    EXPECT_NEAR(car.CounterSteer, q, 1e-4);
    float x = std::min(q + 0.2f, 1.0f);
    x *= x;
    const float m = std::min(s / 30.0f, 1.0f) * (40.0f / 60.0f) * x;
    EXPECT_NEAR(car.SteerControl, std::min(base + 0.6f * m, 0.6f), 1e-4);
    EXPECT_NEAR(car.ThrottleCutTime, std::min(3.0f * m, 1.0f), 1e-4);

    // The mirror image (heading to the right, yawing left) steers the other way and cuts the throttle
    // alike.
    CarRecord mirror = car;
    Yaw(mirror, 0.1f);
    mirror.Speed = 20.0f;
    mirror.Velocity[2] = 20.0f;
    mirror.AngularVelocity[1] = 0.2f;
    mirror.ThrottleCutTime = 0.0f;
    AiSteer(mirror);
    EXPECT_NEAR(mirror.CounterSteer, -q, 1e-4);
    EXPECT_NEAR(mirror.SteerControl, -car.SteerControl, 1e-4);
    EXPECT_NEAR(mirror.ThrottleCutTime, car.ThrottleCutTime, 1e-4);

    // A wheel base of 0 gives no counter-steer term.
    car.ThrottleCutTime = 0.0f;
    // Equal front and rear mounts make the wheel base 0; the yaw rate of -0.2 is still set, yet
    // steering falls back to the base value.
    car.WheelMounts[2] = car.WheelMounts[5];
    AiSteer(car);
    EXPECT_FLOAT_EQ(car.SteerControl, base);
    EXPECT_EQ(car.ThrottleCutTime, 0.0f);
}

TEST_F(AiSteerPedalsTest, ThrottleAroundTheTargetSpeed) {
    CarRecord& car = Cars[0];
    car.Flags |= kCarComputerDriven;
    car.TrafficSpeed = 20.0f;
    struct Case {
        float kmhOver, throttle;
    };
    // The first three cases fit a throttle ramp from 1 at 5 km/h under the target down to 0 at 1
    // km/h over; 20 km/h under shows the clamp at 1.
    for (const Case& c : {Case{-5.0f, 1.0f}, Case{1.0f, 0.0f}, Case{-2.0f, 0.5f}, Case{-20.0f, 1.0f}}) {
        SCOPED_TRACE(c.kmhOver);
        car.Speed = 20.0f + c.kmhOver / 3.6f;
        AiThrottleBrake(car);
        EXPECT_EQ(car.TargetSpeed, 20.0f);
        EXPECT_NEAR(car.ThrottleOut, c.throttle, 1e-4);
        EXPECT_NEAR(car.Throttle, c.throttle, 1e-4);
        EXPECT_EQ(car.Brake, 0.0f);
    }
}

TEST_F(AiSteerPedalsTest, BrakeFollowsThePlanWithALatch) {
    CarRecord& car = Cars[0];
    car.Flags |= kCarComputerDriven;
    car.TrafficSpeed = 1000.0f;
    car.Speed = 20.0f;
    struct Case {
        float previous, plan, brake;
    };
    // From a previous output of 0.3, a plan of 0.5 is followed; from 0.2, a plan of 0.9 gives no
    // brake while 0.99 goes through; the pedal is always 0.95 times the output.
    for (const Case& c : {Case{0.3f, 0.5f, 0.5f}, Case{0.2f, 0.9f, 0.0f}, Case{0.2f, 0.99f, 0.99f}}) {
        SCOPED_TRACE(c.plan);
        car.BrakeOut = c.previous;
        car.PlanBrake = c.plan;
        car.PlanSpeed = 10.0f;
        AiThrottleBrake(car);
        EXPECT_FLOAT_EQ(car.BrakeOut, c.brake);
        EXPECT_FLOAT_EQ(car.Brake, 0.95f * c.brake);
    }
}

TEST_F(AiSteerPedalsTest, FinishedCarsAndTheDrivingAid) {
    CarRecord& car = Cars[0];
    car.Flags |= kCarComputerDriven | kCarFinished;
    car.TrafficSpeed = 1000.0f;
    car.Speed = 10.0f;
    AiThrottleBrake(car);
    // A finished computer car ignores the traffic speed of 1000 and aims at 16.67, so at 10 it
    // throttles fully.
    EXPECT_FLOAT_EQ(car.TargetSpeed, 16.67f);
    EXPECT_EQ(car.Throttle, 1.0f);

    // A player's car: the plan asks for full braking.
    car.Flags = kCarWheelContactBits;
    // For a player's car both aid levels cut the throttle and take the plan's speed as target, but
    // only level 2 replaces the pedal with 0.95 x the plan brake; level 1 leaves the 0.1 set
    // before the call.
    for (int32_t option : {1, 2}) {
        SCOPED_TRACE(option);
        DrivingAidLevel = option;
        car.Speed = 30.0f;
        car.BrakeOut = 0.0f;
        car.PlanBrake = 0.99f;
        car.PlanSpeed = 10.0f;
        car.Throttle = 1.0f;
        car.Brake = 0.1f;
        AiThrottleBrake(car);
        EXPECT_EQ(car.TargetSpeed, 10.0f);
        EXPECT_EQ(car.Throttle, 0.0f);
        EXPECT_FLOAT_EQ(car.Brake, option == 2 ? 0.95f * 0.99f : 0.1f);
    }
}

TEST_F(AiSteerPedalsTest, NoWheelOnTheGroundStaysFinite) {
    CarRecord& car = Cars[0];
    // Curves on the car's segment and the next one make the steering work, with every wheel load
    // at 0 and a target speed of 0 expected.
    TrackSegments[size_t(car.TrackPos.segment)].radius = 30.0f;
    TrackSegments[size_t(car.TrackPos.segment) + 1].radius = 30.0f;
    car.Flags = kCarComputerDriven;
    for (float& load : car.WheelLoads)
        load = 0.0f;
    car.Speed = 15.0f;
    car.TrafficSpeed = 1000.0f;
    AiSteer(car);
    AiThrottleBrake(car);
    EXPECT_EQ(car.TargetSpeed, 0.0f);
    EXPECT_TRUE(std::isfinite(car.SteerControl));
    EXPECT_EQ(car.Throttle, 0.0f);
    EXPECT_TRUE(std::isfinite(car.Brake));
}

} // namespace
