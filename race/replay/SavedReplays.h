#pragma once
// The saved replays "Replays\Replay1.rpy" .. "Replay7.rpy", each with the side files it has: a recording
// copied into a free place, what a place holds (its header and when it was saved), and deleting one.
// "LoadReplay" plays them. Main thread only.
#include "platform/Time.h"

#include <cstdint>
#include <string>

constexpr int32_t kSavedReplaySlots = 7;

// "Replays\Replay<slot>.rpy"; the side files replace its extension with "rps", "rpc" and "rpp".
std::string SavedReplayPath(int32_t slot);
// The first place 1..7 without its MAIN file, or 0 when all seven are taken.
int32_t FirstFreeReplaySlot();
// Copies the replay whose MAIN file is mainPath, with the side files it has, into the place. Refused (false)
// when the MAIN file cannot be read or would not be played; a failed copy leaves nothing in the place.
bool CopyReplayToSlot(const std::string& mainPath, int32_t slot);
// Deletes the place's four files; false when one of them stays.
bool DeleteSavedReplay(int32_t slot);

struct SavedReplayInfo {
    bool Playable = false;     // the MAIN header passes the checks the player makes
    std::string TrackName;     // the scenario's folder name
    int32_t Track = 0;         // the scenario's track number, from 0
    int32_t RaceMode = 0;      // 0 race, 2 training
    int32_t Cars = 0;          // 1..8
    std::string PlayerCarType; // the player's car type name as stored (12 bytes at most)
    SYSTEMTIME Saved{};        // local time the MAIN file was written
};
// What the place holds; false when it has no MAIN file.
bool ReadSavedReplayInfo(int32_t slot, SavedReplayInfo* info);

namespace NVQ {
class CF_NDDataSet;
}

// The saved replays' commands, beside the 24 of the engine: "SaveReplay" keeps the loaded race's recording
// in the first free place 1..7 and writes the place to (3,1,17) (0: every place taken, -1: nothing to keep
// or the copy failed); "ListReplays" lists the places into table 98; "SelectReplay" makes "LoadReplay" play
// place (3,1,17) next; "DeleteReplay" empties place (3,1,17).
void SaveReplay(NVQ::CF_NDDataSet& ds);
void ListReplays(NVQ::CF_NDDataSet& ds);
void SelectReplay(NVQ::CF_NDDataSet& ds);
void DeleteReplay(NVQ::CF_NDDataSet& ds);
