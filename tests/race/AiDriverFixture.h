#pragma once
// Computer-driver fixtures: a straight ideal line along +z built in code (segments 1 m apart unless said,
// road edges +-5 m, the ideal line on the reference line), and test cars with a 1.6 m x 4 m body placed
// on it at rest.
#include "engine/scenery/TrackSegment.h"
#include "race/ai/AiDriver.h"
#include "race/state/Options.h"
#include "race/rules/RaceControl.h"
#include "race/RaceServices.h"
#include "tests/race/CarPhysicsTestCar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ai_test {

inline void Line(int32_t count, bool closed, float spacing = 10.0f, int16_t edge = 500) {
    TrackSegments.assign(size_t(count) + 1, TrackSegment{});
    for (int32_t i = 0; i <= count; ++i) {
        TrackSegment& s = TrackSegments[size_t(i)];
        s.position[2] = float(i) * spacing;
        s.distance = s.aiDistance = float(i) * spacing;
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(s.frame, frame, sizeof frame);
        s.leftEdge = int16_t(-edge);
        s.rightEdge = edge;
    }
    TrackSegmentCount = count;
    TrackClosed = closed ? 1 : 0;
    RoadLength = IdealLineLength = float(count) * spacing;
}

// A car on the ground (all wheel-contact bits), its hull a box of +-8 x 0..12 x +-20 units.
inline void MakeCar(CarRecord& car, int32_t index, float x, float z, float speed = 0.0f) {
    test_support::MakeTestCar(car);
    car.Index = index;
    for (int i = 0; i < 8; ++i) {
        car.HullCorners[i][0] = (i & 1) ? 8.0f : -8.0f;
        car.HullCorners[i][1] = (i & 2) ? 12.0f : 0.0f;
        car.HullCorners[i][2] = (i & 4) ? 20.0f : -20.0f;
    }
    test_support::PlaceTestCar(car, x, 0.0f, z);
    car.Flags = kCarWheelContactBits;
    car.Speed = speed;
    car.Velocity[2] = speed;
    car.PerformanceFactor = 1.0f;
    car.GripScale = 1.0f;
    for (float& load : car.WheelLoads)
        load = car.Mass * 9.81f / 4.0f;
    AiCarExtents(car);
}

// Moves a placed car to (x, z) and looks it up again.
inline void MoveCar(CarRecord& car, float x, float z) {
    car.Position[0] = x;
    car.Position[2] = z;
    FindTrackSegment(car.TrackPos, x, car.Position[1], z);
    AiCarExtents(car);
}

class AiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FrameTime = 0.02f;
        PlayerCar = -1;
        CameraCar = -1;
        CarCount = 1;
        RecordRowFlag = 0;
        DrivingAidLevel = 0;
        for (CarRecord& car : Cars)
            car = CarRecord{};
    }
    void TearDown() override {
        TrackSegments.clear();
        TrackSegmentCount = 0;
        TrackClosed = 0;
        RoadLength = IdealLineLength = 0.0f;
        CarCount = 0;
    }
};

} // namespace ai_test
