/*
 * Prints the replay lines of race play. While the engine state is 0 and the recorder's MAIN stream
 * is open, it prints the recorder counters. Otherwise it prints the playback state while the MAIN
 * replay file is valid. Separately, WatchReplayFetches installs PrintFetch as the fetch observer,
 * so each window read is printed with the frame the caller's counter holds at that moment.
 */
#include "tools/harness/RacePlayReplay.h"

#include "engine/Particles.h"
#include "race/pylons/Pylons.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayPlayback.h"

#include <cinttypes>
#include <cstdio>

namespace {

void PrintFetch(ReplayStreamId stream, ReplayFetchKind kind, uint64_t bytes, uint64_t offset, void* user) {
    // Names are indexed by stream id; an id out of range prints "?".
    static const char* const kStreams[kReplayStreams] = {"MAIN", "SKID", "CLOUDS", "PYLO"};
    const char* name = stream >= 0 && stream < kReplayStreams ? kStreams[stream] : "?";
    const char* how = kind == ReplayFetchKind::Forward    ? "fwd"
                      : kind == ReplayFetchKind::Backward ? "bwd"
                                                          : "complete";
    // The frame is read through the pointer at each fetch, so it is the frame current when the
    // read happens, not when watching began.
    std::printf("frame %u fetch %s %s %" PRIu64 " %" PRIu64 "\n", *static_cast<const uint32_t*>(user), name,
                how, bytes, offset);
}

} // namespace

void PrintRacePlayReplay(uint32_t frame) {
    if (!LoadDone) return;
    // Engine state 0 is taken as recording; any other state is checked for playback.
    if (EngineState == 0) {
        if (!ReplayStreamOpen(kReplayMain)) return;
        const ReplayRecorderState& r = ReplayRecorder;
        std::printf("frame %u record frames %u clock %.4f skids %u clouds %u pylo %u\n", frame, r.FrameCount,
                    double(ReplayRecordClock), r.SkidCount, r.CloudCount, r.PyloOffset);
        return;
    }
    if (ReplayStreams[kReplayMain].File == INVALID_HANDLE_VALUE) return;
    const ReplayPlaybackState& p = ReplayPlayback;
    std::printf(
        "frame %u replay head %.4f frame %d speed %.4f paused %d camera %d car %d segment %d skids %d "
        "particles %d pylons %d\n",
        frame, double(p.PlayHead), p.Frame, double(p.Speed), Paused ? 1 : 0, p.CameraMode, CameraCar,
        p.CameraSegment, g_SkidCount, g_LiveParticles, PylonCount);
}

void WatchReplayFetches(const uint32_t* frame) {
    // The observer's user argument is a void*, so the const is cast away; PrintFetch only reads
    // through it.
    if (frame)
        SetReplayFetchObserver(PrintFetch, const_cast<uint32_t*>(frame));
    else
        SetReplayFetchObserver(nullptr, nullptr);
}
