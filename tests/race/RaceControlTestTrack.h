#pragma once
// Race-control fixtures: a straight ideal line along +z (open, or closed as a circuit whose end meets its
// start), the race set-up and cars reset, and helpers that run frames of the rules.
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/rules/RaceControl.h"
#include "race/RaceServices.h"
#include "race/rules/Scoring.h"
#include "tests/race/DataSetCells.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// count segments `spacing` units apart along +z (road and ideal line alike), edges at +-50 units, the
// ideal line 10 units right of the centre; the record after the last closes the line.
inline void StraightLine(int32_t count, float spacing, bool closed) {
    TrackSegments.assign(size_t(count) + 1, TrackSegment{});
    for (int32_t i = 0; i <= count; ++i) {
        TrackSegment& s = TrackSegments[size_t(i)];
        s.position[2] = float(i) * spacing;
        s.distance = s.aiDistance = float(i) * spacing;
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(s.frame, frame, sizeof frame);
        s.leftEdge = -500;
        s.rightEdge = 500;
        s.idealOffset = 10.0f;
    }
    TrackSegmentCount = count;
    TrackClosed = closed ? 1 : 0;
    RoadLength = IdealLineLength = float(count) * spacing;
}

inline void NoLine() {
    TrackSegments.clear();
    TrackSegmentCount = 0;
    TrackClosed = 0;
    RoadLength = IdealLineLength = 0.0f;
}

// A race of n cars in the given mode; cars held on the grid, car 0 the player's, scoring on.
inline void ResetRace(int32_t n, int32_t mode) {
    g_Player.GetDataSet().Reset();
    RaceSetup = RaceSetupRecord{};
    RaceSetup.NumCars = n;
    RaceSetup.RaceMode = mode;
    RaceSetup.LapCount = 3;
    RaceSetup.OpponentPerformanceAtStart = 80;
    RaceSetup.WithOpponents = mode == 1 || mode == 3 ? 0 : 1;
    for (int32_t i = 0; i < kMaxCars; ++i) {
        Cars[i] = CarRecord{};
        Cars[i].Index = i;
        Cars[i].FrontTyreRadius = 3.0f;
        Cars[i].WheelMounts[1] = 1.0f;
        RaceSetup.Entries[i].StartPosition = i + 1;
    }
    WayPointList.clear();
    RaceState = -1;
    StateTimer = RaceClock = 0.0f;
    RaceClockRunning = LapRace = SomeoneFinished = 0;
    StartSegment = FinishSegment = -1;
    RecordRowFlag = FixedOpponentPerformance = 0;
    ScoringOn = RaceSetup.WithOpponents;
    TestCentre = 0;
    PlayerCar = CameraCar = 0;
    CarCount = n;
    GameMode = mode;
    FrameTime = 0.05f;
    std::snprintf(ScenarioName, sizeof ScenarioName, "oval");
}

// The car's track position along the straight line: road and line distance d, lateral offset l.
inline void SetTrack(CarRecord& car, float d, float lateral = 0.0f) {
    TrackPosition& t = car.TrackPos;
    const float spacing = TrackSegmentCount > 0 ? TrackSegments[1].distance : 1.0f;
    t.segment = TrackSegmentCount > 0 ? std::clamp(int32_t(d / spacing), 0, TrackSegmentCount - 1) : 0;
    t.distance = t.aiDistance = d;
    t.lateral = lateral;
    t.leftEdge = -50.0f;
    t.rightEdge = 50.0f;
    const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(t.frame, frame, sizeof frame);
    std::memcpy(t.lineFrame, frame, sizeof frame);
}

// Puts the car at a pose facing +z with all wheels down and released from the grid.
inline void Release(CarRecord& car) {
    car.Flags = (car.Flags & ~kCarGridHold) | 0xF;
    const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(car.Orientation, frame, sizeof frame);
}

// One frame of the rules for every car.
inline uint8_t RunFrame() {
    for (int32_t i = 0; i < CarCount; ++i)
        UpdateScore(Cars[i]);
    UpdateRacePositions();
    return UpdateRace();
}
