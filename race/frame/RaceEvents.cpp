#include "race/frame/RaceEvents.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/SharedCells.h"
#include "race/FrontEnd.h"
#include "race/GameOptions.h"
#include "race/audio/SoundOutput.h"
#include "race/state/CarRecord.h"
#include "race/input/Input.h"
#include "race/state/RaceState.h"

#include <algorithm>

namespace {

RaceEventObserver g_EventObserver = nullptr;
void* g_EventObserverUser = nullptr;

void StoreLong(const cells::Cell& cell, int32_t value) {
    CellValue v;
    v.SetLong(value);
    FrontEndDataSet().StoreCell(cell, v);
}

// The one way an event reaches the front end: the name into (3,2,1), the observer told, the engine event
// posted. Cells the event carries are written by the caller before.
void PostRaceEvent(const char* name) {
    CellValue v;
    v.SetText(name);
    FrontEndDataSet().StoreCell(cells::kEventName, v);
    EngineDebugPrint("\n--- Event an FrontEnd, \"%s\" ! ---\n\n", name);
    if (g_EventObserver) g_EventObserver(name, g_EventObserverUser);
    PostFrontEndEngineEvent();
}

// In a training race the menus show the player's completed laps.
void StoreTrainingLaps() {
    if (CurrentRaceMode() != RaceModeKind::Training) return;
    const int32_t player = std::clamp(PlayerCar, 0, kMaxCars - 1);
    StoreLong(cells::kLapCount, std::max(Cars[player].Lap - 1, 0));
}

// An event that opens a front-end menu over the race: the race pauses and the sound goes quiet.
void OpenMenuEvent() {
    Paused = 1;
    MuteSoundOptions();
    WriteOptionsToFrontEnd(FrontEndDataSet());
}

} // namespace

void SetRaceEventObserver(RaceEventObserver observer, void* user) {
    g_EventObserver = observer;
    g_EventObserverUser = user;
}

void SendEventLoadReady() {
    PostRaceEvent(EngineState == 1 ? "LoadReadyReplay" : "LoadReadyRace");
}

void SendEventLoadFailed() {
    StoreLong(cells::kEventFlag, 0);
    PostRaceEvent(EngineState == 1 ? "LoadFailedReplay" : "LoadFailedRace");
}

void SendEventQuitRace() {
    if (QuitSent) return;
    QuitSent = 1;
    StoreLong(cells::kEventFlag, 0);
    StoreTrainingLaps();
    Paused = 1;
    SetSoundOutputMute(true);
    WriteOptionsToFrontEnd(FrontEndDataSet());
    PostRaceEvent("QuitRace");
}

void SendEventQuitReplay(bool afterRace) {
    PostRaceEvent(afterRace ? "QuitReplayAfterRace" : "QuitReplay");
}

void SendEventReplayButtons() {
    StoreLong(cells::kEventFlag, 0);
    PostRaceEvent("ReplayButtons");
}

void SendEventEngineMenu(int32_t portWord) {
    StoreLong(cells::kEventFlag, 0);
    StoreLong(cells::kEventPort, portWord);
    StoreTrainingLaps();
    OpenMenuEvent();
    PostRaceEvent("EngineMenu");
}

void SendEventLostDefaultPort() {
    StoreLong(cells::kEventFlag, 0);
    StoreLong(cells::kLostDefaultPort, g_DefaultPort + 1);
    OpenMenuEvent();
    PostRaceEvent("LostDefaultPort");
}

void SendEventLostPort(int32_t portWord) {
    StoreLong(cells::kEventFlag, 0);
    StoreLong(cells::kEventPort, portWord);
    OpenMenuEvent();
    PostRaceEvent("LostPort");
}
