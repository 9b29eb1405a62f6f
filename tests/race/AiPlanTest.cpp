// The computer driver's speed plan over straight, curved, crested and closed lines.
#include "tests/race/AiDriverFixture.h"

#include <algorithm>
#include <cmath>

using namespace ai_test;

namespace {

constexpr float kA = 9.81f * 0.98f; // allowed acceleration on level ground, m/s^2

class AiPlanTest : public AiFixture {};

TEST_F(AiPlanTest, StraightsNeverLimitTheSpeed) {
    struct Case {
        const char* name;
        int32_t segments;
        bool closed;
        float curveAt; // metres ahead of the car, 0 none
        float plan;
        float brake;
    };
    const Case cases[] = {
        {"long straight", 300, false, 0.0f, 1000.0f, 0.0f},
        {"curve beyond the braking reach", 300, false, 120.0f, 1000.0f, 0.0f},
        {"open end within reach", 30, false, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line(c.segments, c.closed);
        if (c.curveAt > 0.0f) TrackSegments[size_t(c.curveAt)].radius = 50.0f;
        MakeCar(Cars[0], 0, 0.0f, 0.0f, 30.0f);
        AiPlanSpeed(Cars[0], false);
        EXPECT_EQ(Cars[0].PlanSpeed, c.plan);
        EXPECT_EQ(Cars[0].PlanBrake, c.brake);
    }
}

TEST_F(AiPlanTest, CurveAheadBrakesHarderAsTheCarNears) {
    Line(200, false);
    TrackSegments[60].radius = 50.0f;
    const float allowed = std::sqrt(kA * 50.0f);
    float previousBrake = 0.0f;
    for (float ahead : {40.0f, 30.0f, 20.0f}) {
        SCOPED_TRACE(ahead);
        MakeCar(Cars[0], 0, 0.0f, (60.0f - ahead) * 10.0f, 30.0f);
        Cars[0].Drag = 0.0f;
        const float result = AiPlanSpeed(Cars[0], false);
        // Level straights brake at 0.8 g up to the segment before the curve.
        const double u = std::sqrt(30.0 * 30.0 - 2.0 * 7.848 * (double(ahead) - 1.0));
        EXPECT_NEAR(result, u / (0.001 + allowed), 1e-3 * result);
        // The curve segment itself brakes with what its lateral load leaves.
        const double reserve = std::clamp(double(kA) - u * u / 50.0, 0.0, 7.848);
        const double q = std::pow((30.0 - allowed) / (30.0 - std::sqrt(u * u - 2.0 * reserve)), 2.0);
        EXPECT_NEAR(Cars[0].PlanBrake, q, 1e-3 * q);
        EXPECT_GT(Cars[0].PlanBrake, previousBrake);
        EXPECT_FLOAT_EQ(Cars[0].PlanSpeed, allowed);
        previousBrake = Cars[0].PlanBrake;
    }
}

TEST_F(AiPlanTest, EndOfAnOpenLineStopsTheCar) {
    Line(20, false);
    MakeCar(Cars[0], 0, 0.0f, 185.0f, 5.0f);
    ASSERT_EQ(Cars[0].TrackPos.segment, 18);
    AiPlanSpeed(Cars[0], false);
    EXPECT_EQ(Cars[0].PlanSpeed, 0.0f);
    EXPECT_EQ(Cars[0].PlanBrake, 1.0f);
}

TEST_F(AiPlanTest, CarAtRestWalksNoSegment) {
    Line(50, false);
    TrackSegments[3].radius = 20.0f;
    MakeCar(Cars[0], 0, 0.0f, 0.0f, 0.0f);
    Cars[0].PlanDistance = 7.0f;
    Cars[0].PlanSegments = 7;
    EXPECT_EQ(AiPlanSpeed(Cars[0], false), 0.0f);
    EXPECT_EQ(Cars[0].PlanSegments, 0);
    EXPECT_EQ(Cars[0].PlanDistance, 0.0f);
    EXPECT_EQ(Cars[0].PlanSpeed, 1000.0f);
}

TEST_F(AiPlanTest, StopPointBehindTheStartIsWrapped) {
    Line(100, true); // 1000 units of line
    MakeCar(Cars[0], 0, 0.0f, 950.0f, 20.0f);
    Cars[0].Drag = 0.0f;
    Cars[0].StopDistance = 150.0f; // 20 m ahead, past the start
    const float result = AiPlanSpeed(Cars[0], false);
    // Allowed speed 0 from the stop segment on; the car has braked for 19 m when it gets there.
    const double u = std::sqrt(20.0 * 20.0 - 2.0 * 7.848 * 19.0);
    EXPECT_NEAR(result, u / 0.001, 1e-3 * u / 0.001);
    EXPECT_EQ(Cars[0].PlanSpeed, 0.0f);
    EXPECT_GT(Cars[0].PlanBrake, 0.0f);
}

TEST_F(AiPlanTest, CrestScalesLaterAllowedAccelerations) {
    // With the skip distance (12 m at 20 m/s) the projected speed stays 20 m/s over the first segments.
    const float v = 20.0f;
    Line(100, false);
    // Segment 2 dips so that the road carries 0.6 g there; segment 1 carries 0.5 g because the car
    // rises at the start.
    const float t1 = 1.0f / v;
    const double pitch = std::atan(-(9.81 - 0.6 * 9.81) * 1.0 / (double(v) * v));
    const float c = float(std::cos(pitch)), s = float(std::sin(pitch));
    const float frame[9] = {1, 0, 0, 0, c, s, 0, -s, c}; // forward axis (0, s, c)
    std::memcpy(TrackSegments[2].frame, frame, sizeof frame);
    TrackSegments[2].radius = 40.0f;
    MakeCar(Cars[0], 0, 0.0f, 0.0f, v);
    Cars[0].Velocity[1] = 0.5f * 9.81f * t1;
    AiPlanSpeed(Cars[0], true);
    EXPECT_NEAR(Cars[0].PlanSpeed, std::sqrt(kA * c * 0.6f * 40.0f), 1e-3);

    // A steeper rise at the start (0.1 g on segment 1): the dip is the first to carry 0.5 g and keeps
    // its full acceleration.
    MakeCar(Cars[0], 0, 0.0f, 0.0f, v);
    Cars[0].Velocity[1] = 0.9f * 9.81f * t1; // segment 1 carries only 0.1 g
    AiPlanSpeed(Cars[0], true);
    EXPECT_NEAR(Cars[0].PlanSpeed, std::sqrt(kA * c * 40.0f), 1e-3);
}

TEST_F(AiPlanTest, GripScaleCountsForComputerCarsOnly) {
    Line(200, false);
    TrackSegments[1].radius = 50.0f;
    for (bool computer : {true, false}) {
        SCOPED_TRACE(computer);
        MakeCar(Cars[0], 0, 0.0f, 0.0f, 30.0f);
        Cars[0].GripScale = 0.8f;
        if (computer) Cars[0].Flags |= kCarComputerDriven;
        AiPlanSpeed(Cars[0], false);
        EXPECT_FLOAT_EQ(Cars[0].PlanSpeed, std::sqrt(kA * (computer ? 0.8f : 1.0f) * 50.0f));
    }
}

TEST_F(AiPlanTest, ClosedLineOfStraightsEndsAfterOneLap) {
    Line(10, true); // 10 m around
    MakeCar(Cars[0], 0, 0.0f, 35.0f, 30.0f);
    Cars[0].Drag = 0.0f;
    const float result = AiPlanSpeed(Cars[0], false);
    EXPECT_EQ(Cars[0].PlanSegments, 10);
    EXPECT_EQ(Cars[0].PlanSpeed, 1000.0f);
    EXPECT_NEAR(Cars[0].PlanDistance, 9.5f, 1e-3); // from half way along segment 3 to its start
    EXPECT_LT(result, 0.1f);
}

TEST_F(AiPlanTest, NoSegmentsNoPlan) {
    MakeCar(Cars[0], 0, 0.0f, 0.0f, 30.0f);
    Cars[0].PlanSpeed = 5.0f;
    EXPECT_EQ(AiPlanSpeed(Cars[0], false), 0.0f);
    EXPECT_EQ(Cars[0].PlanSpeed, 5.0f);
}

} // namespace
