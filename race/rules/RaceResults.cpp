// "RaceResults": score values, projected finish times, ranking, times and records into table 7, the
// mailbox cells, the opponents' performance adaptation and the mission verdicts.
#include "race/rules/RaceResults.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/SharedCells.h"
#include "race/FrontEnd.h"
#include "race/state/Options.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Every cell write in this file goes to the front end's data set.
NVQ::CF_NDDataSet& Data() {
    return FrontEndDataSet();
}

// Cells of the entry table (row i for car i - 1) and of the mailbox.
CellAddress EntryCell(uint32_t column, int32_t row) {
    // Row i + 1 holds car i, so row 0 of the entry table is never written here.
    return CellAddress(cells::kEntryTable, column, uint32_t(row));
}

void StoreLong(const CellAddress& address, int32_t value) {
    CellValue v;
    v.SetLong(value);
    Data().StoreCell(address, v);
}

void StoreFloat(const CellAddress& address, float value) {
    CellValue v;
    v.SetFloat(value);
    Data().StoreCell(address, v);
}

void StoreText(const CellAddress& address, const char* text) {
    CellValue v;
    v.SetText(text);
    Data().StoreCell(address, v);
}

// Rounds half up and caps only the top; non-finite values become 0. For example, 57.5 becomes 58,
// 130 becomes 100, and -30.4 becomes -30.
int32_t RoundedCapped(float value, int32_t cap) {
    if (!std::isfinite(value)) return 0;
    return int32_t(std::min(std::floor(value + 0.5f), float(cap)));
}

// Integer part of a float, kept inside the 32-bit range.
int32_t Truncated(double value) {
    if (!std::isfinite(value)) return 0;
    // Values outside the 32-bit range are clamped before conversion.
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

void ComputeScores(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const CarRecord& car = Cars[i];
        RaceCarEntry& e = RaceSetup.Entries[i];
        e.KilometresDriven = car.Odometer * 0.001f;
        // Under one second of racing time both awards are zero. Otherwise, opponent-level points
        // run from -100 (last throughout) to 100 (first throughout), given how TimeIntegrals
        // builds PositionBalance.
        if (car.RacingTime > 1.0f) {
            // Opponent-level points are kept as computed (floored, possibly negative).
            e.OpponentLevelPoints = RoundedCapped(car.PositionBalance / car.RacingTime * 100.0f, 100);
            // FieldShare grows by (n - place) / (n - 1) per second, so running first throughout
            // gives 20 lead points and running last gives 0.
            e.LeadPoints = RoundedCapped(car.FieldShare / car.RacingTime * 20.0f, 20);
        } else {
            e.OpponentLevelPoints = 0;
            e.LeadPoints = 0;
        }
        const float drift = float(std::max(e.DriftPoints, 0));
        // Skill starts as 3 times the square root of the drift points minus 2, rounded and floored
        // at 0. For example, 0 drift points give 0, 1 gives 1, and 25 gives 13.
        e.SkillPoints = std::max(0, Truncated(std::floor(3.0f * std::sqrt(drift) - 2.0f + 0.5f)));
    }
}

// The cars ordered by place; equal places keep car order.
int32_t OrderByPlace(int32_t n, int32_t* order) {
    for (int32_t i = 0; i < n; ++i)
        order[i] = i;
    // Sorted by ascending Place, so order[0] is the leader, against whose race time and lap the
    // gaps below are formed.
    std::stable_sort(order, order + n, [](int32_t a, int32_t b) {
        return RaceSetup.Entries[a].Place < RaceSetup.Entries[b].Place;
    });
    return n;
}

void WriteTimes(int32_t n) {
    RaceSetupRecord& s = RaceSetup;
    // In a way point race, car 0's race time becomes its best lap and can set the record, with
    // holder 0.
    if (CurrentRaceMode() == RaceModeKind::WayPoint) {
        CarRecord& car = Cars[0];
        car.BestLapTime = car.RaceTime;
        if (car.BestLapTime < s.RecordTime || s.RecordTime == 0.0f) {
            s.RecordHolder = 0;
            s.RecordTime = car.BestLapTime;
        }
    }
    int32_t order[kMaxCars];
    OrderByPlace(n, order);
    const CarRecord& leader = Cars[order[0]];
    int32_t bestLapCar = -1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = order[k];
        const CarRecord& car = Cars[i];
        const int32_t row = i + 1;
        EngineDebugPrint("Pos: %i Id: %02i ", k + 1, i);
        char text[16];
        char gap[32];
        // The leader shows its own race time. A car on the leader's lap shows its time difference
        // with a plus sign, and others show how many laps behind they are.
        const int32_t lapsBehind = leader.Lap - car.Lap;
        if (k == 0) {
            FormatLapTime(car.RaceTime, gap, 0);
        } else if (lapsBehind <= 0) {
            FormatLapTime(car.RaceTime - leader.RaceTime, text, 0);
            std::snprintf(gap, sizeof gap, "%s+", text);
        } else if (lapsBehind == 1) {
            std::snprintf(gap, sizeof gap, "1 Lap+");
        } else {
            std::snprintf(gap, sizeof gap, "%i Laps+", lapsBehind);
        }
        StoreText(EntryCell(cells::kEntryGapColumn, row), gap);
        FormatLapTime(car.RaceTime, text, 0);
        StoreText(EntryCell(cells::kEntryTotalTimeColumn, row), text);
        // The menus mark an estimated total time: the car had not finished when the results were taken.
        StoreLong(EntryCell(cells::kEntryProjectedColumn, row), car.RaceTimeProjected ? 1 : 0);
        // A car without a best lap gets the placeholder text instead.
        if (car.BestLapTime > 0.0f)
            FormatLapTime(car.BestLapTime, text, 0);
        else
            std::snprintf(text, sizeof text, "-:--.--");
        StoreText(EntryCell(cells::kEntryBestLapTextColumn, row), text);
        // The best lap is stored again as whole hundredths.
        StoreLong(EntryCell(cells::kEntryBestLapColumn, row), Truncated(double(car.BestLapTime) * 100.0));
        // Zero best laps are skipped. On equal times, the car earlier in place order keeps the
        // title.
        if (car.BestLapTime > 0.0f && (bestLapCar < 0 || car.BestLapTime < Cars[bestLapCar].BestLapTime))
            bestLapCar = i;
    }
    // If no car has a best lap, the leader's control value is reported.
    if (bestLapCar < 0) bestLapCar = order[0];
    EngineDebugPrint("BestLap by ID: %i\n", bestLapCar);
    if (s.RecordHolder >= 0)
        EngineDebugPrint("New Record by ID: %i !\n", s.RecordHolder);
    else
        EngineDebugPrint("No new Record...\n");
    // A RecordHolder of zero or above is reported as a new record.
    StoreLong(cells::kNewRecord, s.RecordHolder >= 0 ? 1 : 0);
    StoreLong(cells::kBestLapControl, s.Entries[bestLapCar].Control);
}

void AdaptPerformance(int32_t n) {
    RaceSetupRecord& s = RaceSetup;
    // Adapts only in an ordinary race, with the option on, opponents not fixed, and more than one
    // car.
    if (CurrentRaceMode() != RaceModeKind::Race || !PerfAdaptOption || FixedOpponentPerformance || n <= 1)
        return;
    float a = 0.0f, b = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Only the opponents' sums are used; the player's car is left out.
        if (i == PlayerCar) continue;
        a += Cars[i].PerformanceSum;
        b += Cars[i].PerformanceTime;
    }
    const int32_t before = s.OpponentPerformance;
    // The factor is recomputed only when the opponents' time sum exceeds 10 per opponent, for
    // example more than 30 with three opponents. Otherwise the previous factor is written again.
    if (b > 10.0f * float(n - 1)) OpponentFactor = a / b;
    // Stored as a whole percent from 0 to 100; for example, a factor of 0.873 gives 87.
    s.OpponentPerformance = std::clamp(Truncated(double(OpponentFactor) * 100.0), 0, 100);
    EngineDebugPrint("Changing GegPerf %i%% -> %i%%\n", before, s.OpponentPerformance);
}

void JudgeMission(int32_t n) {
    const RaceSetupRecord& s = RaceSetup;
    if (!s.MissionMode || PlayerCar < 0 || PlayerCar >= n) return;
    EngineDebugPrint("*** Checking Missionresults ***\n");
    const CarRecord& p = Cars[PlayerCar];
    const int32_t place = s.Entries[PlayerCar].Place;
    const CarRecord* second = nullptr;
    for (int32_t i = 0; i < n; ++i)
        if (i != PlayerCar && s.Entries[i].Place == 2) second = &Cars[i];
    const int32_t* g = s.GoalValue;
    const bool first = place == 1;
    // Time goals are in tenths of a second; for example, g[1] = 50 needs a lead of more than 5.0
    // s. The sixth goal needs two top-speed counts whatever g[5] holds.
    const bool met[kRaceSetupGoals] = {
        place <= g[0],
        first && (!second || second->RaceTime - p.RaceTime > float(g[1]) * 0.1f),
        first && (!second || second->Lap < p.Lap),
        p.RaceTime <= float(g[3]) * 0.1f,
        p.SlowestLapTime != 0.0f && p.SlowestLapTime <= float(g[4]) * 0.1f,
        p.TopSpeedCount >= 2,
        p.DamagePoints <= float(g[6]),
    };
    bool all = true;
    for (int32_t k = 0; k < kRaceSetupGoals; ++k) {
        // A goal that is not set counts as met. Each verdict goes to mailbox row k + 2 of the
        // verdict column.
        const bool ok = !s.GoalSet[k] || met[k];
        EngineDebugPrint("MissionsZiel #%i: %i\n", k + 1, ok ? 1 : 0);
        StoreLong(CellAddress(cells::kMailboxTable, cells::kVerdictColumn, uint32_t(k + 2)), ok ? 1 : 0);
        all = all && ok;
    }
    // The mission passes only if every goal is met or unset.
    StoreLong(cells::kMissionPassed, all ? 1 : 0);
    EngineDebugPrint(all ? " -> Mission erfolgeich !\n" : " -> Mission fehlgeschlagen !\n");
}

void ReportRaceResults(int32_t n) {
    // Sightseeing skips times, adaptation and verdicts, but its scores are still computed and
    // written.
    if (CurrentRaceMode() == RaceModeKind::Sightseeing) return;
    WriteTimes(n);
    AdaptPerformance(n);
    JudgeMission(n);
}

void ExtraSkillPoints(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        RaceCarEntry& e = RaceSetup.Entries[i];
        // Each penalty factor falls linearly from 1 to 0: over 10 points for mishaps and cheating,
        // and over 20 points for anti-fairness.
        const float f1 = std::clamp(float(10 - e.MishapPoints) * 0.1f, 0.0f, 1.0f);
        const float f2 = std::clamp(float(20 - e.AntiFairnessPoints) * 0.05f, 0.0f, 1.0f);
        const float f3 = std::clamp(float(10 - e.CheatingPoints) * 0.1f, 0.0f, 1.0f);
        const float product = f1 * f1 * f2 * f2 * f3 * f3;
        // Lead points are scaled by the cube root of the squared product. For example, lead 20
        // with 5 mishap points and no others gives a product of 0.25, a root of about 0.63, and
        // 12.6, which rounds to 13.
        const int32_t extra = Truncated(std::floor(float(e.LeadPoints) * std::pow(product, 0.3333f) + 0.5f));
        // Added on top of the skill from ComputeScores, so this must run after it.
        e.SkillPoints += extra;
        if (i == PlayerCar) EngineDebugPrint("  ExtraSkillPunkte: %i\n", extra);
    }
}

void WriteScores(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const RaceCarEntry& e = RaceSetup.Entries[i];
        const int32_t row = i + 1;
        // Written after ExtraSkillPoints, so the stored skill includes the extra points.
        StoreLong(EntryCell(cells::kEntryPlaceColumn, row), e.Place);
        StoreFloat(EntryCell(cells::kEntryKilometresColumn, row), e.KilometresDriven);
        StoreLong(EntryCell(cells::kEntryLeadColumn, row), e.LeadPoints);
        StoreLong(EntryCell(cells::kEntrySkillColumn, row), e.SkillPoints);
        StoreLong(EntryCell(cells::kEntryMishapColumn, row), e.MishapPoints);
        StoreLong(EntryCell(cells::kEntryOvertakingColumn, row), e.OvertakingPoints);
        StoreLong(EntryCell(cells::kEntryAntiFairnessColumn, row), e.AntiFairnessPoints);
        StoreLong(EntryCell(cells::kEntryCheatingColumn, row), e.CheatingPoints);
        EngineDebugPrint("%i: ID: %i Pos: %i Platz: %i\n", i, i, Cars[i].RacePosition, e.Place);
        // The detailed breakdown is printed only for the player's car.
        if (i != PlayerCar) continue;
        EngineDebugPrint("AntiFairnessPunkte: %i\n", e.AntiFairnessPoints);
        EngineDebugPrint("    UeberholPunkte: %i\n", e.OvertakingPoints);
        EngineDebugPrint("       MogelPunkte: %i\n", e.CheatingPoints);
        EngineDebugPrint("    GeschickPunkte: %i\n", e.SkillPoints);
        EngineDebugPrint("MissGeschickPunkte: %i\n", e.MishapPoints);
        EngineDebugPrint(" KiloMeterGefahren: %.1f\n", double(e.KilometresDriven));
        EngineDebugPrint("   FuehrungsPunkte: %i\n", e.LeadPoints);
        EngineDebugPrint("   (GegLevelPunkte: %i)\n", e.OpponentLevelPoints);
        EngineDebugPrint("      (DriftPunkte: %i)\n", e.DriftPoints);
    }
}

} // namespace

void ComputeRaceResults() {
    const int32_t n = std::clamp(CarCount, 0, kMaxCars);
    // Without a loaded race there is no leader to rank against.
    if (n == 0) return;
    // WriteScores must come after ExtraSkillPoints, which in turn needs the lead and skill points
    // from ComputeScores.
    ComputeScores(n);
    ProjectFinishTimes();
    ReportRaceResults(n);
    ExtraSkillPoints(n);
    WriteScores(n);
}
