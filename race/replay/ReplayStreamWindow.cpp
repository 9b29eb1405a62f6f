// Sliding windows over the replay streams of the race's own replay: each buffer follows what the play head
// needs, reusing the bytes it already holds and reading only the rest, in 2048-byte steps.
#include "engine/EngineDebugPrint.h"
#include "race/replay/ReplayFileRead.h"
#include "race/replay/ReplayPlayback.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kAlign = 2048;
constexpr uint64_t kMainBehind = 0x10000;
constexpr uint64_t kMainThreshold = 0x8000;
constexpr uint64_t kSkidBehind = 0x2D000;
constexpr uint64_t kSkidThreshold = 0x4800;
constexpr uint64_t kCloudsBehind = 0x18000;
constexpr uint64_t kCloudsThreshold = 0x4000;
// PYLO: the frame's record sits in the middle of the window, so that the walk back to the last key record
// (at most 16384 bytes plus one record earlier) and the next frame's record both stay inside it.
constexpr uint64_t kPyloBehind = 0xA000;
constexpr uint64_t kPyloThreshold = 0x4000;

ReplayFetchObserver g_FetchObserver = nullptr;
void* g_FetchObserverUser = nullptr;

uint64_t AlignDown(uint64_t v) {
    return v & ~(kAlign - 1);
}

uint64_t AlignUp(uint64_t v) {
    return AlignDown(v + kAlign - 1);
}

// The aligned anchor less the bytes kept behind it, never below floor.
uint64_t WantedStart(uint64_t anchor, uint64_t behind, uint64_t floor) {
    const uint64_t aligned = AlignDown(anchor);
    return std::max(aligned > behind ? aligned - behind : 0, floor);
}

void Report(ReplayStreamId id, ReplayFetchKind kind, uint64_t bytes, uint64_t offset) {
    static const char* const kNames[kReplayStreams] = {"MAIN", "SKID", "CLOUDS", "PYLO"};
    static const char* const kCases[] = {"FwdFetching", "BwdFetching", "Complete Fetching"};
    EngineDebugPrint("%s: %s %i (%i) Bytes\n", kNames[id], kCases[int(kind)], int(bytes), int(offset));
    if (g_FetchObserver) g_FetchObserver(id, kind, bytes, offset, g_FetchObserverUser);
}

// Brings the window to [start, end) once the wanted start lies threshold bytes or more from its start, or
// when the wanted window begins at the stream's first byte (floor) and the window does not: near the start
// the wanted start stops moving, and the bytes below the window would otherwise never be read.
void MoveWindow(ReplayStreamId id, uint64_t start, uint64_t end, uint64_t threshold, uint64_t floor) {
    ReplayStream& s = ReplayStreams[id];
    if (s.File == INVALID_HANDLE_VALUE || !s.Buffer || s.Capacity == 0 || start >= s.FileSize) return;
    end = std::min({end, start + s.Capacity, s.FileSize});
    if (end <= start) return;
    const uint64_t from = s.WindowStart;
    const uint64_t held = std::min(s.WindowStart + s.WindowLength, end);
    const uint64_t distance = start > from ? start - from : from - start;
    if (distance < threshold && !(start == floor && from != floor)) return;
    uint8_t* buffer = s.Buffer.get();
    if (distance < s.Capacity && start > from) {
        // Forward: the tail of the old window becomes the front; the rest up to the end is read.
        const uint64_t kept = held > start ? held - start : 0;
        if (kept > 0) std::memmove(buffer, buffer + (start - from), size_t(kept));
        const uint64_t missing = end - start - kept;
        const uint64_t got = missing > 0 ? ReadAt(s.File, start + kept, buffer + kept, missing) : 0;
        s.WindowStart = start;
        s.WindowLength = kept + got;
        if (missing > 0) Report(id, ReplayFetchKind::Forward, got, start + kept);
    } else if (distance < s.Capacity) {
        // Backward: the old window's front moves up behind the bytes read before it.
        const uint64_t front = from - start;
        const uint64_t kept = held > from ? held - from : 0;
        if (kept > 0) std::memmove(buffer + front, buffer, size_t(kept));
        const uint64_t got = ReadAt(s.File, start, buffer, front);
        s.WindowStart = start;
        s.WindowLength = got == front ? front + kept : got;
        Report(id, ReplayFetchKind::Backward, got, start);
    } else {
        const uint64_t got = ReadAt(s.File, start, buffer, end - start);
        s.WindowStart = start;
        s.WindowLength = got;
        Report(id, ReplayFetchKind::Complete, got, start);
    }
}

// SKID and CLOUDS: the window keeps behind bytes before the cursor's record.
void MoveRecordWindow(ReplayStreamId id, uint64_t recordSize, uint64_t window, uint64_t behind,
                      uint64_t threshold) {
    const ReplayStream& s = ReplayStreams[id];
    const uint64_t start = WantedStart(s.Cursor * recordSize + kReplayStreamHeaderSize, behind, 0);
    const uint64_t end = AlignUp(kReplayStreamHeaderSize + uint64_t(s.Count) * recordSize);
    MoveWindow(id, start, std::min(start + window, end), threshold, 0);
}

} // namespace

void SetReplayFetchObserver(ReplayFetchObserver observer, void* user) {
    g_FetchObserver = observer;
    g_FetchObserverUser = user;
}

void MoveReplayWindows(uint32_t frame) {
    const ReplayPlaybackState& p = ReplayPlayback;
    if (p.WholeFile || p.FrameCount == 0) return;
    const uint32_t n = std::min(frame, p.FrameCount - 1);

    const uint64_t frameSize = p.FrameSize;
    const uint64_t mainStart = WantedStart(frameSize * n + p.HeaderSize, kMainBehind, 0);
    const uint64_t mainEnd = AlignUp(frameSize * p.FrameCount + p.HeaderSize);
    MoveWindow(kReplayMain, mainStart, std::min(mainStart + kReplayMainWindow, mainEnd), kMainThreshold, 0);

    MoveRecordWindow(kReplaySkid, kSkidRecordSize, kReplaySkidWindow, kSkidBehind, kSkidThreshold);
    MoveRecordWindow(kReplayClouds, kCloudRecordSize, kReplayCloudsWindow, kCloudsBehind, kCloudsThreshold);

    // PYLO follows the frame's record; an index entry outside the record area leaves the window as it is.
    const ReplayStream& pylo = ReplayStreams[kReplayPylo];
    const uint64_t anchor = n < kReplayMaxFrames ? p.PyloIndex[n] : kPyloUnwritten;
    if (anchor < kPyloDataStart || anchor >= pylo.FileSize) return;
    const uint64_t pyloStart = WantedStart(anchor, kPyloBehind, kReplayPyloBufferStart);
    MoveWindow(kReplayPylo, pyloStart, std::min(pyloStart + kReplayPyloWindow, AlignUp(pylo.FileSize)),
               kPyloThreshold, kReplayPyloBufferStart);
}
