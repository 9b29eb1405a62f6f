#pragma once
// The cells of the front end's data set that the engine and the menu scripts share: each table's number,
// each single cell as (table, column, row), and the columns of the tables read one row per car, track,
// mission, song, saved replay or video. The demo tables (demo/data/*.tbl) lay them out the same way.
#include <cstdint>
#include <type_traits>

namespace cells {

// One cell of the data set; it converts to the data set's address type (CellAddress), so that it can be
// handed to the data set's accessors as it stands.
struct Cell {
    uint32_t table;
    uint32_t column;
    uint32_t row;

    template <class Address>
    requires std::is_constructible_v<Address, uint32_t, uint32_t, uint32_t>
    constexpr operator Address() const { return Address(table, column, row); }
};

// Table 1, the player.
inline constexpr uint32_t kPlayerTable = 1;
inline constexpr Cell kViewerCarType{kPlayerTable, 1, 11}; // the menu viewer's car type row (23)
inline constexpr Cell kViewerVariant{kPlayerTable, 1, 12}; // its model-variant flag
inline constexpr Cell kViewerColour{kPlayerTable, 1, 13};  // its paint colour, 1-based
inline constexpr Cell kPlayerName{kPlayerTable, 3, 6};
inline constexpr Cell kPlateName{kPlayerTable, 3, 7};      // the number-plate name
inline constexpr Cell kPortDeviceMode{kPlayerTable, 5, 1}; // the selected port's device mode

// Table 3, the engine's mailbox: what the scripts hand to engine commands and what the engine answers.
inline constexpr uint32_t kMailboxTable = 3;
inline constexpr Cell kMusicCacheReady{kMailboxTable, 1, 1};
// 0 from an event; the scripts answer 1 to go on, 2 to restart the race.
inline constexpr Cell kEventFlag{kMailboxTable, 1, 2};
inline constexpr Cell kVariant{kMailboxTable, 1, 3};  // the track number, +16 a way-point race
inline constexpr Cell kLapCount{kMailboxTable, 1, 4}; // laps; a training race's completed laps on its events
inline constexpr Cell kNumCars{kMailboxTable, 1, 5};
inline constexpr Cell kLostDefaultPort{kMailboxTable, 1, 6};   // the port lost, 1-based
inline constexpr Cell kBestLapControl{kMailboxTable, 1, 7};    // entry control word of the best lap's car
inline constexpr Cell kEventPort{kMailboxTable, 1, 8};         // port word of the engine menu or lost port
inline constexpr Cell kWeatherMode{kMailboxTable, 1, 9};       // 1-based
inline constexpr Cell kForcedMusicTitle{kMailboxTable, 1, 10}; // row of the music database (85)
inline constexpr Cell kVideoRow{kMailboxTable, 1, 11};         // row of the video table (99)
inline constexpr Cell kVideoFailed{kMailboxTable, 1, 12};
inline constexpr Cell kBindRow{kMailboxTable, 1, 14}; // the control row of table 101 to bind
inline constexpr Cell kBindFailed{kMailboxTable, 1, 15};
inline constexpr Cell kNewRecord{kMailboxTable, 1, 16};
inline constexpr Cell kSavedReplaySlot{kMailboxTable, 1, 17}; // the saved replay's place
inline constexpr Cell kEventName{kMailboxTable, 2, 1};
inline constexpr Cell kTrackName{kMailboxTable, 2, 3}; // the scenario folder
inline constexpr Cell kRaceModeText{kMailboxTable, 2, 4};
// The file the bindings could not be written to and why, when kBindFailed says so after "SavePortInfos".
inline constexpr Cell kBindFailedReason{kMailboxTable, 2, 5};
// Column 3: the mission's verdicts, row 1 all goals met, rows 2..8 goals 1..7 (1 met).
inline constexpr uint32_t kVerdictColumn = 3;
inline constexpr Cell kMissionPassed{kMailboxTable, kVerdictColumn, 1};
inline constexpr Cell kVersion{kMailboxTable, 5, 1};

// Table 7, the race entries: one row per car, row i for car i - 1.
inline constexpr uint32_t kEntryTable = 7;
inline constexpr uint32_t kEntryControlColumn = 1; // 1 the player's car; in split screen the port word
inline constexpr uint32_t kEntryStartColumn = 2;   // start position
inline constexpr uint32_t kEntryPlaceColumn = 3;
inline constexpr uint32_t kEntryVariantColumn = 5;
inline constexpr uint32_t kEntryCarTypeColumn = 6; // row of the car types (23)
inline constexpr uint32_t kEntryKilometresColumn = 8;
inline constexpr uint32_t kEntryLeadColumn = 9; // score points: lead, skill, mishaps, overtaking
inline constexpr uint32_t kEntrySkillColumn = 10;
inline constexpr uint32_t kEntryMishapColumn = 11;
inline constexpr uint32_t kEntryOvertakingColumn = 12;
inline constexpr uint32_t kEntryTotalTimeColumn = 13; // text
inline constexpr uint32_t kEntryGapColumn = 14;       // text
inline constexpr uint32_t kEntryBestLapTextColumn = 15;
inline constexpr uint32_t kEntryAntiFairnessColumn = 16;
inline constexpr uint32_t kEntryCheatingColumn = 17;
inline constexpr uint32_t kEntryColourColumn = 18; // 1-based
inline constexpr uint32_t kEntryDriverColumn = 20;
inline constexpr uint32_t kEntryPlateStyleColumn = 22;
inline constexpr uint32_t kEntryPlateColumn = 23;
inline constexpr uint32_t kEntryBestLapColumn = 24;   // hundredths of a second
inline constexpr uint32_t kEntryProjectedColumn = 26; // 1: the total time is an estimate

// Table 11, the menu viewer's plate.
inline constexpr uint32_t kViewerPlateTable = 11;
inline constexpr Cell kViewerPlateStyle{kViewerPlateTable, 1, 4};
inline constexpr Cell kViewerPlateText{kViewerPlateTable, 2, 4};

// Table 13, the tracks and their records: one row per track.
inline constexpr uint32_t kTrackTable = 13;
inline constexpr uint32_t kTrackNameColumn = 1;
inline constexpr uint32_t kTrackFolderColumn = 2; // the scenario folder
inline constexpr uint32_t kTrackIndexColumn = 3;
inline constexpr uint32_t kTrackRecordFlagColumn = 16;
inline constexpr uint32_t kRecordTimeColumn = 17; // hundredths of a second

// Table 20, the race choices.
inline constexpr uint32_t kChoiceTable = 20;
inline constexpr Cell kMissionRow{kChoiceTable, 1, 16};     // row of the missions (50)
inline constexpr Cell kTrackRecordRow{kChoiceTable, 1, 18}; // row of the tracks (13)
inline constexpr Cell kRandomWeather{kChoiceTable, 3, 25};  // the random weather pick, 1-based

// The car tables: car types, models, engines, gearboxes, tyres; one row each.
inline constexpr uint32_t kCarTypeTable = 23;
inline constexpr uint32_t kCarTypeModelColumn = 2; // row of the models (30)
inline constexpr uint32_t kModelTable = 30;
inline constexpr uint32_t kModelNameColumn = 2;
inline constexpr uint32_t kVariantModelNameColumn = 3;
inline constexpr uint32_t kEngineTable = 39;
inline constexpr uint32_t kGearboxTable = 40;
inline constexpr uint32_t kTyreTable = 41;

// Table 50, the missions: one row each.
inline constexpr uint32_t kMissionTable = 50;
inline constexpr uint32_t kMissionTypeColumn = 17; // 2 training, 3 way points, 4/5 head start in time/metres
inline constexpr uint32_t kMissionHeadStartColumn = 21; // tenths of a second or metres
inline constexpr uint32_t kMissionHeadStartPlacesColumn = 22;
inline constexpr uint32_t kMissionOpponentsColumn = 29; // the opponents' performance, -1 the options'
inline constexpr uint32_t kMissionRealismColumn = 30;   // -1 the options'

// Table 64, the game options (2 is on for the switches).
inline constexpr uint32_t kOptionTable = 64;
inline constexpr Cell kSelectedPort{kOptionTable, 1, 1}; // 1..4
inline constexpr Cell kMphOption{kOptionTable, 1, 2};
inline constexpr Cell kPerfAdaptOption{kOptionTable, 1, 3}; // on for any value but 2
inline constexpr Cell kOpponentPerformance{kOptionTable, 1, 4};
inline constexpr Cell kMirrorOption{kOptionTable, 1, 5};
inline constexpr Cell kDrivingAidOption{kOptionTable, 1, 6}; // level + 1
inline constexpr Cell kAbsOption{kOptionTable, 1, 7};
inline constexpr Cell kTcOption{kOptionTable, 1, 8};
inline constexpr Cell kTurnSignsOption{kOptionTable, 1, 9};
inline constexpr Cell kCameraOption{kOptionTable, 1, 10};   // the selected port's camera mode + 1
inline constexpr Cell kAutoGearOption{kOptionTable, 1, 11}; // on for any value but 2
inline constexpr Cell kRadarOption{kOptionTable, 1, 12};
inline constexpr Cell kEffectsVolume{kOptionTable, 1, 13}; // percent
inline constexpr Cell kMusicVolume{kOptionTable, 1, 14};
inline constexpr Cell kThirdVolume{kOptionTable, 1, 15};
inline constexpr Cell kSideBySideOption{kOptionTable, 1, 16}; // split-screen views side by side
inline constexpr Cell kIdealLineOption{kOptionTable, 1, 17};
inline constexpr Cell kDamageOption{kOptionTable, 1, 20};
inline constexpr Cell kDetailOption{kOptionTable, 1, 21}; // 3 - detail level
inline constexpr Cell kRealism{kOptionTable, 2, 1};
// Per port: row p for port p - 1.
inline constexpr uint32_t kRumbleOptionColumn = 3;
inline constexpr uint32_t kPortValueColumn = 4;  // an integer of the port's input device, as stored
inline constexpr uint32_t kPortCameraColumn = 6; // camera mode + 1

// Table 72, the split screen's two ports, 1-based.
inline constexpr uint32_t kSplitPortTable = 72;
inline constexpr Cell kSplitPort1{kSplitPortTable, 12, 1};
inline constexpr Cell kSplitPort2{kSplitPortTable, 12, 2};

// Table 84, the music play list, and 85, the music database: one row per song.
inline constexpr uint32_t kPlayListTable = 84;
inline constexpr uint32_t kPlayListIdColumn = 1;
inline constexpr uint32_t kPlayListFixedColumn = 2; // kept whatever the database holds
inline constexpr uint32_t kPlayListAlbumColumn = 3;
inline constexpr uint32_t kPlayListTitleColumn = 4;
inline constexpr uint32_t kPlayListRemoveColumn = 5; // 0 keep, 1 remove
inline constexpr uint32_t kMusicDatabaseTable = 85;
inline constexpr uint32_t kMusicAlbumColumn = 1;
inline constexpr uint32_t kMusicIdColumn = 4;
inline constexpr uint32_t kMusicTitleFlagColumn = 5; // 0 a playable title
inline constexpr uint32_t kMusicPathColumn = 6;      // the file, in both tables

// Table 98, the saved replays the replays menu lists: one row each.
inline constexpr uint32_t kSavedReplayTable = 98;
inline constexpr uint32_t kSavedSlotColumn = 1; // the place, 0 an empty row
inline constexpr uint32_t kSavedTrackColumn = 2;
inline constexpr uint32_t kSavedCarsColumn = 3;
inline constexpr uint32_t kSavedDateColumn = 4;

// Table 99, the videos: one row each.
inline constexpr uint32_t kVideoTable = 99;
inline constexpr uint32_t kVideoFileColumn = 1;
inline constexpr uint32_t kVideoLoopColumn = 2; // 1 loops

// Table 101, the controller port infos of the selected port: row 1 the device, rows 2..14 the actions,
// rows 15..17 the settings.
inline constexpr uint32_t kPortInfoTable = 101;
inline constexpr uint32_t kPortInfoTextColumn = 1;
inline constexpr uint32_t kPortInfoValueColumn = 2;

} // namespace cells
