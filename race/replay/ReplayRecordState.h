#pragma once
// The replay recorder's state: the four open streams, the counts, the two raw samples the 15 Hz frames
// are resampled from, and the PYLO frame index. One global set, main thread only.
#include "platform/WinTypes.h"
#include "race/replay/ReplayFormat.h"

#include <cstdint>

// The recorder's files as game paths.
extern const char* const kReplayRecFolder;           // "ReplayRec"
extern const char* const kReplayRecNewStem;          // "ReplayRec\new"
extern const char* const kReplayRecLastStem;         // "ReplayRec\last"
extern const char* const kReplayStreamExtensions[4]; // "rpy", "rps", "rpc", "rpp": MAIN, SKID, CLOUDS, PYLO

enum ReplayStreamId { kReplayMain, kReplaySkid, kReplayClouds, kReplayPylo, kReplayStreams };

struct ReplayRecorderState {
    HANDLE Files[kReplayStreams] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                                    INVALID_HANDLE_VALUE};
    uint32_t CarCount = 0;
    uint32_t FrameCount = 0;
    uint32_t SkidCount = 0;
    uint32_t CloudCount = 0;
    float LastFrameTime = 0;
    ReplaySample Samples[2]{};
    ReplayPylonSample PylonSamples[2]{};
    ReplaySample* Older = &Samples[0];
    ReplaySample* Newer = &Samples[1];
    ReplayPylonSample* OlderPylons = &PylonSamples[0];
    ReplayPylonSample* NewerPylons = &PylonSamples[1];
    float OlderTime = 0;
    float NewerTime = 0;
    ReplaySample Interpolated{};
    ReplayPylonSample InterpolatedPylons{};
    ReplayTravelRange Ranges[kMaxCars]{};
    uint32_t PyloOffset = 0;    // where the next pylon record goes; 0 without a PYLO file
    uint32_t LastKeyOffset = 0; // 0: no key record yet
    uint32_t PyloIndex[kReplayMaxFrames] = {};
    // The first write of this recording that failed: its stream and error (kReplayStreams: none). A
    // recording with a failed write writes nothing more and does not replace the last one.
    ReplayStreamId FailedStream = kReplayStreams;
    DWORD FailedError = 0;
};
extern ReplayRecorderState ReplayRecorder;

// The current race's recorder had its MAIN file open: "last" is this race's replay.
extern bool ReplayRaceRecorded;
// Counts the recordings opened, so that one recording can be told from the next.
extern uint32_t ReplayRecordingNumber;

// Whether the stream is open.
bool ReplayStreamOpen(ReplayStreamId stream);

// Samples the camera (view 0) and the cars 0..cars-1 as they stand.
void SampleReplayCars(ReplaySample* sample, uint32_t cars);
// Samples the 64 slots of the pylon table.
void SampleReplayPylons(ReplayPylonSample* sample);
// The scenery object's pose a pylon reference starts from; the identity at the origin, unlit, for a
// reference outside the loaded lists.
void PylonHomePose(int16_t reference, PylonSlotSample* pose);
