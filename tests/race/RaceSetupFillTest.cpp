/*
 * Checks how FillRaceSetup turns the player's data-set cells into the race set-up: track, weather,
 * cars, laps, race mode, mission goals, each car's entry and its port. Each test writes one known
 * race with WriteBasicRace, changes a few cells, then fills a zeroed RaceSetup through FillSetup
 * and compares fields. Cells are addressed by three numbers; in table 7 the last one picks the
 * car, and in table 50 it picks the mission row that table 20's cell names. One test fills twice
 * without zeroing in between, to show that the fill itself clears what a mission left.
 */
#include "race/frame/RaceSetupFill.h"
#include "race/state/RaceState.h"
#include "tests/race/DataSetCells.h"

#include <gtest/gtest.h>

namespace {

// A race of three cars on track 2 of "Alpen", the second car the player's.
void WriteBasicRace() {
    // Resetting first keeps cells written by an earlier test out of this race.
    g_Player.GetDataSet().Reset();
    SetCell(3, 1, 9, 2);
    SetCell(3, 1, 5, 3);
    SetCell(3, 1, 4, 4);
    SetCell(3, 1, 3, 2);
    SetCellText(3, 2, 3, "Alpen");
    SetCellText(3, 2, 4, "SingleRace");
    SetCell(64, 1, 4, 85);
    SetCell(64, 2, 1, 60);
    // All eight car rows are written, though only three race, so a test can raise the count
    // without writing more rows. Each value differs per row, which shows which row a field came
    // from: row 3 gives start 6, car type 13, colour cell 3, flag 1, driver 23 and plate style 33.
    for (int32_t i = 1; i <= 8; ++i) {
        // Only row 2 has control 1, which makes entry 1 the player's.
        SetCell(7, 1, i, i == 2 ? 1 : 0);
        SetCell(7, 2, i, 9 - i);
        SetCell(7, 6, i, 10 + i);
        SetCell(7, 18, i, i);
        SetCell(7, 5, i, i & 1);
        SetCell(7, 20, i, 20 + i);
        SetCell(7, 22, i, 30 + i);
        SetCellText(7, 23, i, "dr-" + std::to_string(i));
    }
}

void FillSetup() {
    // Zeroing the record first makes untouched fields read 0, which the port checks and the
    // Entries[3] check rely on.
    RaceSetup = RaceSetupRecord{};
    FillRaceSetup(g_Player.GetDataSet());
}

} // namespace

TEST(RaceSetupFill, FillsTheTrackCarsAndEntriesFromTheCells) {
    WriteBasicRace();
    SetCell(20, 1, 18, 2);
    SetCell(13, 16, 2, 1);
    SetCell(13, 17, 2, 12345);
    FillSetup();
    EXPECT_STREQ(RaceSetup.TrackName, "Alpen");
    // Weather cell 2 becomes mode 1. Across the limit cases the cell is lowered by one and held to
    // 0..3: 0 and -7 give 0, while 4 and 9 give 3.
    EXPECT_EQ(RaceSetup.WeatherMode, 1);
    EXPECT_EQ(RaceSetup.SceneryOption, -1);
    EXPECT_EQ(RaceSetup.Variant, 2);
    EXPECT_EQ(RaceSetup.NumCars, 3);
    EXPECT_EQ(RaceSetup.LapCount, 4);
    EXPECT_EQ(RaceSetup.RaceMode, 0);
    EXPECT_EQ(RaceSetup.WithOpponents, 1);
    EXPECT_EQ(RaceSetup.PlayerEntry, 1);
    EXPECT_EQ(RaceSetup.OpponentPerformance, 85);
    EXPECT_EQ(RaceSetup.Realism, 60);
    EXPECT_EQ(RaceSetup.TrackRecordRow, 2);
    EXPECT_EQ(RaceSetup.TrackRecordFlag, 1);
    // The record cell counts hundredths, so 12345 gives 123.45 s.
    EXPECT_FLOAT_EQ(RaceSetup.RecordTime, 123.45f);
    EXPECT_EQ(RaceSetup.RecordHolder, -1);
    EXPECT_EQ(RaceSetup.MissionMode, 0);
    EXPECT_EQ(RaceSetup.MissionValue30, -1);
    const RaceCarEntry& e = RaceSetup.Entries[2];
    EXPECT_EQ(e.Control, 0);
    EXPECT_EQ(e.StartPosition, 6);
    EXPECT_EQ(e.CarTypeRow, 13);
    // Colour cell 3 becomes index 2, one lower.
    EXPECT_EQ(e.ColorIndex, 2);
    EXPECT_EQ(e.VariantFlag, 1);
    EXPECT_EQ(e.DriverIndex, 23);
    EXPECT_EQ(e.PlateStyle, 33);
    EXPECT_STREQ(e.PlateText, "DR-3");
    // Entries beyond the car count are not touched.
    EXPECT_EQ(RaceSetup.Entries[3].CarTypeRow, 0);
    // Within the three cars, the player's entry gets port 0 and the others -1. Entries 3 to 7 keep
    // the zero of the reset record.
    const int32_t ports[8] = {-1, 0, -1, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(RaceSetup.CarPort[i], ports[i]) << i;
}

TEST(RaceSetupFill, CarCountLapsWeatherAndVariantLimits) {
    struct Case {
        int32_t cars, laps, weather, variant;
        int32_t numCars, lapCount, weatherMode, track, raceMode;
    };
    // A car count below 1 gives 6, and one above 8 gives 8. Track numbers from 16 up are way-point
    // tracks: the variant is the number less 16 and the mode becomes 4, so 17 gives variant 1 and
    // 31 gives 15.
    const Case cases[] = {
        {0, 0, 0, 0, 6, 1, 0, 0, 0},   {9, 3, 9, 15, 8, 3, 3, 15, 0}, {-4, -2, 4, 16, 6, -2, 3, 0, 4},
        {8, 1, -7, 17, 8, 1, 0, 1, 4}, {1, 1, 1, 31, 1, 1, 0, 15, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cars);
        WriteBasicRace();
        SetCell(3, 1, 5, c.cars);
        SetCell(3, 1, 4, c.laps);
        SetCell(3, 1, 9, c.weather);
        SetCell(3, 1, 3, c.variant);
        FillSetup();
        EXPECT_EQ(RaceSetup.NumCars, c.numCars);
        EXPECT_EQ(RaceSetup.LapCount, c.lapCount);
        EXPECT_EQ(RaceSetup.WeatherMode, c.weatherMode);
        EXPECT_EQ(RaceSetup.Variant, c.track);
        EXPECT_EQ(RaceSetup.RaceMode, c.raceMode);
    }
}

TEST(RaceSetupFill, RaceModeTexts) {
    struct Case {
        const char* text;
        int32_t mode;
        uint8_t split, opponents;
    };
    // Texts match in any case. Sightseeing and test drive run without opponents, and an unknown or
    // empty text falls back to mode 0 with opponents.
    const Case cases[] = {
        {"SplitRace", 0, 1, 1},   {"champship", 0, 0, 1}, {"SINGLERACE", 0, 0, 1},
        {"sightseeing", 1, 0, 0}, {"Training", 2, 0, 1},  {"testDrive", 3, 0, 0},
        {"WayPoint", 4, 0, 1},    {"Rally", 0, 0, 1},     {"", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteBasicRace();
        SetCellText(3, 2, 4, c.text);
        FillSetup();
        EXPECT_EQ(RaceSetup.RaceMode, c.mode);
        EXPECT_EQ(RaceSetup.SplitScreen, c.split);
        EXPECT_EQ(RaceSetup.WithOpponents, c.opponents);
        EXPECT_EQ(RaceSetup.MissionMode, 0);
    }
    // A way-point track number wins over any text.
    WriteBasicRace();
    SetCellText(3, 2, 4, "SightSeeing");
    // Track 17 is a way-point track, so the mode becomes 4 and the variant 1 even though the text
    // asks for sightseeing.
    SetCell(3, 1, 3, 17);
    FillSetup();
    EXPECT_EQ(RaceSetup.Variant, 1);
    EXPECT_EQ(RaceSetup.RaceMode, 4);
}

TEST(RaceSetupFill, MissionTypesAndGoals) {
    struct Case {
        int32_t type;
        int32_t mode;
        uint8_t recordFlag, timeHeadStart;
        float seconds;
        int32_t value, metres;
    };
    // Type 2 gives mode 2, and type 3 gives mode 4 with the record flag. Type 4 reads cell 21's 45
    // as 4.5 s of time head start, with cell 22's 77 as its value. Type 5 reads the same 45 as
    // metres, and type 9 sets none of these.
    const Case cases[] = {
        {2, 2, 0, 0, 0.0f, 0, 0},  {3, 4, 1, 0, 0.0f, 0, 0}, {4, 0, 0, 1, 4.5f, 77, 0},
        {5, 0, 0, 0, 0.0f, 0, 45}, {9, 0, 0, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        WriteBasicRace();
        SetCellText(3, 2, 4, "mission");
        // This picks mission row 3, the row that every table 50 cell below writes.
        SetCell(20, 1, 16, 3);
        SetCell(50, 17, 3, c.type);
        SetCell(50, 21, 3, 45);
        SetCell(50, 22, 3, 77);
        SetCell(50, 20, 3, 2);
        SetCell(50, 23, 3, 0);
        SetCell(50, 24, 3, 0);
        SetCell(50, 25, 3, 1234);
        SetCell(50, 26, 3, 600);
        SetCell(50, 27, 3, 180);
        SetCell(50, 28, 3, 0);
        SetCell(50, 29, 3, 29);
        SetCell(50, 30, 3, 30);
        FillSetup();
        EXPECT_EQ(RaceSetup.MissionMode, 1);
        EXPECT_EQ(RaceSetup.RaceMode, c.mode);
        EXPECT_EQ(RaceSetup.TrackRecordFlag, c.recordFlag);
        EXPECT_EQ(RaceSetup.TimeHeadStart, c.timeHeadStart);
        EXPECT_FLOAT_EQ(RaceSetup.HeadStartSeconds, c.seconds);
        EXPECT_EQ(RaceSetup.HeadStartValue, c.value);
        EXPECT_EQ(RaceSetup.HeadStartMetres, c.metres);
        // Goals come from cells 20 and 23 to 28, in that order; a goal counts as set only when its
        // value is not zero.
        const int32_t values[7] = {2, 0, 0, 1234, 600, 180, 0};
        for (int32_t g = 0; g < 7; ++g) {
            EXPECT_EQ(RaceSetup.GoalValue[g], values[g]) << g;
            EXPECT_EQ(RaceSetup.GoalSet[g], values[g] != 0) << g;
        }
        // Goal value 1234 is scaled by a tenth to 123.4. Value 600 halves into Goal5Extra 300, and
        // 180 is multiplied by 0.2777778 for Goal6Scaled.
        EXPECT_FLOAT_EQ(RaceSetup.Goal4Scaled, 123.4f);
        EXPECT_FLOAT_EQ(RaceSetup.Goal6Scaled, 180 * 0.2777778f);
        EXPECT_EQ(RaceSetup.Goal5Extra, 300);
        EXPECT_EQ(RaceSetup.MissionValue30, 30);
        EXPECT_EQ(RaceSetup.MissionValue29, 29);
    }
    // Unset goals leave their scaled values 0.
    WriteBasicRace();
    SetCellText(3, 2, 4, "Mission");
    SetCell(20, 1, 16, 1);
    FillSetup();
    EXPECT_EQ(RaceSetup.Goal5Extra, 0);
    EXPECT_EQ(RaceSetup.Goal4Scaled, 0.0f);
    EXPECT_EQ(RaceSetup.Goal6Scaled, 0.0f);
    // A mission row with no cells written leaves MissionValue30 at 0, while a plain race reads -1.
    EXPECT_EQ(RaceSetup.MissionValue30, 0);
}

TEST(RaceSetupFill, ARaceAfterAMissionKeepsNothingOfIt) {
    // A single race filled alone, for comparison.
    WriteBasicRace();
    FillSetup();
    const RaceSetupRecord single = RaceSetup;
    // A mission with every goal, a time head start and fixed realism and rivals, then the single race
    // filled into the same set-up.
    WriteBasicRace();
    SetCellText(3, 2, 4, "Mission");
    SetCell(20, 1, 16, 3);
    SetCell(50, 17, 3, 4);
    SetCell(50, 21, 3, 45);
    SetCell(50, 22, 3, 77);
    for (const int32_t column : {20, 23, 24, 25, 26, 27, 28})
        SetCell(50, column, 3, 30);
    SetCell(50, 29, 3, 29);
    SetCell(50, 30, 3, 30);
    FillSetup();
    ASSERT_EQ(RaceSetup.MissionMode, 1);
    ASSERT_EQ(RaceSetup.GoalSet[6], 1);
    SetCellText(3, 2, 4, "SingleRace");
    // FillSetup's reset is skipped here, so the mission's values are still in RaceSetup. The
    // checks below pass only if the fill clears them itself.
    FillRaceSetup(g_Player.GetDataSet());
    const RaceSetupRecord& s = RaceSetup;
    EXPECT_EQ(s.MissionMode, single.MissionMode);
    EXPECT_EQ(s.RaceMode, single.RaceMode);
    EXPECT_EQ(s.TimeHeadStart, single.TimeHeadStart);
    EXPECT_EQ(s.HeadStartValue, single.HeadStartValue);
    EXPECT_EQ(s.HeadStartSeconds, single.HeadStartSeconds);
    EXPECT_EQ(s.HeadStartMetres, single.HeadStartMetres);
    EXPECT_EQ(s.Goal5Extra, single.Goal5Extra);
    for (int32_t g = 0; g < kRaceSetupGoals; ++g) {
        EXPECT_EQ(s.GoalSet[g], 0) << g;
        EXPECT_EQ(s.GoalValue[g], 0) << g;
    }
    EXPECT_EQ(s.Goal4Scaled, 0.0f);
    EXPECT_EQ(s.Goal6Scaled, 0.0f);
    // Both values return to the -1 that a single race filled alone has.
    EXPECT_EQ(s.MissionValue29, -1);
    EXPECT_EQ(s.MissionValue30, -1);
}

TEST(RaceSetupFill, PlayerEntryPortsAndTexts) {
    // No car with control 1: car 0 is the player's; several: the last one.
    WriteBasicRace();
    SetCell(7, 1, 2, 0);
    FillSetup();
    EXPECT_EQ(RaceSetup.PlayerEntry, 0);
    EXPECT_EQ(RaceSetup.CarPort[0], 0);
    EXPECT_EQ(RaceSetup.CarPort[1], -1);
    WriteBasicRace();
    SetCell(7, 1, 1, 1);
    SetCell(7, 1, 3, 1);
    FillSetup();
    // Entries 0, 1 and 2 all have control 1, and the last of them becomes the player's.
    EXPECT_EQ(RaceSetup.PlayerEntry, 2);
    // Split screen: each car's port word is its control value.
    WriteBasicRace();
    SetCellText(3, 2, 4, "SplitRace");
    SetCell(3, 1, 5, 4);
    const int32_t controls[4] = {1, 3, -1, 2};
    // In a split race a control of -1 is kept as the port as well.
    for (int32_t i = 0; i < 4; ++i)
        SetCell(7, 1, i + 1, controls[i]);
    FillSetup();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(RaceSetup.CarPort[i], controls[i]) << i;
    // Fixed fields take what fits.
    WriteBasicRace();
    SetCellText(7, 23, 1, std::string(40, 'x'));
    SetCellText(3, 2, 3, std::string(100, 'T'));
    FillSetup();
    // The 40-character plate keeps its first 31 characters, upper-cased, and the 100-character
    // track keeps 63, so both stay terminated strings.
    EXPECT_EQ(std::string(RaceSetup.Entries[0].PlateText), std::string(31, 'X'));
    EXPECT_EQ(std::string(RaceSetup.TrackName), std::string(63, 'T'));
}
