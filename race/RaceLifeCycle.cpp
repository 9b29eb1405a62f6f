#include "race/RaceLifeCycle.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"

#include <cstdio>

namespace {

// Waits for a running load; the loading thread may need the data set meanwhile.
void WaitWhileLoading() {
    DataSetLock::Released wait(g_Player.GetDataSet().GetLock());
    while (Loading)
        Sleep(100);
}

} // namespace

void StartRaceLoading(const RaceSetupRecord&) {
    WaitWhileLoading();
}

void EndRace() {
    WaitWhileLoading();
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
    WaitWhileLoading();
    LoadDone = 0;
    LoadEngineAllowed = 1;
}

void CloseReplayRecording() {}
bool OpenReplay(const char*, int32_t) {
    return false;
}
void ResetPylonsAndSounds() {}
void ReleaseSkidSound() {}
