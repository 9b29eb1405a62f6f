#pragma once
// Replay playback: the four streams read back (whole files for a saved replay, sliding windows for the
// race's own one) and the playback state. The replay's loading, hand-over, tear-down and frame run beside
// the race's in race/frame/ReplayLifeCycle.h.
#include "platform/WinTypes.h"
#include "race/replay/ReplayFormat.h"
#include "race/replay/ReplayRecordState.h"

#include <cstdint>
#include <memory>

// Window sizes of the streams read through a window.
constexpr uint32_t kReplayMainWindow = 0x20000;
constexpr uint32_t kReplaySkidWindow = 0x36000;
constexpr uint32_t kReplayCloudsWindow = 0x20000;
constexpr uint32_t kReplayPyloWindow = 0x14000;
// The PYLO buffer starts at this file offset (within the frame index).
constexpr uint32_t kReplayPyloBufferStart = 0x10000;

// The replay's cameras, as ReplayPlaybackState::CameraMode and the camera scheduler hold them: the pose
// the race recorded (no track line loaded), three cameras high beside the road whose lens follows the
// car's distance (wide, close) or stays long, and a low camera at the road's edge. F1 steps through the
// four trackside cameras in this order.
enum class ReplayCameraKind : int32_t {
    Recorded = 0,
    HighWide = 1,
    HighClose = 2,
    HighTele = 3,
    Roadside = 4
};

// One replay stream read back: its file, its buffer and the part of the file the buffer holds.
struct ReplayStream {
    HANDLE File = INVALID_HANDLE_VALUE;
    std::unique_ptr<uint8_t[]> Buffer;
    uint64_t Capacity = 0;    // bytes of the buffer
    uint64_t WindowStart = 0; // file offset of the buffer's first byte
    uint64_t WindowLength = 0;
    uint64_t FileSize = 0;
    uint32_t Count = 0;  // records (SKID, CLOUDS) from the header, cut to the file
    uint32_t Cursor = 0; // SKID and CLOUDS: the current record
};
extern ReplayStream ReplayStreams[kReplayStreams];

// A car of the replay as its MAIN header names it.
struct ReplayCarTableEntry {
    int32_t TypeRow = 0;
    int32_t Setup[4] = {}; // colour, model variant, driver figure, plate style (0-based)
    char PlateText[33] = {};
};

// A decoded MAIN frame and a decoded pylon frame, tagged with their frame number (-1 empty).
struct ReplayDecodedFrame {
    int32_t Number = -1;
    ReplaySample Sample{};
};
struct ReplayDecodedPylons {
    int32_t Number = -1;
    ReplayPylonSample Sample{};
};

struct ReplayPlaybackState {
    bool WholeFile = false; // a saved replay ("LoadReplay"); else the race's own
    float PlayHead = 0;     // seconds
    float Speed = 1.0f;
    float Duration = 0; // (frames - 2) / 15, never below 0
    uint32_t FrameCount = 0;
    uint32_t StoredFrameCount = 0; // the header's count, before cutting to the file
    uint32_t CarCount = 0;
    uint32_t FrameSize = 0;
    uint32_t HeaderSize = 0;
    uint32_t SceneryVariant = 0;
    int32_t CameraMode = int32_t(ReplayCameraKind::HighWide); // a ReplayCameraKind
    bool ManualCamera = false;
    int32_t CameraSegment = 0;
    bool FirstPlacement = true;
    int32_t SchedulerWait[4] = {1, 2, 3, 4};
    int32_t SchedulerMode[4] = {1, 3, 4, 2};
    ReplayCarTableEntry CarTable[kMaxCars]{};
    char TrackName[64] = {};
    uint32_t PyloIndex[kReplayMaxFrames] = {};
    // The two decoded frames of each kind: slot Current* is "current", the other one "next".
    ReplayDecodedFrame Frames[2]{};
    ReplayDecodedPylons PylonFrames[2]{};
    int32_t CurrentFrame = 0;
    int32_t CurrentPylons = 0;
    int32_t Frame = 0;      // n of the last fetch: the frame at or before the play head
    ReplaySample Applied{}; // the interpolated sample the cars show
    ReplayPylonSample AppliedPylons{};
};
extern ReplayPlaybackState ReplayPlayback;

// Opens the replay's streams: whole files (check false) or windows checked against the loaded race
// (check true). True when the replay is ready; a damaged or (in check mode) mismatched file gives false.
bool OpenReplay(const char* path, int32_t check);
// Reads what the play head needs and applies it: MAIN frames n and n + 1 decoded (reusing the slots),
// interpolated and set on the camera and cars; the windows moved; skid marks, particles and pylons rebuilt.
void FetchReplayStreams();
// Window mode: moves each stream's window toward what frame n and the SKID and CLOUDS cursors need.
void MoveReplayWindows(uint32_t frame);
// Moves the SKID cursor to the play head and, when it moved, rebuilds the skid ring from the records.
void UpdateReplaySkids(float playHead);
// Moves the CLOUDS cursor to the play head and rebuilds the particle pool from the records.
void UpdateReplayParticles(float playHead);
// Places the replay camera (view 0): the recorded pose without a track line, else the trackside cameras.
void UpdateReplayCamera();
// Window reads as they happen, for the tools: the stream, the case, the bytes read and the file offset.
enum class ReplayFetchKind { Forward, Backward, Complete };
using ReplayFetchObserver = void (*)(ReplayStreamId stream, ReplayFetchKind kind, uint64_t bytes,
                                     uint64_t offset, void* user);
void SetReplayFetchObserver(ReplayFetchObserver observer, void* user);
// The camera scheduler's four (wait, mode) pairs back to (1, 1), (2, 3), (3, 4), (4, 2).
void ResetReplayCameraScheduler();
// The mode of the next cut: the pair with the smallest wait, whose wait the others lose and which then waits
// 2..6 cuts more.
int32_t NextReplayCameraMode();
// Closes every open replay file and frees its buffer.
void CloseReplayStreams();
// The replay file the last "LoadReplay" asked for.
extern char ReplayFilePath[64];
