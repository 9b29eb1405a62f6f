// Computer drivers on real physics: a car type of the data set around the generated flat ovals, in the
// race frame's order (extents, controls, sub-steps, the track block one frame ahead).
#include "engine/scenery/TrackCollision.h"
#include "race/ai/AiDriver.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CarType.h"
#include "race/state/Options.h"
#include "race/RaceServices.h"
#include "race/rules/RaceControl.h"
#include "tests/support/CarTypesText.h"
#include "tests/support/ScenarioFixtures.h"
#include "tools/harness/EngineToolSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AiRealDrive : public test_support::ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        dir_.write("cars.txt", car_types_text::Text());
        ASSERT_EQ(RunTool("ndds build cars.txt set.ndds"), 0);
        ASSERT_TRUE(session_.LoadDataSet("set.ndds"));
        AbsOption = TcOption = 0;
        AutoGearOption = 1;
        MissionAidsOff = 0;
        PlayerCar = -1;
        CameraCar = -1;
        RecordRowFlag = 0;
        FrameTime = kFrame;
        CarCount = 0;
    }
    void TearDown() override {
        CarCount = 0;
        ScenarioFixture::TearDown();
    }
    // The generated track on a flat plane.
    bool LoadFlat(bool oval, int32_t cells) {
        ScenarioOptions o;
        o.name = "Flat";
        o.cells = cells;
        o.oval = oval;
        o.plane = true;
        return Load(MakeScenarioContent(o));
    }
    // Car i of the rear-drive type on track record r, x units to the side of it, rolling at speed.
    static void PutCar(int32_t i, int32_t r, float x, float speed) {
        CarRecord& car = Cars[i];
        car = CarRecord{};
        RaceCarEntry entry{};
        entry.CarTypeRow = car_types_text::kRearDrive;
        ReadCarType(car, entry);
        StartCarState(car);
        ComputeCarPhysics(car);
        car.Index = i;
        const TrackSegment& s = TrackSegments[size_t(r)];
        const float p[3] = {s.position[0] + x * s.frame[0], s.position[1], s.position[2] + x * s.frame[6]};
        CollectSphereContacts(p[0], 0.0f, p[2], 2000.0f);
        float hit[3] = {p[0], p[1], p[2]};
        EXPECT_NE(SegmentHitsTrack(p[0], 2000.0f, p[2], p[0], -2000.0f, p[2], hit), 0);
        PlaceCar(car, i, hit[0], hit[1] + car.FrontTyreRadius - car.WheelMounts[1], hit[2], s.frame, r);
        for (int k = 0; k < 3; ++k)
            car.Velocity[k] = s.frame[3 * k + 2] * speed;
        for (int w = 0; w < 4; ++w) {
            const float radius = (w < 2 ? car.FrontTyreRadius : car.RearTyreRadius) * 0.1f;
            car.WheelSpin[w] = radius > 0.0f ? speed / radius : 0.0f;
        }
        car.Speed = speed;
        car.PerformanceFactor = 1.0f;
        car.RacePosition = i + 1;
        CarCount = std::max(CarCount, i + 1);
        Predict(car);
    }
    static void Predict(CarRecord& c) {
        const float t = kFrame * 10.0f;
        FindTrackSegment(c.TrackPos, c.Position[0] + c.Velocity[0] * t, c.Position[1] + c.Velocity[1] * t,
                         c.Position[2] + c.Velocity[2] * t);
    }
    // Cars at or above `rolling` only steer along the line with the pedals the test sets.
    static void Frame(int32_t rolling = kMaxCars) {
        for (int32_t i = 0; i < CarCount; ++i)
            AiCarExtents(Cars[i]);
        for (int32_t i = 0; i < CarCount; ++i) {
            if (i < rolling) {
                AiDriveCar(Cars[i]);
            } else {
                AiSteer(Cars[i]);
            }
        }
        const int32_t n = int32_t(kFrame * 30.0f) + 1;
        for (int32_t i = 0; i < CarCount; ++i)
            for (int32_t k = 0; k < n; ++k)
                CarPhysicsStep(Cars[i], kFrame / float(n));
        for (int32_t i = 0; i < CarCount; ++i)
            Predict(Cars[i]);
    }
    // Part of the body (whole, or all of it) lies beside the road.
    static bool OffRoad(const CarRecord& c, bool whole = false) {
        const TrackPosition& t = c.TrackPos;
        const float left = whole ? c.ExtentRight : c.ExtentLeft, right = whole ? c.ExtentLeft : c.ExtentRight;
        return t.lateral + left < t.leftEdge || t.lateral + right > t.rightEdge;
    }
    // Drives until every car has done `laps` laps or the time is up; lap times per car.
    static std::vector<std::vector<float>> Laps(int32_t laps, float seconds, int* offroad,
                                                bool whole = false) {
        std::vector<std::vector<float>> times{size_t(CarCount)};
        const size_t cars = size_t(CarCount);
        std::vector<float> last(cars, 0.0f), start(cars, 0.0f);
        for (int32_t i = 0; i < CarCount; ++i)
            last[size_t(i)] = Cars[i].TrackPos.distance;
        *offroad = 0;
        const int frames = int(seconds / kFrame);
        for (int f = 1; f <= frames; ++f) {
            Frame();
            bool done = true;
            for (int32_t i = 0; i < CarCount; ++i) {
                const float road = Cars[i].TrackPos.distance;
                if (last[size_t(i)] - road > 0.5f * RoadLength) {
                    times[size_t(i)].push_back(float(f) * kFrame - start[size_t(i)]);
                    start[size_t(i)] = float(f) * kFrame;
                }
                last[size_t(i)] = road;
                *offroad += OffRoad(Cars[i], whole) ? 1 : 0;
                done = done && times[size_t(i)].size() >= size_t(laps);
            }
            if (done) break;
        }
        return times;
    }

    // Whether any car touched another in the last frame.
    static bool Contact() {
        for (int32_t i = 0; i < CarCount; ++i)
            if (Cars[i].Flags & kCarInCarContact) return true;
        return false;
    }

    EngineToolSession session_;
};

TEST_F(AiRealDrive, LapsOfTheOvalStayOnTheRoad) {
    for (int32_t cells : {4, 8}) {
        SCOPED_TRACE(cells);
        ASSERT_TRUE(LoadFlat(true, cells));
        float second[2] = {};
        for (float perf : {1.0f, 0.7f}) {
            SCOPED_TRACE(perf);
            PutCar(0, 1, 0.0f, 0.0f);
            Cars[0].PerformanceFactor = perf;
            int offroad = 0;
            const auto laps = Laps(3, 600.0f, &offroad);
            ASSERT_EQ(laps[0].size(), 3u);
            EXPECT_EQ(offroad, 0);
            EXPECT_NEAR(laps[0][2], laps[0][1], 0.02f * laps[0][1]);
            second[perf < 1.0f ? 1 : 0] = laps[0][1];
        }
        EXPECT_GT(second[1], second[0]);
        UnloadScenario();
    }
}

TEST_F(AiRealDrive, PassesASlowerCarOnOneSideAndReturnsToTheLine) {
    ASSERT_TRUE(LoadFlat(true, 4));
    PutCar(0, 0, 0.0f, 15.0f);
    PutCar(1, 5, 0.0f, 15.0f); // about 40 m ahead, rolling in neutral along the line
    Cars[1].Gear = 0;
    float side = 0.0f;
    bool passed = false, back = false, contact = false;
    for (int f = 0; f < 60 * 30 && !back; ++f) {
        Cars[1].Throttle = Cars[1].Brake = 0.0f;
        Frame(1);
        contact = contact || Contact();
        if (Cars[0].OvertakeTarget == 1) {
            if (side == 0.0f) side = Cars[0].PassSide;
            EXPECT_EQ(Cars[0].PassSide, side) << f;
        }
        float ahead = Cars[0].TrackPos.distance - Cars[1].TrackPos.distance;
        if (ahead < -0.5f * RoadLength) ahead += RoadLength;
        if (!passed && ahead > 100.0f) passed = true;
        if (passed && Cars[0].LaneBlend == 0.0f && std::fabs(Cars[0].TrackPos.lineOffset) < 10.0f)
            back = true;
    }
    EXPECT_NE(side, 0.0f);
    EXPECT_TRUE(passed);
    EXPECT_TRUE(back);
    EXPECT_FALSE(contact);
}

TEST_F(AiRealDrive, BrakesBehindACarStoppingOnANarrowRoad) {
    ScenarioOptions o;
    o.name = "Flat";
    o.plane = true;
    ScenarioContent content = MakeScenarioContent(o);
    for (ScenarioFileTrackRecord& r : content.tracks[0].records) {
        r.leftEdge = -250; // 5 m: no room to pass
        r.rightEdge = 250;
    }
    ASSERT_TRUE(Load(content));
    PutCar(0, 0, 0.0f, 15.0f);
    PutCar(1, 2, 0.0f, 15.0f); // 29 m ahead, braking to a stop after a second
    float brake = 0.0f, speedThere = -1.0f;
    for (int f = 0; f < 60 * 10 && speedThere < 0.0f; ++f) {
        Cars[1].Throttle = 0.0f;
        Cars[1].Brake = f > 300 ? 1.0f : 0.0f;
        Frame(1);
        brake = std::max(brake, Cars[0].TrafficBrake);
        EXPECT_EQ(Cars[0].OvertakeTarget, -1);
        // Nose to tail the two are 4 m apart.
        if ((Cars[1].TrackPos.distance - Cars[0].TrackPos.distance) * 0.1f < 4.5f) speedThere = Cars[0].Speed;
    }
    EXPECT_GE(brake, 1.0f);
    EXPECT_LT(Cars[1].Speed, 0.5f);
    // Braking starts when stopping takes 1 g: the car arrives at a walking pace.
    EXPECT_GE(speedThere, 0.0f);
    EXPECT_LT(speedThere, 5.0f);
}

TEST_F(AiRealDrive, EightCarsFromAGridDoTwoLapsOnTheRoad) {
    ASSERT_TRUE(LoadFlat(true, 8));
    for (int32_t i = 0; i < kMaxCars; ++i)
        PutCar(i, 9 - 2 * (i / 2), (i % 2) ? 25.0f : -25.0f, 0.0f);
    // In the pack the corridor reaches the road's edges, so a car may run with a wheel pair beside the
    // road, never with its whole body.
    int offroad = 0;
    const auto laps = Laps(2, 300.0f, &offroad, true);
    for (int32_t i = 0; i < kMaxCars; ++i)
        EXPECT_GE(laps[size_t(i)].size(), 2u) << i;
    EXPECT_EQ(offroad, 0);
}

} // namespace
