// "RaceResults": score values, projected finish times, ranking, times and records into table 7, the
// mailbox cells, the opponents' performance adaptation and the mission verdicts.
#include "race/rules/RaceResults.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "player/QUIMPlayer.h"
#include "race/GameOptions.h"
#include "race/rules/RaceControl.h"
#include "race/car/CarRecord.h"
#include "race/frame/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kEntryTable = 7;
// Column 26 of the entry table: 1 when column 13 holds an estimated total time, else 0.
constexpr uint32_t kProjectedColumn = 26;

NVQ::CF_NDDataSet& Data() {
    return g_Player.GetDataSet();
}

void StoreLong(uint32_t table, uint32_t column, int32_t row, int32_t value) {
    CellValue v;
    v.SetLong(value);
    Data().StoreCell(CellAddress(table, column, uint32_t(row)), v);
}

void StoreFloat(uint32_t table, uint32_t column, int32_t row, float value) {
    CellValue v;
    v.SetFloat(value);
    Data().StoreCell(CellAddress(table, column, uint32_t(row)), v);
}

void StoreText(uint32_t table, uint32_t column, int32_t row, const char* text) {
    CellValue v;
    v.SetText(text);
    Data().StoreCell(CellAddress(table, column, uint32_t(row)), v);
}

int32_t RoundedCapped(float value, int32_t cap) {
    if (!std::isfinite(value)) return 0;
    return int32_t(std::min(std::floor(value + 0.5f), float(cap)));
}

// Integer part of a float, kept inside the 32-bit range.
int32_t Truncated(double value) {
    if (!std::isfinite(value)) return 0;
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

void ComputeScores(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const CarRecord& car = Cars[i];
        RaceCarEntry& e = RaceSetup.Entries[i];
        e.KilometresDriven = car.Odometer * 0.001f;
        if (car.RacingTime > 1.0f) {
            // Opponent-level points are kept as computed (floored, possibly negative).
            e.OpponentLevelPoints = RoundedCapped(car.PositionBalance / car.RacingTime * 100.0f, 100);
            e.LeadPoints = RoundedCapped(car.FieldShare / car.RacingTime * 20.0f, 20);
        } else {
            e.OpponentLevelPoints = 0;
            e.LeadPoints = 0;
        }
        const float drift = float(std::max(e.DriftPoints, 0));
        e.SkillPoints = std::max(0, Truncated(std::floor(3.0f * std::sqrt(drift) - 2.0f + 0.5f)));
    }
}

// The cars ordered by place; equal places keep car order.
int32_t OrderByPlace(int32_t n, int32_t* order) {
    for (int32_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order, order + n, [](int32_t a, int32_t b) {
        return RaceSetup.Entries[a].Place < RaceSetup.Entries[b].Place;
    });
    return n;
}

void WriteTimes(int32_t n) {
    RaceSetupRecord& s = RaceSetup;
    if (GameMode == 4) {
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
        StoreText(kEntryTable, 14, row, gap);
        FormatLapTime(car.RaceTime, text, 0);
        StoreText(kEntryTable, 13, row, text);
        // The menus mark an estimated total time: the car had not finished when the results were taken.
        StoreLong(kEntryTable, kProjectedColumn, row, car.RaceTimeProjected ? 1 : 0);
        if (car.BestLapTime > 0.0f)
            FormatLapTime(car.BestLapTime, text, 0);
        else
            std::snprintf(text, sizeof text, "-:--.--");
        StoreText(kEntryTable, 15, row, text);
        StoreLong(kEntryTable, 24, row, Truncated(double(car.BestLapTime) * 100.0));
        if (car.BestLapTime > 0.0f && (bestLapCar < 0 || car.BestLapTime < Cars[bestLapCar].BestLapTime))
            bestLapCar = i;
    }
    if (bestLapCar < 0) bestLapCar = order[0];
    EngineDebugPrint("BestLap by ID: %i\n", bestLapCar);
    if (s.RecordHolder >= 0)
        EngineDebugPrint("New Record by ID: %i !\n", s.RecordHolder);
    else
        EngineDebugPrint("No new Record...\n");
    StoreLong(3, 1, 16, s.RecordHolder >= 0 ? 1 : 0);
    StoreLong(3, 1, 7, s.Entries[bestLapCar].Control);
}

void AdaptPerformance(int32_t n) {
    RaceSetupRecord& s = RaceSetup;
    if (GameMode != 0 || !PerfAdaptOption || FixedOpponentPerformance || n <= 1) return;
    float a = 0.0f, b = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        if (i == PlayerCar) continue;
        a += Cars[i].PerformanceSum;
        b += Cars[i].PerformanceTime;
    }
    const int32_t before = s.OpponentPerformance;
    if (b > 10.0f * float(n - 1)) OpponentFactor = a / b;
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
        const bool ok = !s.GoalSet[k] || met[k];
        EngineDebugPrint("MissionsZiel #%i: %i\n", k + 1, ok ? 1 : 0);
        StoreLong(3, 3, k + 2, ok ? 1 : 0);
        all = all && ok;
    }
    StoreLong(3, 3, 1, all ? 1 : 0);
    EngineDebugPrint(all ? " -> Mission erfolgeich !\n" : " -> Mission fehlgeschlagen !\n");
}

void ReportRaceResults(int32_t n) {
    if (GameMode == 1) return;
    WriteTimes(n);
    AdaptPerformance(n);
    JudgeMission(n);
}

void ExtraSkillPoints(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        RaceCarEntry& e = RaceSetup.Entries[i];
        const float f1 = std::clamp(float(10 - e.MishapPoints) * 0.1f, 0.0f, 1.0f);
        const float f2 = std::clamp(float(20 - e.AntiFairnessPoints) * 0.05f, 0.0f, 1.0f);
        const float f3 = std::clamp(float(10 - e.CheatingPoints) * 0.1f, 0.0f, 1.0f);
        const float product = f1 * f1 * f2 * f2 * f3 * f3;
        const int32_t extra = Truncated(std::floor(float(e.LeadPoints) * std::pow(product, 0.3333f) + 0.5f));
        e.SkillPoints += extra;
        if (i == PlayerCar) EngineDebugPrint("  ExtraSkillPunkte: %i\n", extra);
    }
}

void WriteScores(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const RaceCarEntry& e = RaceSetup.Entries[i];
        const int32_t row = i + 1;
        StoreLong(kEntryTable, 3, row, e.Place);
        StoreFloat(kEntryTable, 8, row, e.KilometresDriven);
        StoreLong(kEntryTable, 9, row, e.LeadPoints);
        StoreLong(kEntryTable, 10, row, e.SkillPoints);
        StoreLong(kEntryTable, 11, row, e.MishapPoints);
        StoreLong(kEntryTable, 12, row, e.OvertakingPoints);
        StoreLong(kEntryTable, 16, row, e.AntiFairnessPoints);
        StoreLong(kEntryTable, 17, row, e.CheatingPoints);
        EngineDebugPrint("%i: ID: %i Pos: %i Platz: %i\n", i, i, Cars[i].RacePosition, e.Place);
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
    ComputeScores(n);
    ProjectFinishTimes();
    ReportRaceResults(n);
    ExtraSkillPoints(n);
    WriteScores(n);
}
