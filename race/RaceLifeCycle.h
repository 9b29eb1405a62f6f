#pragma once
// Loading and tearing down a race or a replay, and the replay operations the engine commands call. The
// loading threads, the replay files and the race systems join with their own issues; until then a load
// keeps its set-up and starts nothing, so the engine stays unloaded.
#include "race/RaceState.h"

#include <thread>

// The running or finished race or replay loading thread; not joinable once handed over.
extern std::thread LoaderThread;
// Joins a finished loading thread; true when there was one to join.
bool CloseLoaderThread();

// Waits for a running load, then starts loading the race of the set-up.
void StartRaceLoading(const RaceSetupRecord& setup);
// Tears the race down and allows the next "LoadEngine".
void EndRace();
// The replay file the last "LoadReplay" asked for.
extern char ReplayFilePath[64];
// Starts loading the replay file.
void StartReplayLoader(const char* path);
// Tears the replay down and allows the next "LoadEngine".
void UnloadReplay();
// Playback of the race just driven.
bool OpenReplay(const char* path, int32_t afterRace);
// The car's body back to its undamaged shape.
void RestoreCarBody(CarRecord& car);
