/*
 * Validates replay headers against the file lengths before callers size buffers from them.
 * CheckReplayMain decodes and range-checks the MAIN header and cuts the stored frame count to
 * whole frames. CheckReplaySide does the same for a side stream's record count. CheckReplayPylo
 * checks the PYLO header against the MAIN frame count and counts usable index entries and records.
 * Nothing is read from disk here; the functions work only on bytes the caller has read.
 */
#include "race/replay/ReplayFormatCheck.h"

#include "race/replay/ReplayFormatBytes.h"

#include <algorithm>
#include <cstring>

using namespace replay_bytes;

bool CheckReplayMain(const uint8_t* data, size_t size, uint64_t fileSize, ReplayMainCheck* out) {
    *out = ReplayMainCheck{};
    // Bytes past the end of the file are not counted, so a buffer larger than the file cannot pass
    // the size checks.
    size = size_t(std::min<uint64_t>(size, fileSize));
    const char*& reason = out->Reason;
    if (size < 48 || !data)
        reason = "short header";
    else if (std::memcmp(data, kReplayMainMagic, 4) != 0)
        reason = "bad magic";
    else if (!DecodeReplayHeader(data, size, &out->Header))
        reason = "short header";
    // The range checks below run only on a decoded header; their order decides which reason is
    // reported when several values are bad.
    if (reason) return false;
    const ReplayHeader& h = out->Header;
    if (h.CarCount < 1 || h.CarCount > kMaxCars)
        reason = "car count outside 1..8";
    else if (h.RaceMode != 0 && h.RaceMode != 2)
        reason = "race mode not recorded";
    else if (h.WeatherMode > 3)
        reason = "weather mode outside 0..3";
    else if (h.PlayerCar >= h.CarCount)
        reason = "player car not below the car count";
    else if (h.SceneryVariant > 4)
        reason = "variant word above 4";
    else if (!std::memchr(h.TrackName, 0, sizeof h.TrackName))
        reason = "track name without NUL";
    else if (size < ReplayHeaderSize(h.CarCount))
        reason = "short header";
    if (reason) return false;
    out->HeaderSize = ReplayHeaderSize(h.CarCount);
    out->FrameSize = ReplayFrameSize(h.CarCount);
    // fileSize is at least HeaderSize here because the header passed the size check, so the
    // subtraction cannot wrap. Example: a file holding the header plus 2.5 frames gives 2 whole
    // frames, and a stored count of 10 becomes Frames 2.
    out->WholeFrames =
        uint32_t(std::min<uint64_t>((fileSize - out->HeaderSize) / out->FrameSize, UINT32_MAX));
    out->Frames = std::min(h.FrameCount, out->WholeFrames);
    return true;
}

ReplaySideCheck CheckReplaySide(const uint8_t* data, size_t size, uint64_t fileSize, const char magic[4],
                                uint32_t recordSize) {
    ReplaySideCheck check;
    if (!data) return check;
    check.State = ReplaySideState::Ignored;
    uint32_t count = 0;
    if (!DecodeReplayStreamHeader(data, size_t(std::min<uint64_t>(size, fileSize)), magic, &count) ||
        count < 1)
        return check;
    check.State = ReplaySideState::Ok;
    // recordSize must be nonzero. Example: a stored count of 100 in a file with 40.5 records after
    // the header gives 40.
    check.Records = uint32_t(std::min<uint64_t>(count, (fileSize - kReplayStreamHeaderSize) / recordSize));
    return check;
}

void DecodePyloIndex(const uint8_t* data, uint32_t* index) {
    for (uint32_t f = 0; f < kReplayMaxFrames; ++f)
        index[f] = Get32(data + kReplayStreamHeaderSize + 4 * f);
}

ReplayPyloCheck CheckReplayPylo(const uint8_t* data, uint64_t fileSize, uint32_t mainFrames) {
    ReplayPyloCheck check;
    if (!data) return check;
    check.State = ReplaySideState::Ignored;
    if (!DecodePyloHeader(data, size_t(fileSize), &check.Header) || fileSize < kPyloDataStart ||
        check.Header.FrameCount != mainFrames)
        return check;
    check.State = ReplaySideState::Ok;
    const uint64_t end = std::min<uint64_t>(check.Header.EndOffset, fileSize);
    check.End = uint32_t(end);
    for (uint32_t f = 0; f < kReplayMaxFrames; ++f) {
        const uint64_t at = Get32(data + kReplayStreamHeaderSize + 4 * f);
        // An entry counts when it points into the record area with room for a record's 4-byte
        // head.
        if (at >= kPyloDataStart && at + 4 <= end) ++check.Indexed;
    }
    // Records sit back to back from kPyloDataStart: frame number and entry count as 16-bit words,
    // then count entries; the walk stops at the first record that would run past end.
    for (uint64_t at = kPyloDataStart; at + 4 <= end;) {
        const uint32_t count = Get16(data + at + 2);
        const uint64_t next = at + 4 + uint64_t(count) * kPyloEntrySize;
        if (next > end) break;
        if (count == uint32_t(kReplaySlots)) ++check.Keys;
        at = next;
    }
    return check;
}

const char* ReplaySideStateText(ReplaySideState state) {
    switch (state) {
    case ReplaySideState::Ok:
        return "ok";
    case ReplaySideState::Ignored:
        return "ignored";
    default:
        return "absent";
    }
}
