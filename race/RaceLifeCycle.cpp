#include "race/RaceLifeCycle.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/RaceControl.h"

#include <cstdio>

namespace {

// Waits for a running load; the loading thread may need the data set meanwhile.
void WaitWhileLoading() {
    DataSetLock::Released wait(g_Player.GetDataSet().GetLock());
    while (Loading.load(std::memory_order_acquire))
        Sleep(100);
}

// Takes the loading byte once no other load (a menu car's) holds it. The caller runs inside a script, so
// the data set's lock is given up while it waits: the other loader reads cells.
void TakeLoadingByte() {
    DataSetLock::Released wait(g_Player.GetDataSet().GetLock());
    uint8_t idle = 0;
    while (!Loading.compare_exchange_strong(idle, 1, std::memory_order_acquire, std::memory_order_acquire)) {
        idle = 0;
        Sleep(100);
    }
}

} // namespace

// No loading thread is started yet, so the loading byte is given back at once.
void StartRaceLoading(const RaceSetupRecord&) {
    TakeLoadingByte();
    Loading.store(0, std::memory_order_release);
}

void EndRace() {
    WaitWhileLoading();
    FreeRaceControl();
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

bool OpenReplay(const char*, int32_t) {
    return false;
}

std::thread LoaderThread;

bool CloseLoaderThread() {
    if (!LoaderThread.joinable()) return false;
    LoaderThread.join();
    return true;
}
