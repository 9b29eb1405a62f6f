// Lap-time texts and the finish-time projection of cars still racing when the results are taken.
#include "engine/EngineDebugPrint.h"
#include "engine/scenery/TrackSegment.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// The largest time whose hundredths fit a 32-bit integer.
constexpr double kLongestLapTime = 21474836.47;
} // namespace

int32_t FormatLapTime(float seconds, char* text, uint8_t display) {
    if (!text) return 0;
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    const double scaled = std::min(double(seconds), kLongestLapTime) * 100.0;
    const int64_t c = std::min(int64_t(scaled), int64_t(INT32_MAX));
    const int32_t total = int32_t(c / 100);
    const int32_t hundredths = std::clamp(int32_t(c % 100), 0, 99);
    const int32_t minutes = total / 60;
    // 0..59 and 0..99 whatever the compiler can prove: two digits each.
    const int32_t rest = std::clamp(total % 60, 0, 59);
    const int n =
        std::snprintf(text, 16, display ? "%i:%02d>%02d" : "%i:%02d.%02d", minutes, rest, hundredths);
    return n < 0 ? 0 : std::min(n, 15);
}

void ProjectFinishTimes() {
    const int32_t n = std::clamp(CarCount, 0, kMaxCars);
    if (CurrentRaceMode() == RaceModeKind::WayPoint) {
        if (n > 0) Cars[0].RaceTime = Cars[0].LapTimer;
        return;
    }
    if (!HasIdealLine()) return;
    int32_t maxLap = 0;
    for (int32_t i = 0; i < n; ++i)
        maxLap = std::max(maxLap, Cars[i].Lap + ((Cars[i].Flags & kCarFinished) ? 0 : 1));
    const float lineLength = IdealLineLength;
    bool taken[kMaxCars + 1] = {};
    int32_t projected[kMaxCars];
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        CarRecord& car = Cars[i];
        if (car.Flags & kCarFinished) {
            if (car.RacePosition >= 1 && car.RacePosition <= kMaxCars) taken[car.RacePosition] = true;
            continue;
        }
        car.Flags |= kCarFinished;
        float remaining = 0.0f;
        float covered = 0.0f;
        if (!TrackClosed) {
            car.Lap = 2;
            const int32_t finish = std::clamp(FinishSegment, 0, TrackSegmentCount - 1);
            remaining = TrackSegments[size_t(finish)].aiDistance - car.TrackPos.aiDistance;
            covered = car.Progress - car.StartOffset;
        } else {
            covered = car.Progress + car.StartOffset - lineLength;
            remaining = (lineLength - car.TrackPos.aiDistance) + float(maxLap - (car.Lap + 1)) * lineLength;
            car.Lap += 1;
        }
        float t = car.RaceTime;
        if (t < 1.0f) {
            t = 1.0f;
            covered = 1.0f;
        } else if (covered < 1.0f) {
            covered = 1.0f;
        }
        float estimate = remaining / (covered / t);
        if (estimate < 0.0f) EngineDebugPrint("Error: Zeit fuer Hochrechnung negativ ?\n");
        // A negative estimate (a car already past the finish on the line) counts as 0: added as it is, the
        // car's total would be shorter than the time it has raced and could rank it before finishers.
        if (!std::isfinite(estimate) || estimate < 0.0f) estimate = 0.0f;
        car.RaceTime = estimate + t;
        car.RaceTimeProjected = 1;
        projected[count++] = i;
    }
    if (count == 0) return;
    std::stable_sort(projected, projected + count,
                     [](int32_t a, int32_t b) { return Cars[a].RaceTime < Cars[b].RaceTime; });
    int32_t next = 1;
    for (int32_t k = 0; k < count; ++k) {
        while (next <= kMaxCars && taken[next])
            ++next;
        Cars[projected[k]].RacePosition = next;
        taken[std::min(next, kMaxCars)] = true;
    }
    for (int32_t i = 0; i < n; ++i)
        RaceSetup.Entries[i].Place = Cars[i].RacePosition;
}
