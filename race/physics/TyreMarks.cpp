// Tyre marks and smoke: a skidding wheel lays a black mark on the ground, cut into segments for the
// skid-mark ring, that fades in at its start and out at its end; a hard-spinning one puffs smoke.
#include "engine/Random.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float kLift = 0.1f; // marks lie this far above the ground
constexpr uint32_t kSmokeColour = 0xD8D8D8;

void SetCorner(SkidCorner& corner, const float* p, const float* normal, const float* s, float side,
               uint32_t colour) {
    corner.X = p[0] + normal[0] * kLift + s[0] * side;
    corner.Y = p[1] + normal[1] * kLift + s[1] * side;
    corner.Z = p[2] + normal[2] * kLift + s[2] * side;
    corner.Colour = colour;
}

// The direction from the segment's start to m and the half-width vector across it; false when m lies at
// the start.
bool Across(const WheelSkidRecord& track, const float* m, float hw, float* dir, float* s, float* len) {
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = m[k] - track.Start[k];
    *len = Length3(d);
    if (!(*len > 0.01f)) return false;
    for (int k = 0; k < 3; ++k)
        dir[k] = d[k] / *len;
    const float* n = track.Normal;
    const float f = hw * 1.067f;
    Cross3(n, dir, s);
    for (int k = 0; k < 3; ++k)
        s[k] *= f;
    return true;
}

// The recording clock as the segment's start time.
float RecordingClock() {
    return ReplayRecordClock;
}

// A puff of smoke at the contact point, growing with the time the wheel has been spinning.
void PuffSmoke(const float* point, float timer, float hw) {
    const int32_t r1 = GetRandom();
    const float lifetime = (float(r1 % 1000) * 0.006f + 2.0f) * timer * 0.25f;
    const int32_t r2 = GetRandom();
    const float size = ((float(r2 % 1500) * 0.002f + 1.5f) * hw * 0.5f + 0.8f) * 0.5f;
    EmitParticle(point[0], point[1], point[2], 0.0f, 0.0f, 0.0f, size, 2.0f * timer, lifetime, kSmokeColour);
}

// Carries the mark on to m; commits the segment when it is long, turns or the ground changes.
void ExtendMark(WheelSkidRecord& track, const WheelContact& ground, const float* m, float hw,
                uint32_t colour) {
    float dir[3], s[3], len;
    if (!Across(track, m, hw, dir, s, &len)) return;
    SkidCorner* k = track.Segment.Corners;
    if (track.State == 1) {
        std::memcpy(track.Direction, dir, sizeof dir);
        SetCorner(k[0], track.Start, track.Normal, s, 1.0f, 0);
        SetCorner(k[1], track.Start, track.Normal, s, -1.0f, 0);
        track.State = 2;
    }
    SetCorner(k[2], m, track.Normal, s, -1.0f, colour);
    SetCorner(k[3], m, track.Normal, s, 1.0f, colour);
    const bool groundChanged =
        ground.TriangleIndex != track.Triangle && Dot3(ground.Normal, track.Normal) < 0.98f;
    if (!(len > 1.0f && (len > 8.0f || Dot3(dir, track.Direction) < 0.95f || groundChanged))) return;
    AddSkidSegment(track);
    // The next segment starts where this one ended.
    track.StartTime = RecordingClock();
    track.Triangle = ground.TriangleIndex;
    std::memcpy(track.Normal, ground.Normal, sizeof track.Normal);
    std::memcpy(track.Start, m, sizeof track.Start);
    std::memcpy(track.Direction, dir, sizeof dir);
    track.State = 2;
    k[0] = k[3];
    k[1] = k[2];
}

// Ends an open segment at m, fading out.
void CloseMark(WheelSkidRecord& track, const float* m, float hw) {
    if (track.State == 2) {
        float dir[3], s[3], len;
        if (Across(track, m, hw, dir, s, &len)) {
            SkidCorner* k = track.Segment.Corners;
            SetCorner(k[2], m, track.Normal, s, -1.0f, 0);
            SetCorner(k[3], m, track.Normal, s, 1.0f, 0);
            AddSkidSegment(track);
        }
    }
    track.State = 0;
}

} // namespace

void LayTyreMarks(CarRecord& car, float dt) {
    float side[3];
    Column3(car.Orientation, 0, side);
    const bool snow = int32_t(WeatherMode) == 3;
    for (int i = 0; i < 4; ++i) {
        WheelSkidRecord& track = car.Wheels[i];
        const WheelContact& ground = car.WheelContacts[i];
        const float* contact = car.ContactPoints[i];
        const float hw = WheelHalfWidth(car, i);
        // The mark runs along the tyre's tread, inwards of the contact point for narrow tyres.
        float offset = 1.0f - (i < 2 ? car.TypeData.RfBreitV : car.TypeData.RfBreitH) * 0.5f;
        if (i % 2 == 0) offset = -offset;
        float m[3];
        for (int k = 0; k < 3; ++k)
            m[k] = contact[k] + side[k] * offset;

        const float skid = std::fabs(car.SkidAmount[i]);
        const bool marking =
            !snow && ground.Touching && skid > 0.5f && SurfaceOfContact(ground).MarksFlag() != 0;
        car.SmokeTimer[i] = std::max(0.0f, car.SmokeTimer[i] - dt);
        if (!marking) {
            CloseMark(track, m, hw);
            continue;
        }

        float strength = (skid - 0.4f) * 1.6666f;
        if (strength > 0.65f && car.WheelSlipState[i] == 1) {
            car.SmokeTimer[i] += 2.0f * dt;
            if (car.SmokeTimer[i] > 1.0f) {
                car.SmokeTimer[i] = std::min(car.SmokeTimer[i], 4.0f);
                PuffSmoke(contact, car.SmokeTimer[i], hw);
            }
        }
        strength = std::min(strength, 0.7f);
        const uint32_t colour = uint32_t(int32_t(strength * 255.0f)) << 24;

        if (track.State == 0) {
            track.State = 1;
            track.StartTime = RecordingClock();
            track.Triangle = ground.TriangleIndex;
            std::memcpy(track.Normal, ground.Normal, sizeof track.Normal);
            std::memcpy(track.Start, m, sizeof track.Start);
        } else {
            ExtendMark(track, ground, m, hw, colour);
        }
    }
}
