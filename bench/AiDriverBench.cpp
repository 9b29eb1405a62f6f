// The computer drivers' share of a race frame: AiCarExtents and AiDriveCar for eight cars in a pack of
// four columns and two rows 4 m apart, so that every car has the other seven as candidates, on a closed
// line of gentle curves. Items are
// cars; the aim is under 0.05 ms per frame for all eight.
#include "engine/scenery/TrackSegment.h"
#include "race/ai/AiDriver.h"
#include "race/RaceServices.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

namespace {

// 400 segments 1 m apart along +z, road +-5 m; every 50 m a bend of 120 m radius for 20 m.
void MakeLine() {
    const int32_t count = 400;
    TrackSegments.assign(size_t(count) + 1, TrackSegment{});
    for (int32_t i = 0; i <= count; ++i) {
        TrackSegment& s = TrackSegments[size_t(i)];
        s.position[2] = float(i) * 10.0f;
        s.distance = s.aiDistance = float(i) * 10.0f;
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(s.frame, frame, sizeof frame);
        s.leftEdge = -500;
        s.rightEdge = 500;
        s.radius = s.geoRadius = (i % 50) < 20 ? ((i / 50) % 2 ? 120.0f : -120.0f) : 0.0f;
    }
    TrackSegmentCount = count;
    TrackClosed = 1;
    RoadLength = IdealLineLength = float(count) * 10.0f;
}

void MakeAiCar(CarRecord& car, int32_t index) {
    car = CarRecord{};
    car.Index = index;
    for (int i = 0; i < 8; ++i) {
        car.HullCorners[i][0] = (i & 1) ? 8.0f : -8.0f;
        car.HullCorners[i][1] = (i & 2) ? 12.0f : 0.0f;
        car.HullCorners[i][2] = (i & 4) ? 20.0f : -20.0f;
    }
    const float mounts[6] = {7.0f, 3.0f, 13.0f, 7.0f, 3.0f, -13.0f};
    std::memcpy(car.WheelMounts, mounts, sizeof mounts);
    car.Orientation[0] = car.Orientation[4] = car.Orientation[8] = 1.0f;
    car.Position[0] = -37.5f + 25.0f * float(index % 4);
    car.Position[2] = 1000.0f + 40.0f * float(index / 4);
    car.Mass = 1200.0f;
    car.Drag = 0.7f;
    car.GripFactor = 1.0f;
    car.FrontSlip = 0.15f;
    car.FrontSlipReduction = 20.0f;
    car.FrontTyreRadius = 3.0f;
    car.RevLimit = 7000.0f;
    car.PerformanceFactor = 1.0f;
    car.Flags = kCarWheelContactBits;
    car.Speed = 20.0f + float(index);
    car.Velocity[2] = car.Speed;
    for (float& load : car.WheelLoads)
        load = 1200.0f * 9.81f / 4.0f;
    car.OvertakeTarget = -1;
    car.TrackPos.segment = int32_t(car.Position[2] / 10.0f);
    FindTrackSegment(car.TrackPos, car.Position[0], car.Position[1], car.Position[2]);
}

void BM_AiDriversPack(benchmark::State& state) {
    MakeLine();
    CarCount = kMaxCars;
    CameraCar = -1;
    FrameTime = 1.0f / 60.0f;
    for (int32_t i = 0; i < kMaxCars; ++i)
        MakeAiCar(Cars[i], i);
    for (auto _ : state) {
        for (int32_t i = 0; i < CarCount; ++i)
            AiCarExtents(Cars[i]);
        for (int32_t i = 0; i < CarCount; ++i)
            AiDriveCar(Cars[i]);
        benchmark::DoNotOptimize(Cars[0].SteerControl);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMaxCars);
    TrackSegments.clear();
    TrackSegmentCount = 0;
    CarCount = 0;
}
BENCHMARK(BM_AiDriversPack);

} // namespace
