#pragma once
// Loading a race on a thread of its own, handing it over through the race's flags and tearing it down;
// the replay operations the engine commands call.
#include "platform/d3d8/D3D8.h"
#include "race/state/RaceState.h"

#include <cstdint>
#include <thread>

// The running or finished race or replay loading thread; not joinable once handed over.
extern std::thread LoaderThread;
// Joins a loading thread (waiting for its end with the data set's lock given up); true when there was one
// to join.
bool CloseLoaderThread();
// Blocks, with the data set's lock given up, while any load holds the loading byte.
void WaitWhileLoading();
// Takes the loading byte once no other load (a menu car's) holds it, the data set's lock given up
// meanwhile; and gives it back, waking whoever waits for it.
void TakeLoadingByte();
void ReleaseLoadingByte();

// Waits for a running load, then starts the race loading thread for the set-up (EngineState 0 first).
void StartRaceLoading(const RaceSetupRecord& setup);
// The race loading thread's body: scenario, cars, set-up and rules, then the hand-over flags. Returns 0.
int32_t RaceLoadThread(const RaceSetupRecord* setup);
// The loader's steps, in its order; each false on a failure.
bool LoadRaceScenario(const RaceSetupRecord& setup);
bool LoadRaceCars(const RaceSetupRecord& setup);
void SetupRace(const RaceSetupRecord& setup);

// Waits for and joins a loading thread, then tears down what the race (or a failed load) made and allows
// the next "LoadEngine".
void EndRace();
// Loading steps the race and replay loaders share: each car's engine sample into samples[car] (-1 none),
// complex for the cars heard as players; the impact, pylon and path-object sounds.
void LoadEngineSamples(bool split, int32_t* samples);
void LoadCrashSamples();
// Samples, voices, rumble, replay recording and the race's textures; LoadDone 0.
void ShutdownRaceSystems();
// Every car's objects and race control's tables; CarCount 0.
void RemoveRaceCars();
// The arrow and marker objects and the scenario.
void RemoveRaceScenario();

// Test hook: called by the loading thread after the scenario (step "scenario", index -1) and after each
// car (step "car", its index). It may block to hold the loader there; returning false fails the load at
// that step as a failing file would. Set it only while no load runs.
using RaceLoadStepHook = bool (*)(const char* step, int32_t index, void* user);
void SetRaceLoadStepHook(RaceLoadStepHook hook, void* user);
