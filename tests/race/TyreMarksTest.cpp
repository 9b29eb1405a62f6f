// Tyre marks and smoke of skidding wheels, and the marks a braked car lays through the physics step.
#include "tests/race/WheelEffectsFixture.h"
#include "tests/support/ScenarioFixtures.h"

#include <cmath>
#include <vector>

namespace {

using test_support::WheelEffectsFixture;

uint32_t CornerAlpha(const SkidCorner& c) {
    return c.Colour >> 24;
}
float Distance(const SkidCorner& a, const SkidCorner& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y, a.Z - b.Z);
}
// Length of a segment along the mark: from the middle of its start edge to the middle of its end edge.
float SegmentLength(const SkidSegment& s) {
    const SkidCorner* k = s.Corners;
    return std::hypot((k[2].X + k[3].X - k[0].X - k[1].X) * 0.5f, (k[2].Y + k[3].Y - k[0].Y - k[1].Y) * 0.5f,
                      (k[2].Z + k[3].Z - k[0].Z - k[1].Z) * 0.5f);
}

class TyreMarks : public WheelEffectsFixture {
protected:
    // Wheel 0 skids by `skid` over points along +z, `step` apart, from z0; one LayTyreMarks per point.
    void Skid(float skid, float step, int points, float dt = 0.05f, float z0 = 0.0f) {
        for (int n = 0; n < points; ++n) {
            Touch(0, 0.0f, 0.0f, z0 + float(n) * step);
            car.SkidAmount[0] = skid;
            LayTyreMarks(car, dt);
        }
    }
};

TEST_F(TyreMarks, SkidAmountGivesTheMarksAlphaAndSpinningWheelsSmoke) {
    struct Case {
        float skid;
        uint8_t state; // the wheel's slip state; 1 spinning
        int16_t marksFlag;
        bool marks;
        uint32_t alpha;
        bool smoke;
    };
    const Case cases[] = {
        {0.5f, 1, 1, false, 0, false},  {0.79f, 1, 1, true, 165, false}, {0.9f, 1, 1, true, 178, true},
        {0.9f, 2, 1, true, 178, false}, {-0.9f, 1, 1, true, 178, true},  {0.9f, 1, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        UseSurface(c.marksFlag);
        car.WheelSlipState[0] = c.state;
        Skid(c.skid, 0.5f, 40, 0.03f); // 1.2 s over 19.5 units
        const WheelSkidRecord& track = car.Wheels[0];
        SCOPED_TRACE(testing::Message() << c.skid << " state " << int(c.state) << " flag " << c.marksFlag);
        if (c.marks) {
            ASSERT_EQ(g_SkidCount, 2);
            EXPECT_EQ(CornerAlpha(g_SkidRing[0].Corners[2]), c.alpha);
            EXPECT_EQ(CornerAlpha(g_SkidRing[0].Corners[3]), c.alpha);
            EXPECT_EQ(track.State, 2);
            EXPECT_EQ(CornerAlpha(track.Segment.Corners[2]), c.alpha);
        } else {
            EXPECT_EQ(g_SkidsCommitted, 0);
            EXPECT_EQ(track.State, 0);
        }
        if (c.smoke) {
            // The timer, 2 dt after the first step, gains dt per step and puffs once past 1: 8 puffs.
            EXPECT_EQ(g_ParticlesEmitted, 8);
            EXPECT_NEAR(car.SmokeTimer[0], 1.23f, 1e-4f);
            EXPECT_EQ(g_Particles[0].Colour, 0xD8D8D8u);
            EXPECT_EQ(g_Particles[0].Speed, 0.0f);
            EXPECT_NEAR(g_Particles[7].Growth, 2.46f, 1e-4f);
        } else {
            EXPECT_EQ(g_ParticlesEmitted, 0);
        }
        TearDown();
    }
    // The smoke timer stops at 4 and runs down when the wheel stops spinning.
    car.WheelSlipState[0] = 1;
    Skid(1.0f, 0.0f, 200);
    EXPECT_EQ(car.SmokeTimer[0], 4.0f);
    car.WheelContacts[0].Touching = 0;
    LayTyreMarks(car, 0.5f);
    EXPECT_EQ(car.SmokeTimer[0], 3.5f);
}

TEST_F(TyreMarks, AStraightSkidIsCutIntoSegmentsThatFadeInAndOut) {
    Skid(0.79f, 0.3f, 101); // 30 units
    Skid(0.0f, 0.0f, 1, 0.05f, 30.0f);
    EXPECT_EQ(car.Wheels[0].State, 0);
    ASSERT_EQ(g_SkidCount, 4);
    for (int n = 0; n < 4; ++n) {
        const SkidSegment& s = g_SkidRing[n];
        const SkidCorner* k = s.Corners;
        if (n < 3) {
            EXPECT_GT(SegmentLength(s), 8.0f) << n;
            EXPECT_LT(SegmentLength(s), 8.31f) << n;
        } else {
            EXPECT_NEAR(SegmentLength(s), 30.0f - 3.0f * 8.1f, 1e-3f);
        }
        // Across the tread, 0.1 above the ground, on the wheel's inner side of the contact point.
        EXPECT_NEAR(Distance(k[0], k[1]), 2.0f * 1.067f, 1e-4f) << n;
        EXPECT_NEAR(k[0].Y, 0.1f, 1e-6f);
        EXPECT_NEAR(k[0].X, -1.0f + 1.067f, 1e-5f);
        EXPECT_NEAR(k[1].X, -1.0f - 1.067f, 1e-5f);
        EXPECT_EQ(CornerAlpha(k[0]), n == 0 ? 0u : 165u) << n;
        EXPECT_EQ(CornerAlpha(k[1]), n == 0 ? 0u : 165u) << n;
        EXPECT_EQ(CornerAlpha(k[2]), n == 3 ? 0u : 165u) << n;
        EXPECT_EQ(CornerAlpha(k[3]), n == 3 ? 0u : 165u) << n;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(k[c].Colour & 0xFFFFFF, 0u);
        if (n > 0) {
            const SkidCorner* before = g_SkidRing[n - 1].Corners;
            EXPECT_EQ(Distance(k[0], before[3]), 0.0f) << n;
            EXPECT_EQ(Distance(k[1], before[2]), 0.0f) << n;
        }
    }
}

TEST_F(TyreMarks, ATurnOrAGroundChangeStartsANewSegmentAtOnce) {
    struct Case {
        float turn;       // degrees, of the mark point seen from the segment's start
        int32_t triangle; // the wheel's ground triangle at the last point
        float tilt;       // degrees, of the ground normal there
        bool committed;
    };
    const Case cases[] = {{15, 0, 0, false}, {19, 0, 0, true}, {0, 7, 0, false},
                          {0, 0, 15, false}, {0, 7, 15, true}, {0, 7, 10, false}};
    for (const Case& c : cases) {
        SetUp();
        Skid(0.79f, 0.5f, 5); // to z = 2, direction +z
        ASSERT_EQ(car.Wheels[0].State, 2);
        const float a = c.turn / 57.29578f, t = c.tilt / 57.29578f;
        Touch(0, 2.5f * std::sin(a), 0.0f, 2.5f * std::cos(a));
        car.WheelContacts[0].TriangleIndex = c.triangle;
        car.WheelContacts[0].Normal[0] = std::sin(t);
        car.WheelContacts[0].Normal[1] = std::cos(t);
        LayTyreMarks(car, 0.05f);
        EXPECT_EQ(g_SkidCount, c.committed ? 1 : 0) << c.turn << " " << c.triangle << " " << c.tilt;
        const WheelSkidRecord& track = car.Wheels[0];
        EXPECT_EQ(track.State, 2);
        if (c.committed) {
            // The new segment starts at the old end on the new ground.
            EXPECT_EQ(track.Triangle, c.triangle);
            EXPECT_EQ(track.Normal[0], car.WheelContacts[0].Normal[0]);
            EXPECT_EQ(Distance(track.Segment.Corners[0], g_SkidRing[0].Corners[3]), 0.0f);
            EXPECT_NEAR(track.Start[2], 2.5f * std::cos(a), 1e-6f);
        }
        TearDown();
    }
}

TEST_F(TyreMarks, NoMarksInTheSnowAndPlacingTheCarClearsSmokeAndMarks) {
    WeatherMode = 3;
    car.WheelSlipState[0] = 1;
    Skid(1.0f, 0.5f, 40);
    EXPECT_EQ(g_SkidsCommitted, 0);
    EXPECT_EQ(car.Wheels[0].State, 0);
    EXPECT_EQ(g_ParticlesEmitted, 0);

    for (int i = 0; i < 4; ++i) {
        car.SmokeTimer[i] = 2.0f;
        car.Wheels[i].State = 2;
    }
    test_support::PlaceTestCar(car, 10.0f, 0.0f, 5.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.SmokeTimer[i], 0.0f);
        EXPECT_EQ(car.Wheels[i].State, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(car.PrevContactPoints[i][k], car.ContactPoints[i][k]);
    }
}

class TyreMarksDrive : public test_support::ScenarioFixture {};

TEST_F(TyreMarksDrive, ALockedBrakeOnDustyGroundLaysMarksAndThrowsDust) {
    ScenarioOptions o;
    o.name = "Plane";
    o.cells = 32;
    o.plane = true;
    o.surface = std::array<uint16_t, 5>{50, 100, 100, 0, 1};
    ASSERT_TRUE(Load(MakeScenarioContent(o)));
    ClearParticlesAndSkids();
    AbsOption = 0;
    CarRecord& car = Cars[0];
    test_support::MakeTestCar(car);
    car.Index = 0;
    RaceSetup.CarPort[0] = -1;
    test_support::PlaceTestCar(car, 0.0f, 0.0f, -14000.0f);
    for (int i = 0; i < 60; ++i)
        CarPhysicsStep(car, 1.0f / 60.0f); // settle
    car.Velocity[2] = 30.0f;
    for (int i = 0; i < 4; ++i)
        car.WheelSpin[i] = 30.0f / 0.3f;
    car.Gear = 0;
    for (int f = 0; f < 60; ++f) {
        car.Brake = 1.0f;
        car.Throttle = 0.0f;
        CarPhysicsStep(car, 1.0f / 60.0f);
    }
    EXPECT_GT(g_SkidsCommitted, 4);
    EXPECT_GT(g_ParticlesEmitted, 20);
    for (int i = 0; i < g_SkidCount; ++i)
        for (const SkidCorner& k : g_SkidRing[i].Corners)
            EXPECT_NEAR(k.Y, 0.1f, 0.01f) << i;
    ClearParticlesAndSkids();
}

} // namespace
