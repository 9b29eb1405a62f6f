#pragma once
// Race control: the rules prepared from the race set-up, the grid, the start countdown and race states,
// laps, way points and lap times, progress and race positions, and the opponents' performance following
// the player. PrepareRace runs on the loading thread before the hand-over (and on the main thread at a
// restart); everything else runs on the main thread inside the race frame.
#include "race/state/CarRecord.h"

#include <cstdint>

// -1 no race running (also the end of a sightseeing drive), 0 start phase, 1 racing, 2 finish phase.
extern int32_t RaceState;
extern float StateTimer;                 // seconds in the current state
extern float RaceClock;                  // seconds since PrepareRace
extern uint8_t RaceClockRunning;         // a car was released: race times run
extern uint8_t LapRace;                  // laps make a car finish
extern uint8_t SomeoneFinished;          // the first car has finished
extern int32_t StartSegment;             // point-to-point start segment; circuit 0; -1 without an ideal line
extern int32_t FinishSegment;            // point-to-point finish segment; circuit and no line -1
extern float OpponentFactor;             // 0.4..1.0, kept from race to race
extern uint8_t ScoringOn;                // points are given (not in sightseeing and test drives)
extern uint8_t RecordRowFlag;            // the track's record row is flagged: no mishap points
extern uint8_t FixedOpponentPerformance; // a mission fixed the opponents' performance
extern uint8_t MissionLimits;            // a mission fixes realism or opponents' performance
extern uint8_t WayPointRace;
extern uint8_t MissionDisplay; // the display shows the damage limit
extern uint8_t ShowTurnSigns;
// Mixer sample slot of "Sounds\waypoint.wav", -1 until the race loading loads it.
extern int32_t WayPointSample;

// Prepares the rules from the race set-up and puts the cars on the grid.
void PrepareRace();
void PlaceCarsOnGrid();
// Per car and frame after the car's physics and FindTrackSegment: the race part, then the points.
void UpdateScore(CarRecord& car);
// After every car's UpdateScore.
void UpdateRacePositions();
// After UpdateRacePositions; 1 when the race is over.
uint8_t UpdateRace();
void AdaptOpponentPerformance();
// Frees what PrepareRace made (the passing times); the race tear-down calls it.
void FreeRaceControl();

// The time on the race clock at which a car passed the segment's road distance; 0 when it has not passed
// it in this race, or for a car or segment outside the table.
float PassingTime(int32_t segment, int32_t car);

// Lap-time text "m:ss.hh", or "m:ss>hh" for the display's digit font. text holds at least 16 characters.
// Returns the text's length.
int32_t FormatLapTime(float seconds, char* text, uint8_t display);
// Gives every car still racing an estimated race time and its final place behind the finished cars.
void ProjectFinishTimes();

// True when the loaded ideal line has at least two segments.
bool HasIdealLine();

// Shared with the physics step (defined by it): a mission fixes its own realism, the drive train's aids
// stay off.
extern uint8_t MissionAidsOff;
