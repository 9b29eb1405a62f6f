// The turn sign ahead of a corner, coloured by the speed plan, and the red wrong-way sign.
#include "engine/Direct3DDevice.h"
#include "engine/scenery/TrackSegment.h"
#include "race/ai/AiDriver.h"
#include "race/state/Options.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kWrongWaySign = 4;
constexpr uint32_t kWrongWayColour = 0xFF0000u;

bool ValidSegment(int32_t s) {
    return s >= 0 && s < TrackSegmentCount && size_t(s) < TrackSegments.size();
}

// Road distance from segment a forward to segment b, around the lap on a closed track.
float RoadDistance(int32_t a, int32_t b) {
    float d = TrackSegments[size_t(b)].distance - TrackSegments[size_t(a)].distance;
    if (d < 0.0f && TrackClosed) d += RoadLength;
    return d;
}

// The car drives against the road, faster than 1 m/s.
bool WrongWay(const CarRecord& car) {
    const float* road = car.TrackPos.frame;
    const float* o = car.Orientation;
    const float facing = o[2] * road[2] + o[5] * road[5] + o[8] * road[8];
    const float along = car.Velocity[0] * road[2] + car.Velocity[1] * road[5] + car.Velocity[2] * road[8];
    return facing < 0.0f && along < -1.0f;
}

// The segment's sign becomes the car's once the corner is within the planned braking reach.
bool SignAhead(CarRecord& car) {
    if (car.Flags & (kCarFinished | kCarGridHold)) return false;
    const int32_t s = car.TrackPos.segment;
    if (!ValidSegment(s)) return false;
    const TrackSegment& segment = TrackSegments[size_t(s)];
    if (segment.turnSignKind == 0 || !ValidSegment(segment.turnSignTarget)) return false;
    const float d = RoadDistance(s, segment.turnSignTarget);
    const int64_t planned = int64_t(s) + std::max(car.PlanSegments, 0);
    const int32_t target = int32_t(TrackClosed ? planned % TrackSegmentCount
                                               : std::min<int64_t>(planned, TrackSegmentCount - 1));
    const float a = std::max(RoadDistance(s, target) + car.Speed * 10.0f, 1000.0f);
    if (!(d - car.SignAlpha * 300.0f <= a)) return false;
    car.SignKind = segment.turnSignKind;
    return true;
}

} // namespace

uint32_t TurnSignColour(float ratio) {
    const float q = std::clamp((ratio - 1.0f) * 2.5f, -1.0f, 1.0f);
    const uint32_t red = uint32_t(std::clamp(HudInt((1.0f + q) * 255.0f), 0, 255));
    const uint32_t green = uint32_t(std::clamp(HudInt((1.0f - q) * 255.0f), 0, 255));
    return (red << 16) | (green << 8);
}

void UpdateTurnSign(CarRecord& car, const HudView& view) {
    if (!ShowTurnSigns || !HasIdealLine() || car.OffTrack) return;
    bool shown = false;
    uint32_t turnColour = 0;
    if (WrongWay(car)) {
        car.SignKind = kWrongWaySign;
        shown = true;
    } else {
        turnColour = TurnSignColour(AiPlanSpeed(car, true));
        shown = SignAhead(car);
    }
    car.SignAlpha = shown ? std::min(car.SignAlpha + 2.0f * FrameTime, 1.0f)
                          : std::max(car.SignAlpha - 0.5f * FrameTime, 0.0f);

    const int32_t kind = car.SignKind;
    if (kind == 0 || !(car.SignAlpha > 0.0f) || !(TurnSignsOption || kind == kWrongWaySign)) return;
    const uint32_t alpha = uint32_t(std::clamp(HudInt(car.SignAlpha * 144.0f), 0, 255));
    // The wrong-way sign stays red while it fades; a turn sign takes the plan's colour of the moment.
    const uint32_t colour = kind == kWrongWaySign ? kWrongWayColour : turnColour;
    const int64_t k = std::llabs(int64_t(kind)) - 1;
    const float u = float((k / 4) * 128), v = float((k % 4) * 60);
    const uint8_t mirror = kind < 0 ? 1 : 0;
    const int32_t centre = int32_t((int64_t(view.L) + view.R) / 2);
    if (view.split)
        HudOverlay.Sprite(float(centre - 32), float(view.T + 4), 64.0f, 30.0f, u, v, u + 128.0f, v + 60.0f,
                          mirror, (alpha << 24) | colour, g_TexArrows);
    else
        HudOverlay.Sprite(float(centre - 64), float(view.B - 60), 128.0f, 60.0f, u, v, u + 128.0f, v + 60.0f,
                          mirror, (alpha << 24) | colour, g_TexArrows);
}
