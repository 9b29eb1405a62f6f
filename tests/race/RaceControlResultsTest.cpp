// Lap-time texts, the finish-time projection and "RaceResults": table 7, the mailbox and the verdicts.
#include "tests/race/RaceControlTestTrack.h"

#include "race/state/Options.h"
#include "race/rules/RaceResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string LapText(float seconds, uint8_t display = 0) {
    char text[16];
    FormatLapTime(seconds, text, display);
    return text;
}

// The result cells of table 7 and the mailbox, as the front end's data set holds them.
void ResultCells() {
    for (int32_t row = 1; row <= kMaxCars; ++row)
        for (uint32_t column = 1; column <= 26; ++column)
            MakeCell(7, column, row);
    MakeCell(3, 1, 7);
    MakeCell(3, 1, 16);
    for (int32_t row = 1; row <= 8; ++row)
        MakeCell(3, 3, row);
}

// n finished cars on a circuit with race times, laps and best laps; places in car order.
void FinishedRace(int32_t n, int32_t mode = 0) {
    StraightLine(100, 100.0f, true);
    ResetRace(n, mode);
    ResultCells();
    for (int32_t i = 0; i < n; ++i) {
        CarRecord& car = Cars[i];
        car.Flags |= kCarFinished;
        car.RacePosition = i + 1;
        RaceSetup.Entries[i].Place = i + 1;
        RaceSetup.Entries[i].Control = 10 + i;
        car.RaceTime = 100.0f + 1.5f * float(i);
        car.Lap = 4;
        car.BestLapTime = 30.0f + float(i);
        car.Odometer = 3000.0f;
        car.RacingTime = 100.0f;
    }
}

} // namespace

TEST(RaceControlResultsTest, LapTimeTexts) {
    const struct {
        float seconds;
        uint8_t display;
        const char* text;
    } cases[] = {{0.0f, 0, "0:00.00"},
                 {59.999f, 0, "0:59.99"},
                 {83.456f, 1, "1:23>45"},
                 {83.456f, 0, "1:23.45"},
                 {3600.0f, 0, "60:00.00"},
                 {-5.0f, 0, "0:00.00"},
                 {std::numeric_limits<float>::quiet_NaN(), 0, "0:00.00"},
                 {std::numeric_limits<float>::infinity(), 0, "0:00.00"},
                 {1e30f, 1, "357913:56>47"},
                 {21474836.0f, 0, "357913:56.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(LapText(c.seconds, c.display), c.text) << c.seconds;
}

TEST(RaceControlResultsTest, ProjectionOfCarsStillRacing) {
    // Circuit of 10 000 units; car 0 finished 4 laps in 100 s. Car 1 on the leader's lap at 5000 after
    // 80 s, car 2 a lap down at the same point, car 3 under a second of racing.
    FinishedRace(4);
    for (int32_t i = 1; i < 4; ++i) {
        CarRecord& car = Cars[i];
        car.Flags &= ~kCarFinished;
        SetTrack(car, 5000.0f);
        car.StartOffset = 120.0f;
        car.Lap = car.LineCrossings = i == 2 ? 2 : 3;
        car.Progress = float(car.LineCrossings) * 10000.0f + 5000.0f;
        car.RaceTime = i == 3 ? 0.5f : 80.0f;
        car.RacePosition = 0;
    }
    Cars[3].Lap = 3;
    ProjectFinishTimes();
    // maxLap 4: car 1 has 5000 + 0 laps left, car 2 one lap more.
    const float speed1 = (35000.0f + 120.0f - 10000.0f) / 80.0f;
    const float speed2 = (25000.0f + 120.0f - 10000.0f) / 80.0f;
    EXPECT_NEAR(Cars[1].RaceTime, 80.0f + 5000.0f / speed1, 1e-2f);
    EXPECT_NEAR(Cars[2].RaceTime, 80.0f + 15000.0f / speed2, 1e-2f);
    EXPECT_NEAR(Cars[3].RaceTime, 1.0f + 5000.0f, 1e-1f); // 1 unit in 1 s
    EXPECT_EQ(Cars[1].Lap, 4);
    EXPECT_EQ(Cars[2].Lap, 3);
    EXPECT_EQ(Cars[0].RacePosition, 1);
    EXPECT_EQ(Cars[1].RacePosition, 2);
    EXPECT_EQ(Cars[2].RacePosition, 3);
    EXPECT_EQ(Cars[3].RacePosition, 4);
    EXPECT_EQ(RaceSetup.Entries[3].Place, 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Cars[i].Flags & kCarFinished);
        EXPECT_EQ(Cars[i].RaceTimeProjected, i == 0 ? 0 : 1) << i; // only estimated times are marked
    }

    // All finished: nothing changes.
    FinishedRace(3);
    Cars[1].RacePosition = 3;
    Cars[2].RacePosition = 2;
    ProjectFinishTimes();
    EXPECT_EQ(Cars[1].RacePosition, 3);
    EXPECT_EQ(Cars[1].RaceTime, 101.5f);

    // Equal estimates keep car order, behind the finished car in place 1.
    FinishedRace(3);
    for (int32_t i = 1; i < 3; ++i) {
        Cars[i].Flags &= ~kCarFinished;
        SetTrack(Cars[i], 2000.0f);
        Cars[i].Lap = Cars[i].LineCrossings = 1;
        Cars[i].Progress = 12000.0f;
        Cars[i].RaceTime = 50.0f;
    }
    Cars[1].RacePosition = 3;
    Cars[2].RacePosition = 2;
    ProjectFinishTimes();
    EXPECT_EQ(Cars[1].RaceTime, Cars[2].RaceTime);
    EXPECT_EQ(Cars[1].RacePosition, 2);
    EXPECT_EQ(Cars[2].RacePosition, 3);

    // On a stage, a car already past the finish segment has a negative rest: its total is the time it
    // raced, never less, and it stays behind the car that finished.
    FinishedRace(2);
    StraightLine(100, 100.0f, false);
    FinishSegment = 90;
    Cars[1].Flags &= ~kCarFinished;
    SetTrack(Cars[1], 9500.0f);
    Cars[1].Progress = 9500.0f;
    Cars[1].RaceTime = 60.0f;
    Cars[1].RacePosition = 0;
    ProjectFinishTimes();
    EXPECT_EQ(Cars[1].RaceTime, 60.0f);
    EXPECT_EQ(Cars[1].RacePosition, 2);
}

TEST(RaceControlResultsTest, ScoresGapsAndBestLaps) {
    FinishedRace(4);
    PerfAdaptOption = 0;
    RaceCarEntry* e = RaceSetup.Entries;
    Cars[0].RacingTime = 1.0f; // too short for lead points
    Cars[0].FieldShare = 1.0f;
    Cars[1].FieldShare = 50.0f; // lead points 10
    Cars[1].PositionBalance = -30.0f;
    e[1].DriftPoints = 16;       // skill floor(12 - 2 + 0.5) = 10
    e[1].MishapPoints = 10;      // no extra skill points
    Cars[2].FieldShare = 100.0f; // lead points 20, extra 20 with a clean race
    Cars[3].Lap = 3;
    Cars[2].BestLapTime = Cars[3].BestLapTime = 29.0f; // equal best: car 2 ranks first
    Cars[3].RaceTime = 0.0f;
    Cars[3].Lap = 2;
    ComputeRaceResults();
    EXPECT_EQ(e[0].LeadPoints, 0);
    EXPECT_EQ(e[0].SkillPoints, 0);
    EXPECT_EQ(e[1].LeadPoints, 10);
    EXPECT_EQ(e[1].OpponentLevelPoints, -30);
    EXPECT_EQ(e[1].SkillPoints, 10);
    EXPECT_EQ(e[2].LeadPoints, 20);
    EXPECT_EQ(e[2].SkillPoints, 20);
    EXPECT_EQ(CellLong(7, 9, 3), 20);
    EXPECT_EQ(CellLong(7, 10, 2), 10);
    EXPECT_EQ(CellLong(7, 3, 4), 4);
    EXPECT_FLOAT_EQ(g_Player.GetDataSet().GetCellAt(7, 8, 1).GetFloat(), 3.0f);
    EXPECT_EQ(CellText(7, 14, 1), "1:40.00");
    EXPECT_EQ(CellText(7, 14, 2), "0:01.50+");
    EXPECT_EQ(CellText(7, 14, 3), "0:03.00+");
    EXPECT_EQ(CellText(7, 14, 4), "2 Laps+");
    EXPECT_EQ(CellText(7, 13, 2), "1:41.50");
    EXPECT_EQ(CellText(7, 15, 3), "0:29.00");
    EXPECT_EQ(CellLong(7, 24, 3), 2900);
    EXPECT_EQ(CellLong(3, 1, 7), 12);
    EXPECT_EQ(CellLong(3, 1, 16), 0);

    FinishedRace(2);
    Cars[1].Lap = 3;
    Cars[1].BestLapTime = 0.0f;
    Cars[0].BestLapTime = 0.0f;
    ComputeRaceResults();
    EXPECT_EQ(CellText(7, 14, 2), "1 Lap+");
    EXPECT_EQ(CellText(7, 15, 2), "-:--.--");
    EXPECT_EQ(CellLong(3, 1, 7), 10); // no best lap: the leader's
    EXPECT_EQ(CellLong(7, 26, 1), 0);
    EXPECT_EQ(CellLong(7, 26, 2), 0);

    // A car still racing gets an estimated total time, marked in column 26 for the menus.
    FinishedRace(2);
    Cars[1].Flags &= ~kCarFinished;
    SetTrack(Cars[1], 5000.0f);
    Cars[1].Lap = Cars[1].LineCrossings = 3;
    Cars[1].Progress = 35000.0f;
    Cars[1].RaceTime = 80.0f;
    ComputeRaceResults();
    EXPECT_EQ(CellLong(7, 26, 1), 0);
    EXPECT_EQ(CellLong(7, 26, 2), 1);
    // A second "RaceResults" keeps the mark; a new grid clears it.
    ComputeRaceResults();
    EXPECT_EQ(CellLong(7, 26, 2), 1);
    PlaceCarsOnGrid();
    EXPECT_EQ(Cars[1].RaceTimeProjected, 0);
}

TEST(RaceControlResultsTest, MissionVerdicts) {
    // Goals: place 1; 2 s ahead; a lap ahead; 110 s; slowest lap 31 s; top speed; damage 20.
    const int32_t goals[7] = {1, 20, 1, 1100, 310, 1, 20};
    for (int32_t missed = -1; missed < 7; ++missed) {
        SCOPED_TRACE(missed);
        FinishedRace(2);
        RaceSetup.MissionMode = 1;
        for (int32_t k = 0; k < 7; ++k) {
            RaceSetup.GoalValue[k] = goals[k];
            RaceSetup.GoalSet[k] = 1;
        }
        CarRecord& p = Cars[0];
        Cars[1].RaceTime = 103.0f;
        Cars[1].Lap = 3;
        p.SlowestLapTime = 31.0f;
        p.TopSpeedCount = 2;
        p.DamagePoints = 20.0f;
        switch (missed) {
        case 0:
            RaceSetup.Entries[0].Place = 2;
            RaceSetup.Entries[1].Place = 1;
            RaceSetup.GoalValue[0] = 1;
            break;
        case 1:
            Cars[1].RaceTime = 101.9f;
            break;
        case 2:
            Cars[1].Lap = 4;
            break;
        case 3:
            p.RaceTime = 110.1f;
            Cars[1].RaceTime = 113.0f;
            break;
        case 4:
            p.SlowestLapTime = 0.0f;
            break;
        case 5:
            p.TopSpeedCount = 1;
            break;
        case 6:
            p.DamagePoints = 20.5f;
            break;
        default:
            break;
        }
        ComputeRaceResults();
        for (int32_t k = 0; k < 7; ++k) {
            const bool firstTwo = missed == 0 && (k == 1 || k == 2); // not first: goals 2 and 3 fail too
            EXPECT_EQ(CellLong(3, 3, k + 2), k == missed || firstTwo ? 0 : 1) << k;
        }
        EXPECT_EQ(CellLong(3, 3, 1), missed < 0 ? 1 : 0);
    }
    // No goals set: success.
    FinishedRace(2);
    RaceSetup.MissionMode = 1;
    RaceSetup.Entries[0].Place = 2;
    ComputeRaceResults();
    EXPECT_EQ(CellLong(3, 3, 1), 1);
}

TEST(RaceControlResultsTest, SightseeingWaypointsAndNoRace) {
    FinishedRace(2, 1);
    RaceSetup.RecordHolder = 0;
    SetCellText(7, 13, 1, "keep");
    SetCell(3, 1, 16, 7);
    SetCell(3, 3, 1, 7);
    RaceSetup.MissionMode = 1;
    ComputeRaceResults();
    EXPECT_EQ(CellText(7, 13, 1), "keep");
    EXPECT_EQ(CellLong(3, 1, 16), 7);
    EXPECT_EQ(CellLong(3, 3, 1), 7);
    EXPECT_EQ(CellLong(7, 3, 1), 1); // the score columns are written

    // Way-point race: car 0's stage time is its best lap and a record when below the old one.
    for (const auto& [record, holder] : {std::pair{200.0f, 0}, std::pair{50.0f, -1}, std::pair{0.0f, 0}}) {
        FinishedRace(1, 4);
        Cars[0].LapTimer = 90.0f;
        RaceSetup.RecordTime = record;
        RaceSetup.RecordHolder = -1;
        ComputeRaceResults();
        EXPECT_EQ(Cars[0].BestLapTime, 90.0f);
        EXPECT_EQ(RaceSetup.RecordHolder, holder) << record;
        EXPECT_EQ(CellLong(3, 1, 16), holder == 0 ? 1 : 0);
        EXPECT_EQ(CellText(7, 15, 1), "1:30.00");
    }

    // No race loaded: nothing is written.
    FinishedRace(1);
    SetCell(7, 3, 1, 9);
    CarCount = 0;
    ComputeRaceResults();
    EXPECT_EQ(CellLong(7, 3, 1), 9);
}

TEST(RaceControlResultsTest, OpponentPerformanceFromTheRace) {
    FinishedRace(3);
    PerfAdaptOption = 1;
    RaceSetup.OpponentPerformance = 80;
    Cars[1].PerformanceSum = 15.0f;
    Cars[1].PerformanceTime = 20.0f;
    Cars[2].PerformanceSum = 9.0f;
    Cars[2].PerformanceTime = 10.0f;
    ComputeRaceResults();
    EXPECT_FLOAT_EQ(OpponentFactor, 24.0f / 30.0f);
    EXPECT_EQ(RaceSetup.OpponentPerformance, 80);
    // Only the player's car: no change.
    FinishedRace(1);
    OpponentFactor = 0.5f;
    RaceSetup.OpponentPerformance = 77;
    ComputeRaceResults();
    EXPECT_EQ(RaceSetup.OpponentPerformance, 77);
    PerfAdaptOption = 0;
}
