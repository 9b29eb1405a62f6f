// The replay loading thread and its start: the file, the scenario on its stored variant and the cars, on
// the loader the race uses, handed over through the same flags.
#include "engine/EngineDebugPrint.h"
#include "engine/MemoryLog.h"
#include "platform/Thread.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"

#include <cstdio>
#include <cstring>

char ReplayFilePath[64] = {};

namespace {

// The replay car table as race entries; the set-up counts plate styles from 1.
void FillCarEntries() {
    for (int32_t i = 0; i < kMaxCars; ++i) {
        RaceCarEntry& e = RaceSetup.Entries[i];
        e = RaceCarEntry{};
        const ReplayCarTableEntry& c = ReplayPlayback.CarTable[i];
        e.Control = i == RaceSetup.PlayerEntry ? 1 : 0;
        e.CarTypeRow = c.TypeRow;
        e.ColorIndex = c.Setup[0];
        e.VariantFlag = c.Setup[1];
        e.DriverIndex = c.Setup[2];
        e.PlateStyle = c.Setup[3] + 1;
        std::memcpy(e.PlateText, c.PlateText, sizeof e.PlateText);
        e.StartPosition = i;
    }
}

} // namespace

void StartReplayLoader(const char* path) {
    std::snprintf(ReplayFilePath, sizeof ReplayFilePath, "%s", path ? path : "");
    TakeLoadingByte();
    CloseLoaderThread();
    // An "UnLoadEngine" from now on tears down a replay, even before the thread runs.
    EngineState = 1;
    const char* file = ReplayFilePath;
    LoaderThread = StartThread([file] { ReplayLoaderThread(file); }, THREAD_PRIORITY_HIGHEST);
}

int32_t ReplayLoaderThread(const char* path) {
    LoadFailed = 0;
    QuitSent = 0;
    EngineState = 1;
    bool loaded = OpenReplay(path, 0);
    if (loaded) {
        FillCarEntries();
        loaded = LoadRaceScenario(RaceSetup) && LoadRaceCars(RaceSetup);
    }
    if (!loaded) {
        // What was made stays for the tear-down the next frame runs.
        LoadFailed = 1;
        ReleaseLoadingByte();
        return 0;
    }
    LoadReplayResources();
    LoadDone = 1;
    ReleaseLoadingByte();
    LogMemoryUsage();
    return 0;
}
