#include "race/RaceLifeCycle.h"
#include "platform/Time.h"

#include <cstdio>

void StartRaceLoading(const RaceSetupRecord&) {
    while (Loading)
        Sleep(100);
}

void EndRace() {
    while (Loading)
        Sleep(100);
    LoadDone = 0;
    LoadEngineAllowed = 1;
}

char ReplayFilePath[64] = {};

// The replay state begins as the loader's first step does; no file is read yet.
void StartReplayLoader(const char* path) {
    std::snprintf(ReplayFilePath, sizeof ReplayFilePath, "%s", path ? path : "");
    EngineState = 1;
}

void UnloadReplay() {
    while (Loading)
        Sleep(100);
    LoadDone = 0;
    LoadEngineAllowed = 1;
}

void CloseReplayRecording() {}
bool OpenReplay(const char*, int32_t) {
    return false;
}
void ResetPylonsAndSounds() {}
void RestoreCarBody(CarRecord&) {}
void ReleaseSkidSound() {}
