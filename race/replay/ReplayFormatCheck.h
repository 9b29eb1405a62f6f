#pragma once
// Checks replay files before anything is sized from them: the MAIN header's values, and how many frames
// and records the files really hold. Pure: the caller reads the bytes.
#include "race/replay/ReplayFormat.h"

#include <cstddef>
#include <cstdint>

struct ReplayMainCheck {
    const char* Reason = nullptr; // why the replay is refused; null when it would be played
    ReplayHeader Header;
    uint32_t HeaderSize = 0;
    uint32_t FrameSize = 0;
    uint32_t WholeFrames = 0; // whole frames in the file
    uint32_t Frames = 0;      // the stored frame count cut to the whole frames
};
// data: the file's first size bytes (at least its header when the file holds it); fileSize: its length.
// Refuses a short header, a wrong magic, a car count outside 1..8, race modes other than 0 and 2, a
// weather mode outside 0..3, a player car not below the car count, a variant word above 4 and a track
// name without a NUL. The reason is also in out->Reason.
bool CheckReplayMain(const uint8_t* data, size_t size, uint64_t fileSize, ReplayMainCheck* out);

enum class ReplaySideState { Absent, Ignored, Ok };

// SKID or CLOUDS: absent (no data), ignored (short header, wrong magic, no records) or ok with the
// stored count cut to the whole records present.
struct ReplaySideCheck {
    ReplaySideState State = ReplaySideState::Absent;
    uint32_t Records = 0;
};
ReplaySideCheck CheckReplaySide(const uint8_t* data, size_t size, uint64_t fileSize, const char magic[4],
                                uint32_t recordSize);

// PYLO: ok only with a whole header and index and the MAIN frame count. End is the stored end offset cut
// to the file; the index entries and key records are counted over the bytes present.
struct ReplayPyloCheck {
    ReplaySideState State = ReplaySideState::Absent;
    PyloHeader Header;
    uint32_t End = 0;
    uint32_t Indexed = 0; // index entries naming a record
    uint32_t Keys = 0;    // records holding all 64 slots
};
// data: the whole file (fileSize bytes); null when it is missing.
ReplayPyloCheck CheckReplayPylo(const uint8_t* data, uint64_t fileSize, uint32_t mainFrames);

// Reads the frame index of a PYLO file into index (kReplayMaxFrames entries).
void DecodePyloIndex(const uint8_t* data, uint32_t* index);

// Text of a side state: "ok", "absent", "ignored".
const char* ReplaySideStateText(ReplaySideState state);
