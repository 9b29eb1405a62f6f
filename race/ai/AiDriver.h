#pragma once
// The computer driver: the car's extents in the ideal line's frame, a speed plan over the segments ahead,
// a steering and a pedal controller, and the decision routine around them (grid, flights, finish, progress
// and traffic). Main thread only, inside the race frame; nothing here allocates, and only grid revving
// draws random numbers. Every routine does nothing (the plan returns 0) while the track has no segments.
#include "race/state/CarRecord.h"

#include <cstdint>

// The car's lateral and longitudinal extents in its segment frame (ExtentLeft .. ExtentFront).
void AiCarExtents(CarRecord& car);
// The speed plan over the segments ahead; ahead skips the first 0.6 x speed metres of braking. Returns the
// largest ratio of projected speed to allowed speed over the segments looked at.
float AiPlanSpeed(CarRecord& car, bool ahead);
// Steers toward the ideal line or the lane the traffic asks for (SteerControl, -0.6..0.6).
void AiSteer(CarRecord& car);
// Throttle and brake from the plan: a computer car's pedals, or the driving aid's limits on a player's.
void AiThrottleBrake(CarRecord& car);

// What the traffic handling decided in the last AiDriveCar call (for tools and logs).
enum class AiSituationKind : int32_t { Free, Evade, Boxed, Pass, Follow };
struct AiSituation {
    AiSituationKind Kind = AiSituationKind::Free;
    int32_t Car = -1;       // the car passed or followed
    float Side = 0.0f;      // -1 passing on the left, +1 on the right
    float PlanRatio = 0.0f; // AiPlanSpeed's result of the call
};

// The decision routine of a car no player drives; fills situation when given.
void AiDriveCar(CarRecord& car, AiSituation* situation = nullptr);
