#include "race/RaceLifeCycle.h"
#include "platform/Time.h"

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

void StartReplayLoader(const char*) {}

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
