// Skid marks and particles of a replay, rebuilt from the SKID and CLOUDS records around the play head.
#include "engine/Particles.h"
#include "engine/Vec3.h"
#include "race/replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kParticleHistory = 15.0f; // seconds; older particles have long expired

// The records a stream's buffer holds in full: indices First .. End - 1.
struct HeldRecords {
    uint32_t First = 0;
    uint32_t End = 0;
    bool Holds(uint32_t i) const { return i >= First && i < End; }
};

HeldRecords Held(const ReplayStream& s, uint64_t recordSize) {
    if (s.File == INVALID_HANDLE_VALUE || !s.Buffer || s.Count == 0) return {};
    const uint64_t from = s.WindowStart, to = s.WindowStart + s.WindowLength;
    const uint64_t first =
        from <= kReplayStreamHeaderSize ? 0 : (from - kReplayStreamHeaderSize + recordSize - 1) / recordSize;
    const uint64_t end = to <= kReplayStreamHeaderSize ? 0 : (to - kReplayStreamHeaderSize) / recordSize;
    HeldRecords h;
    h.End = uint32_t(std::min<uint64_t>(end, s.Count));
    h.First = uint32_t(std::min<uint64_t>(first, h.End));
    return h;
}

const uint8_t* RecordAt(const ReplayStream& s, uint32_t i, uint64_t recordSize) {
    return s.Buffer.get() + (kReplayStreamHeaderSize + uint64_t(i) * recordSize - s.WindowStart);
}

ReplaySkidRecord SkidAt(uint32_t i) {
    ReplaySkidRecord r;
    DecodeSkidRecord(RecordAt(ReplayStreams[kReplaySkid], i, kSkidRecordSize), &r);
    return r;
}

ReplayCloudRecord CloudAt(uint32_t i) {
    ReplayCloudRecord r;
    DecodeCloudRecord(RecordAt(ReplayStreams[kReplayClouds], i, kCloudRecordSize), &r);
    return r;
}

// Moves the cursor forward while the next record has started and back while the current one has not,
// within the held records. A cursor outside them waits for the window to reach it.
template <typename StartOf>
void MoveCursor(ReplayStream& s, const HeldRecords& held, float head, StartOf startOf) {
    uint32_t c = s.Cursor;
    if (!held.Holds(c)) return;
    while (c + 1 < held.End && startOf(c + 1) <= head)
        ++c;
    while (c > held.First && startOf(c) > head)
        --c;
    s.Cursor = c;
}

// The records the skid ring was last built from: First .. Cursor.
int64_t g_RingCursor = -1;
int64_t g_RingFirst = -1;

// A segment still being laid at the head ends where the mark had got to.
void Shorten(const ReplaySkidRecord& r, float head, SkidSegment* segment) {
    if (!(r.Completion > head) || !(r.Completion > r.Start)) return;
    const float f = (head - r.Start) / (r.Completion - r.Start);
    if (!(f > 0.0f && f < 1.0f)) return;
    SkidCorner* k = segment->Corners;
    k[3].X = k[0].X + f * (k[3].X - k[0].X);
    k[3].Y = k[0].Y + f * (k[3].Y - k[0].Y);
    k[3].Z = k[0].Z + f * (k[3].Z - k[0].Z);
    k[2].X = k[1].X + f * (k[2].X - k[1].X);
    k[2].Y = k[1].Y + f * (k[2].Y - k[1].Y);
    k[2].Z = k[1].Z + f * (k[2].Z - k[1].Z);
}

// The particle a record stands for, age seconds after its emission.
void PlaceParticle(const ReplayCloudRecord& r, float age, ParticleSlot* p) {
    *p = ParticleSlot{};
    p->Active = 1;
    p->Stamp = r.Start;
    p->Lifetime = r.Lifetime;
    p->Age = age;
    p->Speed = r.Size;
    p->BaseSize = r.Value1;
    p->Growth = r.Value2;
    p->BaseAngle = r.StartAngle;
    p->Spin = r.AngleSpeed;
    p->Colour = r.Kind;
    // The same path the particle took in the race.
    const float travel = (age * 5.0f + 1.0f) * 0.6931472f * r.Size * 0.2f;
    for (int i = 0; i < 3; ++i) {
        p->Start[i] = r.Position[i];
        p->Direction[i] = r.Velocity[i];
        p->Position[i] = r.Position[i] + r.Velocity[i] * travel;
    }
    float angle = std::fmod(age * r.AngleSpeed + r.StartAngle, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    p->Angle = angle;
}

} // namespace

void UpdateReplaySkids(float head) {
    ReplayStream& s = ReplayStreams[kReplaySkid];
    const HeldRecords held = Held(s, kSkidRecordSize);
    if (!held.Holds(s.Cursor)) return;
    const uint32_t before = s.Cursor;
    MoveCursor(s, held, head, [](uint32_t i) { return SkidAt(i).Start; });
    const uint32_t c = s.Cursor;
    const bool started = SkidAt(c).Start <= head;
    const uint32_t wanted = c + 1 > uint32_t(kSkidRingSize) ? c + 1 - kSkidRingSize : 0;
    const uint32_t first = std::max(held.First, wanted);
    // Rebuilt when the cursor moved or was set from outside (restart), when the window now holds more of
    // the marks behind it (after a jump back), or when the ring was emptied.
    if (c == before && c == g_RingCursor && first == g_RingFirst && !(g_SkidCount == 0 && started)) return;
    g_RingCursor = c;
    g_RingFirst = first;
    g_SkidCount = 0;
    g_SkidWrap = 0;
    // Before the first mark has started nothing is drawn.
    if (!started) return;
    for (uint32_t i = first; i <= c; ++i) {
        ReplaySkidRecord r = SkidAt(i);
        Shorten(r, head, &r.Segment);
        g_SkidRing[g_SkidCount++] = r.Segment;
    }
}

void UpdateReplayParticles(float head) {
    ReplayStream& s = ReplayStreams[kReplayClouds];
    const HeldRecords held = Held(s, kCloudRecordSize);
    if (!held.Holds(s.Cursor)) return;
    MoveCursor(s, held, head, [](uint32_t i) { return CloudAt(i).Start; });
    int32_t live = 0;
    for (int64_t i = s.Cursor; i >= int64_t(held.First) && live < kParticleSlots; --i) {
        const ReplayCloudRecord r = CloudAt(uint32_t(i));
        const float end = r.Start + r.Lifetime;
        if (end < head - kParticleHistory) break;
        if (!(r.Start <= head && head < end)) continue;
        PlaceParticle(r, head - r.Start, &g_Particles[live++]);
    }
    for (int32_t i = live; i < kParticleSlots; ++i)
        g_Particles[i] = ParticleSlot{};
    g_LiveParticles = live;
}
