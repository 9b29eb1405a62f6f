// The engine command handler: the one entry through which the menu scripts drive the engine. Arguments and
// results pass through cells of the data set.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/SharedCells.h"
#include "engine/VideoTexture.h"
#include "platform/Time.h"
#include "race/FrontEnd.h"
#include "race/physics/ClipContact.h"
#include "race/commands/EngineCommands.h"
#include "race/commands/PlayerNames.h"
#include "race/GameOptions.h"
#include "race/audio/Music.h"
#include "race/car/CarFiles.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"
#include "race/replay/ReplayRecord.h"
#include "race/replay/SavedReplays.h"
#include "race/pylons/Pylons.h"
#include "race/rules/RaceResults.h"
#include "race/state/CarRecord.h"
#include "race/input/Input.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceSetupFill.h"
#include "race/audio/RaceSounds.h"
#include "race/input/Rumble.h"

#include <atomic>
#include <cstdio>
#include <strings.h>

namespace {

// SetEngineCommandObserver stores the user pointer before the observer, both with release order,
// and ExecEngine loads the observer first with acquire order, so a call that sees a newly set
// observer also sees the user pointer stored with it.
std::atomic<EngineCommandObserver> g_commandObserver{nullptr};
std::atomic<void*> g_commandObserverUser{nullptr};

using NVQ::CF_NDDataSet;

// A 1-based port cell made 0-based, wrapping instead of overflowing.
int32_t PortFromCell(CF_NDDataSet& ds, const cells::Cell& cell) {
    // Example: a cell holding 1 gives port 0. A cell holding 0 gives 0xFFFFFFFF, which reads back
    // as -1, so an unset cell yields a port that every range check rejects.
    return int32_t(uint32_t(ds.GetCell(cell).GetLong()) - 1u);
}

// Every value outside 0..3 becomes -1, so g_FakePorts only ever holds 0..3 or -1.
int32_t ValidPortOrNone(int32_t port) {
    return port >= 0 && port < 4 ? port : -1;
}

void VersionNo(CF_NDDataSet& ds) {
    ds.GetCell(cells::kVersion).SetLong(1);
}

void EnableSplitFakePC(CF_NDDataSet& ds) {
    // Both fake ports are filled before fake split screen is switched on. A split-port cell of 0
    // leaves its slot at -1.
    g_FakePorts[0] = ValidPortOrNone(PortFromCell(ds, cells::kSplitPort1));
    g_FakePorts[1] = ValidPortOrNone(PortFromCell(ds, cells::kSplitPort2));
    g_FakeSplitScreen = 1;
}

void DisableSplitFakePC(CF_NDDataSet&) {
    g_FakeSplitScreen = 0;
}

void PCName(CF_NDDataSet& ds) {
    // The user's name is shown as it is: brackets in it name no cell.
    ds.GetCell(cells::kPlayerName).SetLiteralText(PlayerName);
    // The plate name can take the interpreted SetText: MakePlayerNames keeps only '!'..'Z' and
    // '?', so no bracket can reach it.
    ds.GetCell(cells::kPlateName).SetText(PlateName);
}

// "Format" and "CacheMusic" map here. They are recognised names that change nothing.
void Nothing(CF_NDDataSet&) {}

void Rumble(CF_NDDataSet& ds) {
    // The options are read first, so RumbleOption holds the menu's latest toggle for the port.
    ReadOptionsFromFrontEnd(ds);
    const int32_t p = PortFromCell(ds, cells::kSelectedPort);
    if (p < 0 || p >= 4) return;
    if (RumbleOption[p]) {
        // 0 means off, so an end time that lands on 0 is moved by a millisecond.
        const uint32_t end = timeGetTime() + kRumblePulseMs;
        RumbleEnd[p] = end ? end : 1;
        // RumbleOutput takes the port 1-based, hence p + 1.
        RumbleOutput(p + 1, 1.0f, 1.0f, false);
    } else {
        RumbleEnd[p] = 0;
        RumbleOutput(p + 1, 0.0f, 0.0f, true);
    }
}

void ZufallsWetter(CF_NDDataSet& ds) {
    // The picked weather is stored 1-based in the cell.
    ds.GetCell(cells::kRandomWeather).SetLong(PickRandomWeather() + 1);
}

void LoadEngine(CF_NDDataSet& ds) {
    // LoadEngineAllowed is a one-shot gate that "LoadReplay" shares. It is cleared before loading,
    // so any further load request is only logged until something sets it again.
    if (!LoadEngineAllowed) {
        EngineDebugPrint("*** ERROR: 2nd LoadEngine rejected ! ***");
        return;
    }
    LoadEngineAllowed = 0;
    FillRaceSetup(ds);
    // The starting performance is copied from the value FillRaceSetup has just written.
    RaceSetup.OpponentPerformanceAtStart = RaceSetup.OpponentPerformance;
    StartRaceLoading(RaceSetup);
}

void RaceResults(CF_NDDataSet& ds) {
    ComputeRaceResults();
    WriteOptionsToFrontEnd(ds);
}

void LoadReplay(CF_NDDataSet& ds) {
    // Like "LoadEngine", a replay is never loaded over a loaded race or replay.
    if (!LoadEngineAllowed) {
        EngineDebugPrint("*** ERROR: LoadReplay rejected ! ***");
        return;
    }
    LoadEngineAllowed = 0;
    // The port and the options are taken from the menu before the loader starts.
    SelectPort(PortFromCell(ds, cells::kSelectedPort));
    ReadOptionsFromFrontEnd(ds);
    char path[32];
    // Example: SavedReplayCounter 3 gives "Replays\Replay3.rpy". snprintf cuts any longer path to
    // the 32-byte buffer.
    std::snprintf(path, sizeof path, "Replays\\Replay%i.rpy", SavedReplayCounter);
    ReplayMode = 1;
    StartReplayLoader(path);
    // The counter cycles 1..7: 7, or any larger value, goes back to 1.
    SavedReplayCounter = SavedReplayCounter >= 7 ? 1 : SavedReplayCounter + 1;
}

void UnLoadEngine(CF_NDDataSet& ds) {
    // State 0 is torn down as a race and state 1 as a replay. Any other state only logs and
    // applies the volumes.
    if (EngineState == 0) {
        EngineDebugPrint(" Shutting down Engine_Race...\n");
        EngineDebugPrint("CollResNumMax: %i\n", int(CollResNumMax));
        EndRace();
    } else if (EngineState == 1) {
        EngineDebugPrint(" Shutting down Engine_Replay...\n");
        UnloadReplay();
        ReplayMode = 0;
    }
    EngineDebugPrint("\n--- Unloadengine abgeschlossen ! ---\n\n");
    // The sound volumes are applied in every case, after any teardown.
    ApplySoundVolumes(ds);
}

void SoundVolume(CF_NDDataSet& ds) {
    ApplySoundVolumes(ds);
}

void CheckPlayListCommand(CF_NDDataSet& ds) {
    CheckPlayList(ds);
}

void CacheMusicReady(CF_NDDataSet& ds) {
    ds.GetCell(cells::kMusicCacheReady).SetLong(1);
}

void StartPlayList(CF_NDDataSet& ds) {
    // The music is stopped before the playlist is rebuilt, and it is restarted only afterwards.
    StopMusic();
    InitPlayList(ds);
    StartMusic();
}

void StopMusicCommand(CF_NDDataSet&) {
    StopMusic();
}

void PlayTrack(CF_NDDataSet& ds) {
    StopMusic();
    ForcedMusicTitle = ds.GetCell(cells::kForcedMusicTitle).GetLong();
    StartMusic();
}

void PlayVideoCommand(CF_NDDataSet& ds) {
    // The row in kVideoRow picks both the file and the loop flag in the video table. A missing
    // text plays an empty name, and the video loops only when the loop cell is exactly 1.
    const int32_t row = ds.GetCell(cells::kVideoRow).GetLong();
    const char* name = ds.GetCellAt(cells::kVideoTable, cells::kVideoFileColumn, row).GetText();
    const std::string file = name ? name : "";
    const bool played =
        PlayVideo(file.c_str(), CellLong(ds, cells::kVideoTable, cells::kVideoLoopColumn, row) == 1);
    // The failure cell is written on every call: 0 after a success, 1 after a failure.
    ds.GetCell(cells::kVideoFailed).SetLong(played ? 0 : 1);
}

void ReplayAfterRace(CF_NDDataSet& ds) {
    // Only a race (state 0) that has finished loading turns into a replay. In any other state the
    // command does nothing.
    if (EngineState != 0 || Loading || !LoadDone) return;
    CloseReplayRecording();
    ResetPylonsAndSounds();
    // The bound on both CarCount and kMaxCars keeps a large CarCount from indexing past Cars.
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i)
        RestoreCarBody(Cars[i]);
    ReplayMode = 0;
    ReleaseSkidSound();
    // Only this race's own recording is shown; an older "last" left by another race is not.
    if (!ReplayRaceRecorded || !OpenReplay("ReplayRec\\last.rpy", 1)) CloseReplayStreams();
    // The pause, quit and camera state is reset before EngineState switches to 1, the replay.
    QuitSent = 0;
    Paused = 0;
    CameraCycling = 0;
    PauseIdle = 0.0f;
    EngineState = 1;
    ReadOptionsFromFrontEnd(ds);
}

// One table entry: a command's name and the handler that receives the front end's data set.
struct EngineCommand {
    const char* name;
    void (*run)(CF_NDDataSet&);
};

constexpr EngineCommand kCommands[] = {
    {"VersionNo", VersionNo},
    {"EnableSplitFakePC", EnableSplitFakePC},
    {"DisableSplitFakePC", DisableSplitFakePC},
    {"PCName", PCName},
    {"Format", Nothing},
    {"SavePortInfos", SavePortInfos},
    {"DefaultPortInfos", DefaultPortInfos},
    {"ConfigPort", ConfigPort},
    {"GetPortInfos", GetPortInfos},
    {"Rumble", Rumble},
    {"ZufallsWetter", ZufallsWetter},
    {"LoadEngine", LoadEngine},
    {"RaceResults", RaceResults},
    {"LoadReplay", LoadReplay},
    {"UnLoadEngine", UnLoadEngine},
    {"SoundVolume", SoundVolume},
    {"CheckPlayList", CheckPlayListCommand},
    {"CacheMusic", Nothing},
    {"CacheMusicReady", CacheMusicReady},
    {"StartPlayList", StartPlayList},
    {"StopMusic", StopMusicCommand},
    {"PlayTrack", PlayTrack},
    {"PlayVideo", PlayVideoCommand},
    {"ReplayAfterRace", ReplayAfterRace},
    // The saved replays: keeping the race just driven, and the menu that lists, chooses and deletes them.
    {"SaveReplay", SaveReplay},
    {"ListReplays", ListReplays},
    {"SelectReplay", SelectReplay},
    {"DeleteReplay", DeleteReplay},
};
// The count is fixed, so adding or removing a command fails to compile until this number changes
// with it.
static_assert(std::size(kCommands) == 28);

} // namespace

void SetEngineCommandObserver(EngineCommandObserver observer, void* user) {
    g_commandObserverUser.store(user, std::memory_order_release);
    g_commandObserver.store(observer, std::memory_order_release);
}

int32_t ExecEngine(const char* command) {
    // The observer sees every call, including a null command (passed as ""), before the command is
    // checked.
    if (EngineCommandObserver observer = g_commandObserver.load(std::memory_order_acquire))
        observer(command ? command : "", g_commandObserverUser.load(std::memory_order_acquire));
    if (!command) return 0;
    CF_NDDataSet& ds = FrontEndDataSet();
    // The lock is held for the whole handler. ConfigPort gives it up only while it waits for a
    // binding.
    DataSetLock::Guard hold(ds.GetLock());
    for (const EngineCommand& c : kCommands)
        if (strcasecmp(command, c.name) == 0) {
            c.run(ds);
            break;
        }
    return 0;
}
