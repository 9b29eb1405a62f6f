// The computer driver's special states: grid revving, flights, the progress check and parking.
#include "engine/Random.h"
#include "platform/Time.h"
#include "tests/race/AiDriverFixture.h"

#include <cmath>

using namespace ai_test;

namespace {

// The n-th value (1-based) of the generator started at 7 with nothing skipped.
int32_t NthRandom(int n) {
    uint32_t state = 7;
    for (int i = 0; i < n; ++i)
        state *= 52137u;
    return int32_t((state >> 8) & 0x7FFF);
}

class AiDriveCarTest : public AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        Line(100, true);
        MakeCar(Cars[0], 0, 0.0f, 100.0f);
    }
    void TearDown() override {
        UseRealClock();
        AiFixture::TearDown();
    }
    // The generator started afresh from clock 128: no values skipped, the first draw is the first value.
    static bool SeedRandom() {
        ResetRandomForTests();
        UseManualClock(128);
        return GetRandom() == NthRandom(1);
    }
};

TEST_F(AiDriveCarTest, GridRevsBetweenDrawnTargets) {
    ASSERT_TRUE(SeedRandom());
    CarRecord& car = Cars[0];
    car.Flags |= kCarGridHold;
    car.RevLimit = 7000.0f;
    car.EngineRpm = 1000.0f;
    int draw = 1;
    const auto target = [&draw](int32_t lo, int32_t hi) {
        const int32_t r = NthRandom(++draw);
        return hi - lo >= 1 ? r % (hi - lo) + lo : lo;
    };
    AiDriveCar(car);
    int32_t expected = target(1500, 6000);
    EXPECT_EQ(car.GridRpmTarget, float(expected));
    EXPECT_EQ(car.GridRevState, 1);
    // By hand: up to a target in 1500..6000, down to one between 1500 and half way, up again to one
    // between half way and 6000, and so on.
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE(turn);
        const bool up = car.GridRevState == 1;
        car.EngineRpm = float(up ? expected - 1 : expected); // not there yet
        AiDriveCar(car);
        EXPECT_EQ(car.Throttle, up ? 1.0f : 0.0f);
        EXPECT_EQ(car.Brake, 1.0f);
        EXPECT_EQ(car.GridRevState, up ? 1 : -1);

        const int32_t rpm = up ? expected : expected - 1;
        car.EngineRpm = float(rpm);
        AiDriveCar(car);
        int32_t lo = 1500, hi = 6000;
        if (up && hi > rpm) hi = (rpm + 1500) / 2;
        if (!up && rpm > 1500) lo = (rpm + hi) / 2;
        expected = target(lo, hi);
        EXPECT_EQ(car.GridRpmTarget, float(expected));
        EXPECT_EQ(car.GridRevState, up ? -1 : 1);
        EXPECT_GE(expected, 1500);
        EXPECT_LE(expected, 6000);
        EXPECT_TRUE(up ? expected <= rpm : expected > rpm);
    }
}

TEST_F(AiDriveCarTest, LowRevLimitStillDraws) {
    ASSERT_TRUE(SeedRandom());
    CarRecord& car = Cars[0];
    car.Flags |= kCarGridHold;
    car.RevLimit = 2200.0f;
    AiDriveCar(car);
    EXPECT_EQ(car.GridRpmTarget, 1500.0f);
    EXPECT_EQ(GetRandom(), NthRandom(3));
}

TEST_F(AiDriveCarTest, FlightsAndNoProgressPutTheCarBack) {
    CarRecord& car = Cars[0];
    car.Flags = 0; // no wheel on the ground
    for (int frame = 0; frame < 250; ++frame)
        AiDriveCar(car);
    EXPECT_NEAR(car.ResetTimer, 10.0f, 1e-3);
    EXPECT_EQ(car.Throttle, 0.0f);
    EXPECT_EQ(car.Brake, 0.0f);

    // Back on the ground, creeping 9 m in 5 s.
    car.Flags = kCarWheelContactBits;
    car.StuckCheckDistance = car.TrackPos.distance;
    for (int frame = 0; frame < 245; ++frame) {
        car.TrackPos.distance += 90.0f / 250.0f;
        AiDriveCar(car);
    }
    EXPECT_EQ(car.ResetTimer, 0.0f);
    for (int frame = 0; frame < 10; ++frame) {
        car.TrackPos.distance += 90.0f / 250.0f;
        AiDriveCar(car);
    }
    EXPECT_EQ(car.ResetTimer, 20.0f);

    // Progress of more than 10 m starts a new check.
    car.TrackPos.distance += 20.0f;
    AiDriveCar(car);
    EXPECT_EQ(car.StuckTime, 0.0f);
    EXPECT_EQ(car.StuckCheckDistance, car.TrackPos.distance);
}

TEST_F(AiDriveCarTest, FinishersParkBesideTheLineInOrder) {
    struct Case {
        int32_t place;
        bool closed;
        float stop, lane;
    };
    const Case cases[] = {
        {1, true, 950.0f, -25.0f},
        {4, true, 950.0f - 240.0f, 25.0f},
        {2, false, 1000.0f - 50.0f - 80.0f, 25.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Line(100, c.closed);
        MakeCar(Cars[0], 0, 0.0f, 100.0f, 10.0f);
        CarRecord& car = Cars[0];
        car.Flags |= kCarFinished;
        car.RacePosition = c.place;
        AiDriveCar(car);
        EXPECT_EQ(car.StopDistance, c.stop);
        EXPECT_EQ(car.LaneTarget, c.lane);
        EXPECT_EQ(car.EvadeRequest, 1);
        EXPECT_EQ(car.SteerGainTarget, 2.0f);
        EXPECT_EQ(car.OvertakeTarget, -1);
        EXPECT_LE(car.TargetSpeed, 16.67f);
    }
    // Standing still it holds the brake.
    Cars[0].Speed = 0.2f;
    AiDriveCar(Cars[0]);
    EXPECT_EQ(Cars[0].Brake, 1.0f);
    EXPECT_EQ(Cars[0].Throttle, 0.0f);
}

TEST_F(AiDriveCarTest, OutOfRangeOvertakeTargetCountsAsNone) {
    CarRecord& car = Cars[0];
    car.OvertakeTarget = 9;
    car.LaneBlend = 0.5f;
    car.PerformanceFactor = 0.7f;
    AiDriveCar(car);
    EXPECT_EQ(car.OvertakeTarget, -1);
    EXPECT_EQ(car.GripScale, 0.7f);
    EXPECT_NE(car.Flags & kCarComputerDriven, 0u);
}

} // namespace
