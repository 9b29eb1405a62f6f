/*
 * Coordinates the tools' frame-by-frame front end with the race's background loader through the
 * player's data-set lock.
 */
#include "tools/harness/ToolRaceLoad.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "player/QUIMPlayer.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"

void WaitForRunningRaceLoad() {
    DataSetLock::Released wait(g_Player.GetDataSet().GetLock());
    // The loop waits on the atomic until Loading changes from the value it read. It stops once
    // Loading is 0 or no loader thread is joinable.
    for (uint8_t loading = Loading.load(std::memory_order_acquire); loading && LoaderThread.joinable();
         loading = Loading.load(std::memory_order_acquire))
        Loading.wait(loading, std::memory_order_acquire);
}

void UnloadRaceStillRunning() {
    // There is nothing to unload when engine loading is not allowed and no loader thread exists.
    if (!LoadEngineAllowed && !LoaderThread.joinable()) return;
    // The lock is held while the engine unloads.
    DataSetLock::Guard hold(g_Player.GetDataSet().GetLock());
    ExecEngine("UnLoadEngine");
}
