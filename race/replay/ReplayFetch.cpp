// One frame of playback's data: the MAIN frames around the play head and the pylon frames walked back
// through the PYLO index, each decoded once into two slots that are swapped as the head moves on, then
// blended and shown; the windows and the skid and particle rebuilds run in between.
#include "engine/EngineMath.h"
#include "engine/scenery/Scenario.h"
#include "race/replay/ReplayApply.h"
#include "race/replay/ReplayPlayback.h"
#include "race/replay/ReplayRecordState.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Decodes MAIN frame n into the slot unless the slot holds it already, the window does not hold the frame
// or the frame stored there carries another number; the slot then keeps what it had.
void DecodeMainFrame(uint32_t n, ReplayDecodedFrame& slot) {
    const ReplayPlaybackState& p = ReplayPlayback;
    if (slot.Number == int32_t(n)) return;
    const ReplayStream& s = ReplayStreams[kReplayMain];
    const uint64_t at = uint64_t(p.HeaderSize) + uint64_t(n) * p.FrameSize;
    if (!s.Buffer || p.FrameSize == 0 || at < s.WindowStart ||
        at + p.FrameSize > s.WindowStart + std::min(s.WindowLength, s.Capacity))
        return;
    const uint8_t* data = s.Buffer.get() + (at - s.WindowStart);
    if (data[0] != uint8_t(n) || data[1] != uint8_t(n >> 8)) return;
    ReplayTravelRange ranges[kMaxCars];
    for (uint32_t c = 0; c < kMaxCars; ++c)
        ranges[c] = {Cars[c].SpringMin, Cars[c].SpringMax};
    DecodeReplayFrame(data, p.CarCount, ranges, &slot.Sample);
    OrthonormalizeFrame(slot.Sample.CameraFrame);
    for (uint32_t c = 0; c < std::min<uint32_t>(p.CarCount, kMaxCars); ++c)
        OrthonormalizeFrame(slot.Sample.Cars[c].Frame);
    slot.Number = int32_t(n);
}

int32_t ListSize(size_t size) {
    return int32_t(std::min<size_t>(size, INT32_MAX));
}

// The pylon slots at frame n, from the newest record that holds each.
void DecodePylonFrame(uint32_t n, ReplayDecodedPylons& slot) {
    if (slot.Number == int32_t(n)) return;
    const ReplayStream& s = ReplayStreams[kReplayPylo];
    const PyloWindow window{s.Buffer.get(), s.WindowStart, std::min(s.WindowLength, s.Capacity)};
    static PylonFrameState walked;
    WalkPylonFrame(window, ReplayPlayback.PyloIndex, n, ListSize(TrackObjects.size()),
                   ListSize(ObjPositions.size()), &walked);
    slot.Sample = walked.Sample;
    slot.Number = int32_t(n);
}

// Swaps the two slots when the other one already holds frame n or the current one holds n + 1.
template <typename Slot> void ReuseSlots(Slot* slots, int32_t& current, uint32_t n) {
    if (slots[1 - current].Number == int32_t(n) || slots[current].Number == int32_t(n) + 1)
        current = 1 - current;
}

void FetchMain(uint32_t n, float t) {
    ReplayPlaybackState& p = ReplayPlayback;
    ReplayDecodedFrame& current = p.Frames[p.CurrentFrame];
    ReplayDecodedFrame& next = p.Frames[1 - p.CurrentFrame];
    DecodeMainFrame(n, current);
    DecodeMainFrame(n + 1, next);
    // Without frame n the cars stay where they are; without n + 1 they show n.
    if (current.Number != int32_t(n)) return;
    if (next.Number == int32_t(n) + 1)
        InterpolateReplaySamples(current.Sample, next.Sample, t, p.CarCount, &p.Applied);
    else
        p.Applied = current.Sample;
    ApplyReplaySample(p.Applied, p.CarCount);
}

void FetchPylons(uint32_t n, float t) {
    ReplayPlaybackState& p = ReplayPlayback;
    if (!ReplayStreams[kReplayPylo].Buffer) return;
    ReuseSlots(p.PylonFrames, p.CurrentPylons, n);
    ReplayDecodedPylons& current = p.PylonFrames[p.CurrentPylons];
    ReplayDecodedPylons& next = p.PylonFrames[1 - p.CurrentPylons];
    DecodePylonFrame(n, current);
    DecodePylonFrame(n + 1, next);
    InterpolatePylonSamples(current.Sample, next.Sample, t, PylonHomePose, &p.AppliedPylons);
    ApplyReplayPylons(p.AppliedPylons);
}

} // namespace

void FetchReplayStreams() {
    ReplayPlaybackState& p = ReplayPlayback;
    // Fewer than two frames leave nothing to show between.
    if (p.FrameCount < 2) return;
    if (!(p.PlayHead > 0.0f)) p.PlayHead = 0.0f;
    if (p.PlayHead > p.Duration) p.PlayHead = p.Duration;
    const uint32_t last = p.FrameCount - 2;
    const uint32_t n = std::min(uint32_t(std::floor(p.PlayHead * 15.0f)), last);
    p.Frame = int32_t(n);
    const float t = std::clamp((p.PlayHead - float(n) / 15.0f) * 15.0f, 0.0f, 1.0f);
    ReuseSlots(p.Frames, p.CurrentFrame, n);
    if (!p.WholeFile) MoveReplayWindows(n);
    FetchMain(n, t);
    UpdateReplaySkids(p.PlayHead);
    UpdateReplayParticles(p.PlayHead);
    FetchPylons(n, t);
}
