#pragma once
// Replay recording of the race being driven.
#include "engine/Particles.h"

// Starts recording into "ReplayRec\new.*" for a race or training session (race modes 0 and 2).
void OpenReplayRecording();
// Patches the counts, flushes and closes the streams and renames them to "ReplayRec\last.*"; nothing when
// closed. A recording with a failed write (or flush or close) is deleted instead, "last.*" keeps the
// previous replay, and standard error says why; when a rename fails, "last.*" holds no replay. Killed at
// any point, "last.*" holds the previous replay, this one or none, never streams of two races.
void CloseReplayRecording();
// Once per race frame: samples the race and writes the 15 Hz frames due, then advances the recording
// clock by the frame time.
void RecordReplayStep();

// Replay recording of an emitted particle and of a committed skid segment with its start time on the
// recording clock. They write only while a recording is open and not full.
void WriteCloudRecord(const ParticleSlot& slot);
void WriteSkidRecord(const SkidSegment& segment, float startTime);
