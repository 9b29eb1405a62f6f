#pragma once
// The phases of the computer driver's traffic step (AiTraffic) and what they hand each other: the cars near
// this one, the free corridor beside the line and the car chosen to pass. Lateral values are metres from
// the ideal line.
#include "race/ai/AiDriver.h"
#include "race/state/CarRecord.h"

#include <cstdint>

// Another car near this one, built anew in each call.
struct TrafficCandidate {
    int32_t car = 0;
    float dz = 0.0f;       // m along the road, positive ahead
    float gap = 0.0f;      // m of clear road between the two
    float relative = 0.0f; // its along-speed minus this car's
    float along = 0.0f;    // its velocity along this car's road direction
    float signedSpeed = 0.0f;
    float front = 0.0f;     // dz at which the bodies meet ahead
    float back = 0.0f;      // dz at which they meet behind (negative)
    float clearance = 0.0f; // lateral distance the two centres need, plus 0.6 m
    float dl = 0.0f;        // its line offset minus this car's
    float lineLateral = 0.0f;
    float lineOffset = 0.0f;
    float lateral = 0.0f;
    bool overlap = false;    // the bodies overlap sideways
    bool sideBySide = false; // the bodies overlap lengthwise
    float leftRoom = 0.0f;   // its road to the left and right of its line
    float rightRoom = 0.0f;
    int32_t segment = 0;
};

// The free road beside the line, in the frame of the line's position held within the road.
struct TrafficCorridor {
    float minX = 0.0f, maxX = 0.0f;   // with the cars beside this one
    float minX0 = 0.0f, maxX0 = 0.0f; // the road alone
    float ix = 0.0f;                  // the line's position held within the road, m
    bool blockedLeft = false, blockedRight = false;
};

constexpr int32_t kMaxTrafficCandidates = kMaxCars - 1;

// What one traffic step sees of its car and the cars near it.
struct TrafficStep {
    TrafficStep(CarRecord& car, bool wasEvading, AiSituation* situation);

    CarRecord& car;
    bool wasEvading;        // an evade request was set when the driver's step began
    AiSituation* situation; // filled when given
    bool camera = false;    // the camera's car logs its decisions
    float follow = 0.0f;    // the following distance, m; reversing counts as standing
    float s = 0.0f;         // the car's speed along its road direction
    float sCap = 0.0f;      // the same, at most 1000
    float grip = 0.0f;      // the deceleration the car may brake with, m/s^2
    TrafficCandidate list[kMaxTrafficCandidates];
    int32_t count = 0;
};

// The car to pass, an index into step.list or -1: the best-ranked slower car ahead within reach. Keeps the
// car's PassMemory of the cars that qualify (where each came within reach, 0 once out of it) and sets urgent
// when one needs hard braking (AiTrafficPass.cpp).
int32_t ChoosePassCandidate(TrafficStep& step, const TrafficCorridor& corridor, bool* urgent);
// Passes the chosen candidate on an open side: sets the lane, the side and OvertakeTarget. Returns the
// candidate passed, or -1 (OvertakeTarget -1) when there is none or no side is open.
int32_t PassCandidate(TrafficStep& step, int32_t pass, const TrafficCorridor& corridor, bool urgent);
