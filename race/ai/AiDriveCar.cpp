// The computer driver's decision routine: grid revving, flights, the finish, the progress check, then the
// plan, the traffic and the two controllers.
#include "engine/Random.h"
#include "race/ai/AiDriverParts.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole rpm, kept within a range where the grid arithmetic cannot overflow.
int32_t WholeRpm(float rpm) {
    if (!(rpm > -100000.0f)) return -100000;
    if (rpm > 100000.0f) return 100000;
    return int32_t(rpm);
}

void DrawGridTarget(CarRecord& car, int32_t lo, int32_t hi) {
    const int32_t draw = GetRandom(); // drawn even when the range is empty: the sequence stays the same
    car.GridRpmTarget = float(hi - lo >= 1 ? draw % (hi - lo) + lo : lo);
}

// Revs the engine between drawn targets while the car is held on the grid.
void RevOnGrid(CarRecord& car) {
    car.Brake = 1.0f;
    car.Throttle = 0.0f;
    int32_t hi = WholeRpm(car.RevLimit - 1000.0f);
    int32_t lo = 1500;
    const int32_t rpm = WholeRpm(car.EngineRpm);
    if (car.GridRevState == 0) {
        car.GridRevState = 1;
        DrawGridTarget(car, lo, hi);
    } else if (car.GridRevState == 1) {
        if (car.EngineRpm < car.GridRpmTarget) {
            car.Throttle = 1.0f;
            return;
        }
        car.GridRevState = -1;
        if (hi > rpm) hi = (rpm + 1500) / 2;
        DrawGridTarget(car, lo, hi);
    } else {
        if (car.EngineRpm >= car.GridRpmTarget) return;
        car.GridRevState = 1;
        if (rpm > 1500) lo = (rpm + hi) / 2;
        DrawGridTarget(car, lo, hi);
    }
}

// A finished car pulls over beside the line and stops short of the winner's point.
float ParkAfterFinish(CarRecord& car) {
    const int32_t place = car.RacePosition;
    car.LaneTarget = (place % 2 == 0) ? 25.0f : -25.0f;
    car.EvadeRequest = 1;
    car.SteerGainTarget = 2.0f;
    const float behind = float(place - 1) * 80.0f;
    car.StopDistance = TrackClosed ? 950.0f - behind : (IdealLineLength - 50.0f) - behind;
    car.Gear = std::max<int16_t>(car.Gear, 1);
    const float ratio = AiPlanSpeed(car, false);
    car.TrafficSpeed = 1000.0f;
    car.OvertakeTarget = -1;
    AiSteer(car);
    if (car.Speed >= 0.5f) {
        AiThrottleBrake(car);
    } else {
        car.Brake = 1.0f;
        car.Throttle = 0.0f;
    }
    return ratio;
}

// A car that advances no more than 10 m for 5 s of checks is put back on the line.
void CheckProgress(CarRecord& car, float dt) {
    float progress = car.TrackPos.distance - car.StuckCheckDistance;
    if (TrackClosed && progress < -0.5f * RoadLength) progress += RoadLength;
    if (progress <= 100.0f) {
        car.StuckTime += 2.0f * dt;
        if (car.StuckTime > 10.0f) car.ResetTimer = 20.0f;
    } else {
        car.StuckTime = 0.0f;
        car.StuckCheckDistance = car.TrackPos.distance;
    }
}

} // namespace

void AiDriveCar(CarRecord& car, AiSituation* situation) {
    if (!AiTrackReady()) return;
    const float dt = FrameTime;
    if (situation) *situation = AiSituation{};
    if (car.OvertakeTarget >= CarCount) car.OvertakeTarget = -1;

    car.Flags |= kCarComputerDriven;
    car.GripScale = (car.OvertakeTarget >= 0 && car.LaneBlend > 0.0f) ? 1.0f : car.PerformanceFactor;
    car.TrafficBrake = 0.0f;
    car.SteerGainTarget = 4.0f;
    car.SteerControl = 0.0f;

    if (car.Flags & kCarGridHold) {
        RevOnGrid(car);
        return;
    }
    if ((car.Flags & kCarWheelContactBits) == 0) {
        car.Throttle = 0.0f;
        car.Brake = 0.0f;
        car.ResetTimer += 2.0f * dt;
        return;
    }
    car.ResetTimer = 0.0f;
    if (car.Flags & kCarFinished) {
        const float ratio = ParkAfterFinish(car);
        if (situation) situation->PlanRatio = ratio;
        return;
    }
    CheckProgress(car, dt);

    car.Gear = std::max<int16_t>(car.Gear, 1);
    const float ratio = AiPlanSpeed(car, false);
    car.TrafficSpeed = 1000.0f;
    car.LaneTarget = car.TrackPos.idealOffset;
    const bool wasEvading = car.EvadeRequest != 0;
    car.EvadeRequest = 0;
    car.Evading = 0;

    if (CarCount >= 2)
        AiTraffic(car, wasEvading, situation);
    else
        car.OvertakeTarget = -1;

    if (situation) situation->PlanRatio = ratio;
    car.TrafficSpeed = std::max(car.TrafficSpeed, 0.0f);
    AiSteer(car);
    AiThrottleBrake(car);
}
