/*
 * Copies the menus' cells into the global RaceSetup, holding the data set's lock throughout:
 * weather, port and options, car and lap counts, track and record, then the race-mode text and any
 * mission, the per-car entries and finally the cars' ports. The order matters: the mission fields
 * are zeroed before the mode text is applied so only a mission can set them, the way-point track
 * override comes after the mode text so it wins over it, and the entries run before the ports
 * because they choose PlayerEntry.
 */
#include "race/frame/RaceSetupFill.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/SharedCells.h"
#include "race/GameOptions.h"
#include "race/input/Input.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Goal i of a mission is read from column kMissionGoalColumns[i] of the mission's row.
constexpr int32_t kMissionGoalColumns[kRaceSetupGoals] = {20, 23, 24, 25, 26, 27, 28};

// A cell's text copied into a fixed field, cut to fit; the empty value copies its marker text.
template <size_t N> void CopyCellText(char (&field)[N], const CellValue& cell) {
    const char* text = cell.GetText();
    // strncpy leaves the field unterminated when the text has N-1 characters or more, hence the
    // terminator written by hand; a null text copies as an empty string.
    std::strncpy(field, text ? text : "", N - 1);
    field[N - 1] = '\0';
}

void SetUpMission(NVQ::CF_NDDataSet& ds, RaceSetupRecord& setup) {
    EngineDebugPrint("*** MISSION-MODE ***\n");
    // The chosen mission's row in the mission table; every mission value below is read from that
    // row.
    const int32_t row = ds.GetCell(cells::kMissionRow).GetLong();
    setup.MissionMode = 1;
    const auto mission = [&](uint32_t column) {
        return ds.GetCellAt(cells::kMissionTable, column, row).GetLong();
    };
    const int32_t type = mission(cells::kMissionTypeColumn);
    // Only types 2 to 5 choose something special; any other type is a plain race.
    switch (type) {
    case 2:
        setup.RaceMode = int32_t(RaceModeKind::Training);
        EngineDebugPrint(" -> Training\n");
        break;
    case 3:
        setup.RaceMode = int32_t(RaceModeKind::WayPoint);
        setup.TrackRecordFlag = 1;
        EngineDebugPrint(" -> WayPoint\n");
        break;
    case 4:
        setup.RaceMode = int32_t(RaceModeKind::Race);
        setup.TimeHeadStart = 1;
        // The head-start cell is in tenths: 25 gives 2.5 seconds.
        setup.HeadStartSeconds = float(mission(cells::kMissionHeadStartColumn)) * 0.1f;
        setup.HeadStartValue = mission(cells::kMissionHeadStartPlacesColumn);
        EngineDebugPrint(" -> StandardRennen mit Zeitvorsprung\n");
        break;
    case 5:
        setup.RaceMode = int32_t(RaceModeKind::Race);
        setup.HeadStartMetres = mission(cells::kMissionHeadStartColumn);
        EngineDebugPrint(" -> StandardRennen mit Metervorsprung\n");
        break;
    default:
        setup.RaceMode = int32_t(RaceModeKind::Race);
        EngineDebugPrint(" -> StandardRennen\n");
        break;
    }
    EngineDebugPrint("MissionIndex: %i, RaceMode: %i\n", row, setup.RaceMode);
    for (int32_t i = 0; i < kRaceSetupGoals; ++i) {
        setup.GoalValue[i] = mission(uint32_t(kMissionGoalColumns[i]));
        // A goal counts as set only when its value is nonzero, so a goal of 0 cannot be asked for.
        setup.GoalSet[i] = setup.GoalValue[i] != 0;
    }
    // Scaled values are derived only for set goals and otherwise keep the zeros FillRaceSetup
    // wrote; for example goal 6 at 36 gives about 10.0.
    if (setup.GoalSet[3]) setup.Goal4Scaled = float(setup.GoalValue[3]) * 0.1f;
    if (setup.GoalSet[5]) setup.Goal6Scaled = float(setup.GoalValue[5]) * 0.2777778f;
    if (setup.GoalSet[4]) setup.Goal5Extra = 300;
    setup.MissionValue30 = mission(cells::kMissionRealismColumn);
    setup.MissionValue29 = mission(cells::kMissionOpponentsColumn);
}

void ApplyRaceModeText(NVQ::CF_NDDataSet& ds, RaceSetupRecord& setup, const char* mode) {
    struct ModeName {
        const char* name;
        RaceModeKind raceMode;
        uint8_t split, opponents;
    };
    // Every matching name applies; the opponents flag 2 keeps what is set.
    static constexpr ModeName kModes[] = {
        {"SplitRace", RaceModeKind::Race, 1, 2},    {"ChampShip", RaceModeKind::Race, 0, 2},
        {"SingleRace", RaceModeKind::Race, 0, 2},   {"SightSeeing", RaceModeKind::Sightseeing, 0, 0},
        {"Training", RaceModeKind::Training, 0, 2}, {"TestDrive", RaceModeKind::TestDrive, 0, 0},
        {"WayPoint", RaceModeKind::WayPoint, 0, 2},
    };
    for (const ModeName& m : kModes) {
        if (strcasecmp(mode, m.name) != 0) continue;
        setup.RaceMode = int32_t(m.raceMode);
        // Split screen is only ever switched on here; FillRaceSetup clears it beforehand.
        if (m.split) setup.SplitScreen = 1;
        if (m.opponents != 2) setup.WithOpponents = m.opponents;
    }
    // The comparison ignores case, and mission set-up runs on top of whatever the table applied.
    if (strcasecmp(mode, "Mission") == 0) SetUpMission(ds, setup);
}

void FillEntries(NVQ::CF_NDDataSet& ds, RaceSetupRecord& setup) {
    // The entry table's rows are 1-based, so row i fills Entries[i - 1] and row 0 is never read.
    for (int32_t i = 1; i <= setup.NumCars; ++i) {
        RaceCarEntry& entry = setup.Entries[i - 1];
        const auto cell = [&](uint32_t column) -> CellValue& {
            return ds.GetCellAt(cells::kEntryTable, column, i);
        };
        entry.StartPosition = cell(cells::kEntryStartColumn).GetLong();
        entry.Control = cell(cells::kEntryControlColumn).GetLong();
        // If several entries have Control 1, the last one wins; if none does, PlayerEntry keeps
        // the 0 set earlier.
        if (entry.Control == 1) setup.PlayerEntry = i - 1;
        // The colour cell is 1-based: 3 gives index 2, and 0 wraps through unsigned to -1.
        entry.ColorIndex = int32_t(uint32_t(cell(cells::kEntryColourColumn).GetLong()) - 1u);
        entry.CarTypeRow = cell(cells::kEntryCarTypeColumn).GetLong();
        entry.VariantFlag = cell(cells::kEntryVariantColumn).GetLong();
        entry.DriverIndex = cell(cells::kEntryDriverColumn).GetLong();
        entry.PlateStyle = cell(cells::kEntryPlateStyleColumn).GetLong();
        CopyCellText(entry.PlateText, cell(cells::kEntryPlateColumn));
        // The whole field is uppercased, bytes after the terminator included; zero bytes stay
        // zero.
        for (char& c : entry.PlateText)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    }
}

} // namespace

void FillRaceSetup(NVQ::CF_NDDataSet& ds) {
    // The guard keeps the lock until the function returns, so the menus cannot change cells
    // halfway through.
    DataSetLock::Guard hold(ds.GetLock());
    RaceSetupRecord& setup = RaceSetup;
    const auto mailbox = [&](const cells::Cell& cell) { return ds.GetCell(cell).GetLong(); };
    // 1. Weather; 2. the selected port and the options.
    setup.WeatherMode = int32_t(std::clamp<int64_t>(int64_t(mailbox(cells::kWeatherMode)) - 1, 0, 3));
    // The port cell is 1-based: 0 wraps to -1.
    SelectPort(int32_t(uint32_t(ds.GetCell(cells::kSelectedPort).GetLong()) - 1u));
    ReadOptionsFromFrontEnd(ds);
    // 3. Cars and laps: the entry, port and car tables hold eight cars.
    setup.NumCars = mailbox(cells::kNumCars);
    // A count below 1 falls back to 6, then the result is capped at kMaxCars.
    if (setup.NumCars < 1) setup.NumCars = 6;
    setup.NumCars = std::min(setup.NumCars, kMaxCars);
    setup.LapCount = mailbox(cells::kLapCount);
    // Only a lap count of exactly 0 becomes 1.
    if (setup.LapCount == 0) setup.LapCount = 1;
    // 4. Track.
    setup.SplitScreen = 0;
    // Both are reset here because the mode text and the entries may set them.
    setup.PlayerEntry = 0;
    setup.Variant = mailbox(cells::kVariant);
    CopyCellText(setup.TrackName, ds.GetCell(cells::kTrackName));
    // 5. Track record and race mode.
    setup.TrackRecordRow = ds.GetCell(cells::kTrackRecordRow).GetLong();
    setup.TrackRecordFlag =
        ds.GetCellAt(cells::kTrackTable, cells::kTrackRecordFlagColumn, setup.TrackRecordRow).GetLong() != 0;
    // The record time cell is in hundredths: 12345 gives 123.45.
    setup.RecordTime =
        float(ds.GetCellAt(cells::kTrackTable, cells::kRecordTimeColumn, setup.TrackRecordRow).GetLong()) *
        0.01f;
    setup.RecordHolder = -1;
    setup.RaceMode = int32_t(RaceModeKind::Race);
    const char* modeText = ds.GetCell(cells::kRaceModeText).GetText();
    // A missing text becomes empty, matches no mode name, and leaves the race mode at Race.
    const std::string mode = modeText ? modeText : "";
    setup.SceneryOption = -1;
    EngineDebugPrint("Strecke: \"%s\".%i\n", setup.TrackName, setup.Variant);
    EngineDebugPrint("RaceMode: \"%s\"\n", mode.c_str());
    // 6. Mission fields cleared, the goals too: a mission's damage limit or time limit must not show in
    // the races after it; 7. and 8. the race-mode text and the mission.
    setup.MissionMode = 0;
    setup.TimeHeadStart = 0;
    setup.HeadStartValue = 0;
    setup.HeadStartSeconds = 0.0f;
    setup.HeadStartMetres = 0;
    setup.Goal5Extra = 0;
    for (int32_t i = 0; i < kRaceSetupGoals; ++i) {
        setup.GoalSet[i] = 0;
        setup.GoalValue[i] = 0;
    }
    setup.Goal4Scaled = 0.0f;
    setup.Goal6Scaled = 0.0f;
    // -1 marks these mission values as not given.
    setup.MissionValue30 = -1;
    setup.MissionValue29 = -1;
    // Opponents default on; only SightSeeing and TestDrive switch them off.
    setup.WithOpponents = 1;
    ApplyRaceModeText(ds, setup, mode.c_str());
    // 9. A track number above 15 is that number less 16, driven as a way-point race.
    if (setup.Variant > 15) {
        // For example, track 18 becomes variant 2 driven as a way-point race, overriding the mode
        // text and any mission.
        setup.Variant -= 16;
        setup.RaceMode = int32_t(RaceModeKind::WayPoint);
    }
    // 10. One entry per car; 11. the cars' ports.
    FillEntries(ds, setup);
    for (int32_t i = 0; i < setup.NumCars; ++i) {
        // In split screen each car's port is its entry's control value; otherwise only the
        // player's car gets port 0 and every other car gets -1.
        if (setup.SplitScreen)
            setup.CarPort[i] = setup.Entries[i].Control;
        else
            setup.CarPort[i] = i == setup.PlayerEntry ? 0 : -1;
    }
}
