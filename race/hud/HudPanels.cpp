// The lap panel with the track radar, and the left column: position, lap or race times.
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The label colour of a best lap that is the track record.
constexpr uint32_t kRecordGreen = 0x22B022u;

// Percent of the stage from the start line to the finish line; 0 without both lines.
int32_t StagePercent(const CarRecord& car) {
    const auto valid = [](int32_t s) {
        // The segment is checked against both TrackSegmentCount and the vector's size before
        // indexing.
        return s >= 0 && s < TrackSegmentCount && size_t(s) < TrackSegments.size();
    };
    if (!valid(StartSegment) || !valid(FinishSegment)) return 0;
    const float start = TrackSegments[size_t(StartSegment)].aiDistance;
    const float length = TrackSegments[size_t(FinishSegment)].aiDistance - start;
    // A zero length would divide by zero. Example: start 100, length 1000, progress 600 gives 50.
    if (length == 0.0f) return 0;
    // Before the start line this shows 0, past the finish 100.
    return std::clamp(HudInt(std::floor((car.Progress - start) / length * 100.0f)), 0, 100);
}

// A time panel: label row, the time in the display digits (or nothing when hidden).
void DrawTimePanel(int32_t x, int32_t y, int32_t row, float seconds, bool valueShown) {
    char value[16];
    if (valueShown)
        FormatLapTime(seconds, value, 1);
    else
        value[0] = 0;
    DrawHudPanel(x, y, row, value);
}

// The way-point race's time, with the time left when the mission sets a limit; returns the next y.
int32_t DrawWayPointTime(const CarRecord& car, int32_t x, int32_t y) {
    const float limit = RaceSetup.Goal4Scaled;
    // A limit of 0 means the mission sets no time limit.
    if (limit == 0.0f) {
        DrawTimePanel(x, y, 549, car.LapTimer, true);
        return y + kHudPanelStep;
    }
    char label[96], value[16], left[16];
    HudLabel(549, label, sizeof label);
    FormatLapTime(car.LapTimer, value, 1);
    const float remaining = limit - car.LapTimer;
    // The text never goes below 0, but the colour uses the unclamped remainder and turns red once
    // time is up.
    FormatLapTime(std::max(remaining, 0.0f), left, 0);
    DrawHudHeader(x, y, kHudHeaderColour, 0);
    HudOverlay.Text(label, x + 6, y + 1);
    // A 34-high box holds both lines and is as wide as the wider of them; the panel takes 51
    // pixels instead of kHudPanelStep.
    DrawHudBox(x + 7, y + 15, 34, kHudBoxColour,
               std::max(x + 10 + HudDigitsWidth(value), x + 10 + HudOverlay.TextWidth(left)));
    HudOverlay.Digits(value, x + 10, y + 18);
    HudOverlay.TextColor(left, x + 10, y + 35, remaining < 0.0f ? 0x902222u : 0x229022u);
    return y + 51;
}

// Lap time, best lap (green when it is the track record) or the last lap blinking; returns the next y.
int32_t DrawLapTimes(CarRecord& car, int32_t x, int32_t y) {
    // The running lap time shows only after the first lap has started and until the car finishes.
    if (!(car.Flags & kCarFinished) && car.Lap > 0) {
        DrawTimePanel(x, y, 546, car.LapTimer, true);
        y += kHudPanelStep;
    }
    // The best lap stays hidden while the last lap blinks in its place.
    if (car.BestLapTime > 0.0f && !(car.LapDisplayTimer > 0.0f)) {
        if (RaceSetup.RecordHolder == car.Index) {
            char label[96], value[16];
            HudLabel(967, label, sizeof label);
            FormatLapTime(car.BestLapTime, value, 1);
            DrawHudHeader(x, y, kHudHeaderColour, 0);
            HudOverlay.TextColor(label, x + 6, y + 1, kRecordGreen);
            DrawHudBox(x + 7, y + 15, 22, kHudBoxColour, x + 10 + HudDigitsWidth(value));
            HudOverlay.Digits(value, x + 10, y + 18);
        } else {
            DrawTimePanel(x, y, 547, car.BestLapTime, true);
        }
        y += kHudPanelStep;
    }
    if (car.LapDisplayTimer > 0.0f) {
        // Example: timer 2.7 shows the time, 2.3 hides it. The timer runs down only here, so it
        // does not run in split screen or sightseeing, where this is never called.
        DrawTimePanel(x, y, 548, car.LastLapTime, std::fmod(car.LapDisplayTimer, 1.0f) > 0.5f);
        car.LapDisplayTimer -= FrameTime;
        y += kHudPanelStep;
    }
    return y;
}

} // namespace

void DrawLapPanel(const CarRecord& car, const HudView& view) {
    char value[32];
    int32_t row = 542;
    // Way-point race: the next point's number, one-based, out of the list size.
    if (CurrentRaceMode() == RaceModeKind::WayPoint) {
        row = 544;
        std::snprintf(value, sizeof value, "%i;%i", car.WayPoint + 1, int32_t(WayPointList.size()));
    } else if (!TrackClosed) {
        row = 543;
        std::snprintf(value, sizeof value, "%i", StagePercent(car));
    } else if (LapRace) {
        const int32_t laps = RaceSetup.LapCount;
        // The lap is capped at LapCount so a finished car never shows more laps than the race has.
        std::snprintf(value, sizeof value, "%i;%i", std::min(car.Lap, laps), laps);
    } else {
        std::snprintf(value, sizeof value, "%i", car.Lap);
    }
    char label[96];
    HudLabel(row, label, sizeof label);
    const int32_t R = view.R, T = view.T;
    // The header is mirrored at the right edge, and the label is right-aligned 6 pixels from R.
    DrawHudHeader(R - 160, T, kHudHeaderColour, 1);
    HudOverlay.Text(label, R - 6 - HudOverlay.TextWidth(label), T + 1);
    DrawHudBox(R - 77, T + 15, 22, kHudBoxColour);
    // Digits are right-aligned at 13 pixels each. Example: "3;5" starts at R - 51.
    HudOverlay.Digits(value, R - 13 * int32_t(std::strlen(value)) - 12, T + 18);
    // The radar sits below the panel's step.
    HudOverlay.Radar(R, T + kHudPanelStep);
}

void DrawLeftColumn(CarRecord& car, const HudView& view) {
    const int32_t x = view.L;
    int32_t y = view.T;
    // The position panel needs more than one car; it is drawn in split screen too.
    if (CarCount > 1) {
        char value[32];
        std::snprintf(value, sizeof value, "%i;%i", car.RacePosition, CarCount);
        DrawHudPanel(x, y, 545, value);
        y += kHudPanelStep;
    }
    // In split screen the column ends after the position panel.
    if (view.split) return;
    if (CurrentRaceMode() == RaceModeKind::WayPoint)
        y = DrawWayPointTime(car, x, y);
    else
        y = DrawLapTimes(car, x, y);
    // The neighbour panels start below whatever time panels were drawn above.
    DrawNeighbourPanels(car, x, y);
}
