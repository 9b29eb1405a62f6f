// The panels of the cars directly ahead and behind: their position and the gap to them.
#include "engine/scenery/TrackSegment.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A Flags bit; a neighbour carrying it shows "DEF".
constexpr uint32_t kCarOut = 0x20000;

// The car placed at the position, or null.
const CarRecord* CarAtPosition(int32_t position) {
    // Only entries below both CarCount and kMaxCars are searched; with duplicate positions the
    // lowest index wins.
    const int32_t count = std::min(CarCount, kMaxCars);
    if (position < 1 || position > count) return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (Cars[i].RacePosition == position) return &Cars[i];
    return nullptr;
}

// The race-clock time at which the car ahead passed where the car behind is now; 0 when not recorded.
float PassedTime(const CarRecord& ahead, const CarRecord& behind, bool* known) {
    *known = false;
    const int32_t n = TrackSegmentCount;
    const int32_t s = behind.TrackPos.segment;
    if (s < 0 || s >= n) return 0.0f;
    // A passing time of 0 means nothing was recorded for that segment.
    const float at = PassingTime(s, ahead.Index);
    if (ahead.TrackPos.segment == s) {
        *known = at != 0.0f;
        return at;
    }
    // Otherwise the time is interpolated between the behind car's segment and the next one,
    // wrapping at the last. Example: at 40, next 42, fraction 0.25 gives 40.5.
    const float next = PassingTime((s + 1) % n, ahead.Index);
    const float f = behind.TrackPos.fraction;
    *known = at != 0.0f && next != 0.0f;
    return (1.0f - f) * at + f * next;
}

} // namespace

bool NeighbourGapText(const CarRecord& car, const CarRecord& other, bool ahead, char* text, size_t size) {
    // Checked in order: finished, out, not yet over the line; the first match decides the text.
    if (other.Flags & kCarFinished) {
        std::snprintf(text, size, "FIN");
        return true;
    }
    if (other.Flags & kCarOut) {
        std::snprintf(text, size, "DEF");
        return true;
    }
    if (other.LineCrossings <= 0) {
        std::snprintf(text, size, "-:--.--");
        return true;
    }
    // Without a road there is neither a passing time nor a lap.
    if (!(RoadLength > 0.0f)) {
        std::snprintf(text, size, "-:--.--");
        return true;
    }
    const float difference = other.Progress - car.Progress;
    // Within one road length the gap is a time; otherwise whole laps.
    if (std::fabs(difference) < RoadLength) {
        const CarRecord& front = ahead ? other : car;
        const CarRecord& back = ahead ? car : other;
        const int32_t s = back.TrackPos.segment;
        // false leaves the text unwritten; the caller then draws a 70-wide box and no gap.
        if (s < 0 || s >= TrackSegmentCount) return false;
        bool known = false;
        const float passed = PassedTime(front, back, &known);
        if (!known) {
            std::snprintf(text, size, "-:--.--");
            return true;
        }
        char time[16];
        // The gap is how long ago the front car passed the spot where the back car is now.
        FormatLapTime(std::fabs(passed - RaceClock), time, 0);
        std::snprintf(text, size, "%s", time);
        return true;
    }
    // Truncated toward zero: a difference of 2.7 road lengths shows " 2 LAPS", and a car a lap
    // behind shows " -1 LAP".
    const int32_t laps = HudInt(difference / RoadLength);
    std::snprintf(text, size, laps == 1 || laps == -1 ? " %i LAP" : " %i LAPS", laps);
    return true;
}

void DrawNeighbourPanels(const CarRecord& car, int32_t x, int32_t y) {
    // There are no neighbours alone on track or before the first line crossing.
    if (CarCount <= 1 || car.LineCrossings <= 0) return;
    for (int32_t side = 0; side < 2; ++side) {
        const bool ahead = side == 0;
        // Computed in 64 bits so position +/-1 cannot overflow; positions outside 1..CarCount are
        // skipped.
        const int64_t wanted = int64_t(car.RacePosition) + (ahead ? -1 : 1);
        if (wanted < 1 || wanted > CarCount) continue;
        const CarRecord* other = CarAtPosition(int32_t(wanted));
        // A duplicate position may return the car itself, which is not shown as its own neighbour.
        if (!other || other == &car) continue;
        char label[96], value[24], gap[32];
        HudLabel(ahead ? 550 : 551, label, sizeof label);
        DrawHudHeader(x, y, ahead ? 0xFF902222u : 0xFF1C762Du, 0);
        HudOverlay.Text(label, x + 6, y + 1);
        const bool shown = NeighbourGapText(car, *other, ahead, gap, sizeof gap);
        // The box's right edge follows the gap text only when it is shown; 0 keeps the 70-pixel
        // minimum.
        DrawHudBox(x + 6, y + 15, 22, 0xFF222222u, shown ? x + 39 + HudOverlay.TextWidth(gap) : 0);
        std::snprintf(value, sizeof value, "%i>", other->RacePosition);
        HudOverlay.Digits(value, x + 10, y + 18);
        if (ahead)
            HudOverlay.Text("+", x + 29, y + 16);
        else
            HudOverlay.Text("-", x + 32, y + 16);
        if (shown) HudOverlay.Text(gap, x + 39, y + 16);
        // y moves only after a drawn panel, so a lone behind panel takes the first slot.
        y += kHudPanelStep;
    }
}
