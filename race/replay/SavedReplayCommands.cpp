// The engine commands of the saved replays: "SaveReplay" keeps the race just driven in a free place,
// "ListReplays" lists the places for the menu, "SelectReplay" makes "LoadReplay" play a chosen place next
// and "DeleteReplay" empties one. The place is (3,1,17); the list is table 98, rows 1..7, one per saved
// replay in place order: column 1 the place (0 for an empty row), 2 the track, 3 the cars, 4 when it was
// saved.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayRecord.h"
#include "race/replay/ReplayRecordState.h"
#include "race/replay/SavedReplays.h"

#include <cstdio>
#include <strings.h>

namespace {

using NVQ::CF_NDDataSet;

// The recording that "SaveReplay" last kept, and where.
uint32_t g_SavedRecording = 0;
int32_t g_SavedSlot = 0;

CellValue& SlotCell(CF_NDDataSet& ds) {
    return ds.GetCell(cells::kSavedReplaySlot);
}

// The track list's name for the scenario and track (table 13: name, scenario folder, track number), else
// the folder's name and the track counted from 1.
std::string TrackText(CF_NDDataSet& ds, const SavedReplayInfo& info) {
    const int32_t rows = ds.FindTable(cells::kTrackTable).GetLastRowIndex();
    for (int32_t r = 1; r <= rows; ++r) {
        const auto track = [r](uint32_t column) {
            return CellAddress(cells::kTrackTable, column, uint32_t(r));
        };
        if (strcasecmp(ds.GetCellText(track(cells::kTrackFolderColumn)).c_str(), info.TrackName.c_str()) ==
                0 &&
            ds.GetCell(track(cells::kTrackIndexColumn)).GetLong() == info.Track)
            return ds.GetCellText(track(cells::kTrackNameColumn));
    }
    return info.TrackName + " " + std::to_string(info.Track + 1);
}

// The player's car, and how many others drove.
std::string CarsText(const SavedReplayInfo& info) {
    return info.Cars > 1 ? info.PlayerCarType + " +" + std::to_string(info.Cars - 1) : info.PlayerCarType;
}

std::string DateText(const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u", unsigned(t.wDay), unsigned(t.wMonth),
                  unsigned(t.wYear), unsigned(t.wHour), unsigned(t.wMinute));
    return text;
}

} // namespace

void SaveReplay(CF_NDDataSet& ds) {
    // Only the race still loaded has its recording in "last"; an older one is not this race's.
    if (EngineState != 0 || Loading || !LoadDone || !ReplayRaceRecorded) {
        SlotCell(ds).SetLong(-1);
        return;
    }
    // The same recording is kept once: a second press names the place it went to.
    SavedReplayInfo kept;
    if (g_SavedRecording == ReplayRecordingNumber && ReadSavedReplayInfo(g_SavedSlot, &kept)) {
        SlotCell(ds).SetLong(g_SavedSlot);
        return;
    }
    // A recording that could not be closed whole is gone: "last" is not this race's.
    CloseReplayRecording();
    if (!ReplayRaceRecorded) {
        SlotCell(ds).SetLong(-1);
        return;
    }
    const int32_t slot = FirstFreeReplaySlot();
    if (!slot) {
        SlotCell(ds).SetLong(0);
        return;
    }
    if (!CopyReplayToSlot(std::string(kReplayRecLastStem) + ".rpy", slot)) {
        SlotCell(ds).SetLong(-1);
        return;
    }
    g_SavedRecording = ReplayRecordingNumber;
    g_SavedSlot = slot;
    SlotCell(ds).SetLong(slot);
}

void ListReplays(CF_NDDataSet& ds) {
    int32_t row = 1;
    for (int32_t slot = 1; slot <= kSavedReplaySlots; ++slot) {
        SavedReplayInfo info;
        if (!ReadSavedReplayInfo(slot, &info)) continue;
        ds.GetCellAt(cells::kSavedReplayTable, cells::kSavedSlotColumn, row).SetLong(slot);
        // Names read from the file (or already expanded from the track list): shown as they are.
        ds.GetCellAt(cells::kSavedReplayTable, cells::kSavedTrackColumn, row)
            .SetLiteralText(info.Playable ? TrackText(ds, info) : "DAMAGED");
        ds.GetCellAt(cells::kSavedReplayTable, cells::kSavedCarsColumn, row)
            .SetLiteralText(info.Playable ? CarsText(info) : "");
        ds.GetCellAt(cells::kSavedReplayTable, cells::kSavedDateColumn, row).SetText(DateText(info.Saved));
        ++row;
    }
    for (; row <= kSavedReplaySlots; ++row) {
        ds.GetCellAt(cells::kSavedReplayTable, cells::kSavedSlotColumn, row).SetLong(0);
        for (uint32_t column = cells::kSavedTrackColumn; column <= cells::kSavedDateColumn; ++column)
            ds.GetCellAt(cells::kSavedReplayTable, column, row).SetText("");
    }
}

void SelectReplay(CF_NDDataSet& ds) {
    const int32_t slot = SlotCell(ds).GetLong();
    if (slot >= 1 && slot <= kSavedReplaySlots) SavedReplayCounter = slot;
}

void DeleteReplay(CF_NDDataSet& ds) {
    DeleteSavedReplay(SlotCell(ds).GetLong());
}
