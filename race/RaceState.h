#pragma once
// The race's state that the engine reads: the set-up fields of the scenario load, the engine's race mode
// and state, the views and display switches. The race issues fill these; the values here are the start
// values. Values the loading threads and the main thread share are relaxed atomics.
#include "engine/Particles.h"
#include "engine/RelaxedAtomic.h"
#include "engine/scenery/TrackSegment.h"

#include <cstdint>

// The race set-up: the fields the scenario loader reads.
struct RaceSetupRecord {
    int32_t SceneryOption = -1; // 1..4 forces that scenario variant; anything else lets VariantMode choose
    int32_t Variant = 0;        // the track number, counted from 0
    int32_t VariantMode = 0;    // 0 or 2: V1..V3, 1: V1..V2, 3: V4 (outside 0..3 counts as 0)
    uint8_t SplitScreen = 0;    // a split-screen race
};
extern RaceSetupRecord RaceSetup;

// The engine's copy of the race mode: 0 race, 1 sightseeing, 2 training, 3 test drive, 4 way point.
extern RelaxedAtomic<int32_t> GameMode;
// 0 race, 1 replay.
extern RelaxedAtomic<int32_t> EngineState;
// Index of the car the camera follows.
extern int32_t CameraCar;
// The scenario is "testcenter" and its track number 1 (0-based) is loaded.
extern RelaxedAtomic<uint8_t> TestCentre;
// The mini-map and the ideal-line markers are switched on.
extern uint8_t RadarDisplay;
extern uint8_t IdealLineDisplay;
// Pool slot of the ideal-line marker object, -1 none.
extern int32_t IdealLineMarkerObject;
// Several views share the screen and the scenery draws less in each.
extern uint8_t SharedScreenReduction;
// Number of race views, 1..4.
extern int32_t ViewCount;
// Seconds since the race set-up, advanced every race frame.
extern float SceneClock;
// Factor on effect sounds (options percent / 100).
extern float EffectVolumeFactor;

// One wheel's tyre mark in the making.
struct WheelSkidRecord {
    uint16_t State = 0;       // 2 = a mark is being laid
    SkidSegment Segment{};    // the open segment
    uint32_t ReplayValue = 0; // handed to the replay recorder with the segment
};

// A car of the race: the fields the engine reads so far.
struct CarRecord {
    float Position[3] = {}; // world units
    float Frame[9] = {};    // row-major; columns right, up, forward
    TrackPosition Track{};  // Track.segment: the current track segment
    WheelSkidRecord Wheels[4]{};
};

constexpr int32_t kMaxCars = 8;
extern CarRecord Cars[kMaxCars];
// Cars in the race, 0..8.
extern int32_t CarCount;
// The replay recorder's clock; particles carry it as their stamp.
extern uint32_t ReplayRecordClock;

// Milliseconds on the platform clock since the previous call, whoever made it. The scenery frame times
// its stages with it.
int32_t StageStopwatch();

// The race frame's statistics, reset by the race frame; the scenery frame adds to them per view.
struct FrameStatistics {
    int32_t Triangles = 0;    // terrain triangles drawn
    int32_t DrawCalls = 0;    // terrain draw calls
    int32_t StateChanges = 0; // texture-chunk switches
    int32_t Objects = 0;      // the object pass's count limit
    // Milliseconds per stage: visibility, terrain, shadows and skid marks, objects.
    int32_t VisibilityTime = 0;
    int32_t TerrainTime = 0;
    int32_t ShadowTime = 0;
    int32_t ObjectTime = 0;
};
extern FrameStatistics FrameStats;

// Draws the ground shadow of every car that has a shadow object; the scenery frame calls it after the
// terrain.
void DrawCarShadows();
