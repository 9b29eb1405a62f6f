#pragma once
// The race's state that the engine reads: the set-up fields of the scenario load, the engine's race mode
// and state, the views and display switches. The race issues fill these; the values here are the start
// values. Values the loading threads and the main thread share are relaxed atomics.
#include "engine/RelaxedAtomic.h"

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
