// The computer driver in traffic: candidates, the corridor, evading, being boxed in, passing, following.
#include "tests/race/AiDriverFixture.h"

#include <cmath>

using namespace ai_test;

namespace {

class AiTrafficTest : public AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        Line(200, false);
    }
    // Car i at lateral x and distance z (units) with the speed along +z.
    static void Put(int32_t i, float x, float z, float speed) {
        MakeCar(Cars[i], i, x, z, speed);
        CarCount = std::max(CarCount, i + 1);
    }
    AiSituation Drive() {
        AiSituation situation;
        for (int32_t i = 0; i < CarCount; ++i)
            AiCarExtents(Cars[i]);
        AiDriveCar(Cars[0], &situation);
        return situation;
    }
};

TEST_F(AiTrafficTest, AloneOrFarApartTheCarDrivesTheLine) {
    for (int32_t cars : {1, 2}) {
        SCOPED_TRACE(cars);
        CarCount = 1;
        Put(0, 12.0f, 500.0f, 20.0f);
        if (cars == 2) Put(1, 0.0f, 1500.0f, 5.0f); // 100 m ahead, beyond the range
        Cars[0].PassMemory[1] = 3.0f;
        const AiSituation s = Drive();
        EXPECT_EQ(s.Kind, AiSituationKind::Free);
        EXPECT_EQ(Cars[0].EvadeRequest, 0);
        EXPECT_EQ(Cars[0].LaneTarget, Cars[0].TrackPos.idealOffset);
        EXPECT_EQ(Cars[0].OvertakeTarget, -1);
        EXPECT_EQ(Cars[0].TrafficSpeed, 1000.0f);
        if (cars == 2) {
            EXPECT_EQ(Cars[0].PassMemory[1], 0.0f);
        }
    }
}

TEST_F(AiTrafficTest, TwoCarsBesideCloseTheCorridor) {
    Put(0, 0.0f, 500.0f, 10.0f);
    Put(1, -15.0f, 500.0f, 10.0f); // blocks the left up to 0.7 m
    Put(2, 25.0f, 500.0f, 10.0f);  // blocks the right from 0.3 m
    const AiSituation s = Drive();
    EXPECT_EQ(s.Kind, AiSituationKind::Boxed);
    EXPECT_EQ(Cars[0].EvadeRequest, 1);
    EXPECT_EQ(Cars[0].SteerGainTarget, 1.0f);
    EXPECT_NEAR(Cars[0].LaneTarget, 5.0f, 1e-4); // the middle, 0.5 m
    EXPECT_EQ(Cars[0].SteerGain, 1.0f);
}

TEST_F(AiTrafficTest, CarBesideOnTheLinePushesTheCarAside) {
    Put(0, 0.0f, 500.0f, 10.0f);
    Put(1, -10.0f, 505.0f, 10.0f); // the corridor starts 1.2 m right of the line
    const AiSituation s = Drive();
    EXPECT_EQ(s.Kind, AiSituationKind::Evade);
    EXPECT_EQ(Cars[0].EvadeRequest, 1);
    EXPECT_EQ(Cars[0].Evading, 1);
    EXPECT_NEAR(Cars[0].LaneTarget, 12.0f, 1e-4);
    EXPECT_EQ(Cars[0].SteerGainTarget, 1.0f); // 0 m from the corridor's edge
}

TEST_F(AiTrafficTest, LineOffTheReferenceLineIsNoReasonToEvade) {
    for (TrackSegment& segment : TrackSegments)
        segment.idealOffset = 40.0f;
    Put(0, 40.0f, 500.0f, 20.0f);
    Put(1, 40.0f, 750.0f, 20.0f); // a candidate 25 m ahead, keeping its distance
    ASSERT_EQ(Cars[0].TrackPos.idealOffset, 40.0f);
    const AiSituation s = Drive();
    EXPECT_EQ(s.Kind, AiSituationKind::Free);
    EXPECT_EQ(Cars[0].EvadeRequest, 0);
    EXPECT_EQ(Cars[0].Evading, 0);
    EXPECT_EQ(Cars[0].LaneTarget, 40.0f);
}

TEST_F(AiTrafficTest, RoadEdgesInTheFileAreHundredthsOfAMetre) {
    // The car's own segment is 20 m wide, the road ahead 8 m: the corridor is 8 m wide.
    Line(200, false, 10.0f, 400);
    for (int i = 50; i <= 51; ++i) {
        TrackSegments[size_t(i)].leftEdge = -1000;
        TrackSegments[size_t(i)].rightEdge = 1000;
    }
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        Put(0, side * 30.0f, 500.0f, 10.0f);
        Put(1, side * 23.0f, 500.0f, 10.0f); // blocks this car's side toward the line beyond the edge
        const AiSituation s = Drive();
        EXPECT_EQ(s.Kind, AiSituationKind::Boxed);
        EXPECT_NEAR(Cars[0].LaneTarget, side * 40.0f, 1e-3);
    }
}

TEST_F(AiTrafficTest, PassingSideAndOpenings) {
    struct Case {
        const char* name;
        int16_t edge;       // road half width, hundredths of a metre
        float storedRadius; // of the segments around the car ahead
        float cornerValue;  // geometric radius from here to there
        int32_t target;     // OvertakeTarget before the call
        float passSide;     // PassSide before the call
        int32_t overtake;   // expected
        float lane;         // expected LaneTarget
    };
    const Case cases[] = {
        {"new target, right-hand radius", 500, 0.0f, 0.0f, -1, 0.0f, 1, 37.0f},
        {"new target, left-hand radius", 500, -5000.0f, 0.0f, -1, 0.0f, 1, -37.0f},
        {"known target kept on its side", 500, 0.0f, 0.0f, 1, -1.0f, 1, -37.0f},
        {"right side closed by the curve", 500, 0.0f, -30.0f, -1, 0.0f, 1, -37.0f},
        {"left side closed by the curve", 500, -5000.0f, 30.0f, -1, 0.0f, 1, 37.0f},
        {"no opening", 300, 0.0f, 0.0f, -1, 0.0f, -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line(200, false, 10.0f, c.edge);
        for (int i = 40; i <= 70; ++i) {
            TrackSegments[size_t(i)].radius = c.storedRadius;
            TrackSegments[size_t(i)].geoRadius = c.cornerValue;
        }
        Put(0, 0.0f, 500.0f, 12.0f);
        Put(1, 0.0f, 600.0f, 10.0f); // 10 m ahead, 2 m/s slower
        Cars[0].OvertakeTarget = c.target;
        Cars[0].PassSide = c.passSide;
        Cars[0].LaneBlend = c.target >= 0 ? 0.5f : 0.0f;
        const AiSituation s = Drive();
        EXPECT_EQ(Cars[0].OvertakeTarget, c.overtake);
        EXPECT_NEAR(Cars[0].LaneTarget, c.lane, 1e-3);
        if (c.overtake >= 0) {
            EXPECT_EQ(s.Kind, AiSituationKind::Pass);
            EXPECT_EQ(Cars[0].PassSide, c.lane < 0.0f ? -1.0f : 1.0f);
            EXPECT_EQ(Cars[0].EvadeRequest, 1);
            EXPECT_FLOAT_EQ(Cars[0].SteerGainTarget, 2.5f); // 10 m at 2 m/s, halved
            EXPECT_FLOAT_EQ(Cars[0].PassMemory[1], 10.0f);
        } else {
            EXPECT_EQ(Cars[0].EvadeRequest, 0);
            EXPECT_EQ(s.Kind, AiSituationKind::Free); // far enough behind not to brake yet
        }
    }
}

TEST_F(AiTrafficTest, FollowingBrakesForTheCarAhead) {
    struct Case {
        const char* name;
        int16_t edge;
        float dz;    // m
        float speed; // of the car ahead
        float trafficSpeed, trafficBrake;
    };
    // 20 m/s: following distance 3.83 m; the bodies meet 4.1 m apart.
    const float k = 20.0f / 6.0f + 0.5f;
    const float closing = 15.0f * 15.0f / (2.0f * (15.0f - 4.1f - k)) / 9.81f;
    const float close = std::min(-(5.0f - 4.1f - k) / k, 1.0f);
    const Case cases[] = {
        {"closing fast on a narrow road", 200, 15.0f, 5.0f, 5.0f, closing},
        {"too close at the same speed", 500, 5.0f, 20.0f, 19.0f, close},
        {"a little beyond the distance", 500, 9.0f, 20.0f, 20.0f + 5.0f * (9.0f - 4.1f - k) / k, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line(200, false, 10.0f, c.edge);
        Put(0, 0.0f, 500.0f, 20.0f);
        Put(1, 0.0f, 500.0f + 10.0f * c.dz, c.speed);
        const AiSituation s = Drive();
        EXPECT_EQ(Cars[0].OvertakeTarget, -1);
        EXPECT_EQ(s.Kind, AiSituationKind::Follow);
        EXPECT_EQ(s.Car, 1);
        EXPECT_NEAR(Cars[0].TrafficSpeed, c.trafficSpeed, 1e-3);
        EXPECT_NEAR(Cars[0].TrafficBrake, c.trafficBrake, 1e-3);
        if (c.trafficBrake >= 1.0f) {
            EXPECT_FLOAT_EQ(Cars[0].Brake, 0.95f);
        }
    }
}

} // namespace
