#pragma once
// The engine's events to the front end. Each writes its cells of table 3 ((3,1,2) = 0 where the event
// opens a menu, the event name into (3,2,1), sometimes a value), tells the observer (tools and tests) and
// posts the engine input event through the player. All run on the main thread.
#include <cstdint>

// "LoadReadyRace" or "LoadReadyReplay" by the engine state: a load was handed over.
void SendEventLoadReady();
// "LoadFailedRace" or "LoadFailedReplay" by the engine state: a failed load was torn down.
void SendEventLoadFailed();
// "QuitRace": the race is over. Once per race.
void SendEventQuitRace();
// "QuitReplay" (a saved replay) or "QuitReplayAfterRace" (the race's own replay) at the replay's end.
void SendEventQuitReplay(bool afterRace);
// "ReplayButtons": the replay's buttons were asked for ((3,1,2) = 0).
void SendEventReplayButtons();
// "EngineMenu": a human port pressed its menu button.
void SendEventEngineMenu(int32_t portWord);
// "LostDefaultPort": the human port of a race that is not split lost its device.
void SendEventLostDefaultPort();
// "LostPort": a port of a split-screen race lost its device.
void SendEventLostPort(int32_t portWord);

// Sees every event name as it is posted.
using RaceEventObserver = void (*)(const char* name, void* user);
void SetRaceEventObserver(RaceEventObserver observer, void* user);
