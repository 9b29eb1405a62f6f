// Blending two replay samples, as the recorder resamples and the player shows between frames.
#include "race/replay/ReplayFormat.h"

#include "engine/EngineMath.h"

#include <algorithm>

namespace {

float Lerp(float a, float b, float t) {
    // t of 0 gives a and 1 gives b; a of 2, b of 6 and t of 0.25 give 3.
    return a + (b - a) * t;
}

void Lerp3(const float* a, const float* b, float t, float* out) {
    for (int i = 0; i < 3; ++i)
        out[i] = Lerp(a[i], b[i], t);
}

void LerpPylonSlot(const PylonSlotSample& a, const PylonSlotSample& b, float t, PylonSlotSample* out) {
    // The blended slot is always marked in use and keeps a's object, whatever the states of a and
    // b.
    out->State = 1;
    out->Reference = a.Reference;
    Lerp3(a.Position, b.Position, t, out->Position);
    out->Shadow = Lerp(a.Shadow, b.Shadow, t);
    LerpFrames(a.Frame, b.Frame, out->Frame, t);
}

} // namespace

void InterpolateReplaySamples(const ReplaySample& a, const ReplaySample& b, float t, uint32_t cars,
                              ReplaySample* out) {
    Lerp3(a.CameraPosition, b.CameraPosition, t, out->CameraPosition);
    LerpFrames(a.CameraFrame, b.CameraFrame, out->CameraFrame, t);
    // Only the first cars entries, at most kMaxCars, are written; the rest of out is left as it
    // was.
    for (uint32_t c = 0; c < std::min<uint32_t>(cars, kMaxCars); ++c) {
        const ReplayCarSample& x = a.Cars[c];
        const ReplayCarSample& y = b.Cars[c];
        ReplayCarSample& o = out->Cars[c];
        o.Gas = Lerp(x.Gas, y.Gas, t);
        o.Brake = Lerp(x.Brake, y.Brake, t);
        o.Steer = Lerp(x.Steer, y.Steer, t);
        o.Rpm = Lerp(x.Rpm, y.Rpm, t);
        Lerp3(x.Position, y.Position, t, o.Position);
        LerpFrames(x.Frame, y.Frame, o.Frame, t);
        for (int w = 0; w < 4; ++w) {
            o.Suspension[w] = Lerp(x.Suspension[w], y.Suspension[w], t);
            o.WheelAngles[w] = Lerp(x.WheelAngles[w], y.WheelAngles[w], t);
        }
        // Contact bits and the segment are discrete, so they switch to b's values instead of
        // blending.
        o.ContactBits = y.ContactBits;
        o.Segment = y.Segment;
        Lerp3(x.BodyAngles, y.BodyAngles, t, o.BodyAngles);
    }
}

void InterpolatePylonSamples(const ReplayPylonSample& a, const ReplayPylonSample& b, float t,
                             PylonHomePoseFn home, ReplayPylonSample* out) {
    // Per slot: released now copies b; newly used or changed object blends from its home pose;
    // unused on both sides or held in state 2 on both keeps a; anything else blends a to b with
    // state 1.
    for (int32_t slot = 0; slot < kReplaySlots; ++slot) {
        const PylonSlotSample& x = a.Slots[slot];
        const PylonSlotSample& y = b.Slots[slot];
        PylonSlotSample& o = out->Slots[slot];
        const bool fresh = (x.State == 0 && y.State != 0) || (x.State != 0 && x.Reference != y.Reference);
        if (y.State == 0 && x.State != 0) {
            // A slot given back to the scenery is unused at once, not blended towards the origin.
            o = y;
        } else if (fresh) {
            // A pylon that appears or changes its object starts from that object's home pose.
            PylonSlotSample start = y;
            // Without a home callback the start is b itself, so the slot shows b's pose from the
            // first step.
            if (home) home(y.Reference, &start);
            LerpPylonSlot(start, y, t, &o);
        } else if (x.State == 0 || (x.State == 2 && y.State == 2)) {
            o = x;
        } else {
            LerpPylonSlot(x, y, t, &o);
        }
    }
}
