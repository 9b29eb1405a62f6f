// The replay recorder: opens the four streams when a race or training session starts, writes 15 Hz
// frames resampled from the race's own frames, the skid and particle records as they happen, and on
// closing patches the counts and renames the files from "new" to "last".
#include "race/ReplayRecord.h"

#include "engine/scenery/Scenario.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "race/RaceServices.h"
#include "race/ReplayRecordState.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

// A stream's file name is a stem plus the extension at its stream number; recordings use the new
// stem until closing renames them.
const char* const kReplayRecFolder = "ReplayRec";
const char* const kReplayRecNewStem = "ReplayRec\\new";
const char* const kReplayRecLastStem = "ReplayRec\\last";
const char* const kReplayStreamExtensions[4] = {"rpy", "rps", "rpc", "rpp"};

// Set only once a recording's main stream is open; the number counts such openings.
ReplayRecorderState ReplayRecorder;
bool ReplayRaceRecorded = false;
uint32_t ReplayRecordingNumber = 0;

namespace {

// Bytes of one frame and one pylon record, assembled here and written in one call.
uint8_t g_FrameBuffer[kReplayMaxFrameSize];
// Holds one encoded pylon record; EncodePylonRecord returns how many of its bytes to write.
uint8_t g_PylonBuffer[kPyloMaxRecordSize];
// The pylon stream's encoded frame-offset table, written after its header at open and again over
// it at close.
uint8_t g_IndexBuffer[kPyloIndexSize];

// Write errors are not checked: a recording that cannot be written is simply short.
void Write(HANDLE file, const void* data, uint32_t size) {
    DWORD written = 0;
    WriteFile(file, data, size, &written, nullptr);
}

void WriteIndex(HANDLE file) {
    EncodePyloIndex(ReplayRecorder.PyloIndex, g_IndexBuffer);
    Write(file, g_IndexBuffer, kPyloIndexSize);
}

// For example the new stem and stream 0 give ReplayRec\new.rpy.
std::string RecordingStreamPath(const char* stem, int stream) {
    return std::string(stem) + "." + kReplayStreamExtensions[stream];
}

// Least significant byte first (0x01020304 goes out as 04 03 02 01), at a byte offset from the
// file start.
void WriteU32At(HANDLE file, LONG offset, uint32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    SetFilePointer(file, offset, nullptr, FILE_BEGIN);
    Write(file, bytes, 4);
}

// CREATE_ALWAYS empties an earlier file; a failed create gives INVALID_HANDLE_VALUE, which
// ReplayStreamOpen reports as closed.
HANDLE CreateStream(int stream) {
    return CreateFileA(RecordingStreamPath(kReplayRecNewStem, stream).c_str(), GENERIC_WRITE, 0, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void WriteHeader(HANDLE file, uint32_t cars) {
    ReplayHeader h;
    h.CarCount = cars;
    // A variant outside 1..4 is stored as 0, as is a player car outside the recorded cars.
    h.SceneryVariant = ScenarioVariant >= 1 && ScenarioVariant <= 4 ? uint32_t(ScenarioVariant) : 0;
    h.Track = uint32_t(RaceSetup.Variant);
    h.RaceMode = uint32_t(RaceSetup.RaceMode);
    h.WeatherMode = uint32_t(RaceSetup.WeatherMode);
    h.PlayerCar = PlayerCar >= 0 && uint32_t(PlayerCar) < cars ? uint32_t(PlayerCar) : 0;
    std::memcpy(h.TrackName, RaceSetup.TrackName, sizeof h.TrackName);
    // The copy fills the whole field, so the last byte is zeroed to keep the name terminated.
    h.TrackName[sizeof h.TrackName - 1] = 0;
    for (uint32_t c = 0; c < cars; ++c) {
        const CarRecord& car = Cars[c];
        ReplayCarEntry& e = h.Cars[c];
        if (car.Type) {
            std::memcpy(e.TypeName, car.Type->TypeName, 12);
            e.TypeRow = uint32_t(car.Type->TypeId);
        }
        std::memcpy(e.PlateText, car.PlateText, sizeof car.PlateText);
        e.Setup[0] = uint32_t(car.ColorIndex);
        e.Setup[1] = uint32_t(car.VariantFlag);
        e.Setup[2] = uint32_t(car.DriverIndex);
        e.Setup[3] = uint32_t(car.PlateStyle);
    }
    uint8_t bytes[kReplayMaxHeaderSize];
    EncodeReplayHeader(h, bytes);
    // Only the header size for this car count is written.
    Write(file, bytes, ReplayHeaderSize(cars));
}

void WriteFrame() {
    ReplayRecorderState& r = ReplayRecorder;
    const uint16_t number = uint16_t(r.FrameCount);
    EncodeReplayFrame(number, r.Interpolated, r.CarCount, r.Ranges, g_FrameBuffer);
    Write(r.Files[kReplayMain], g_FrameBuffer, ReplayFrameSize(r.CarCount));
    // Without a pylon stream only the main frame is written.
    if (!ReplayStreamOpen(kReplayPylo)) return;
    // The frame's index entry is the byte offset where its pylon record starts.
    r.PyloIndex[r.FrameCount] = r.PyloOffset;
    // Key records: the first one, then the first record starting kPyloKeyInterval or more bytes
    // past the last key.
    const bool key = r.LastKeyOffset == 0 || r.PyloOffset - r.LastKeyOffset >= kPyloKeyInterval;
    if (key) r.LastKeyOffset = r.PyloOffset;
    const uint32_t size = EncodePylonRecord(number, r.InterpolatedPylons, key, g_PylonBuffer);
    Write(r.Files[kReplayPylo], g_PylonBuffer, size);
    r.PyloOffset += size;
}

// Effect records go only to an open stream of a recording that is not yet full.
bool EffectStreamWritable(ReplayStreamId stream) {
    return ReplayStreamOpen(kReplayMain) && ReplayStreamOpen(stream) &&
           ReplayRecorder.FrameCount < kReplayMaxFrames;
}

} // namespace

bool ReplayStreamOpen(ReplayStreamId stream) {
    return ReplayRecorder.Files[stream] != INVALID_HANDLE_VALUE;
}

void OpenReplayRecording() {
    CloseReplayRecording();
    ReplayRaceRecorded = false;
    // Only race modes 0 and 2 with 1 to kMaxCars cars are recorded.
    if (RaceSetup.RaceMode != 0 && RaceSetup.RaceMode != 2) return;
    if (CarCount < 1 || CarCount > kMaxCars) return;
    ReplayRecorderState& r = ReplayRecorder;
    CreateDirectoryA(kReplayRecFolder, nullptr);
    r.Files[kReplayMain] = CreateStream(kReplayMain);
    // Without a main stream nothing else is opened and ReplayRaceRecorded stays false.
    if (!ReplayStreamOpen(kReplayMain)) return;
    r.CarCount = uint32_t(CarCount);
    WriteHeader(r.Files[kReplayMain], r.CarCount);
    for (uint32_t c = 0; c < r.CarCount; ++c)
        r.Ranges[c] = {Cars[c].SpringMin, Cars[c].SpringMax};

    uint8_t header[kReplayStreamHeaderSize];
    const std::pair<ReplayStreamId, const char*> sides[] = {{kReplaySkid, kReplaySkidMagic},
                                                            {kReplayClouds, kReplayCloudsMagic}};
    for (const auto& [stream, magic] : sides) {
        r.Files[stream] = CreateStream(stream);
        // A side stream that cannot be created is left out; recording goes on.
        if (!ReplayStreamOpen(stream)) continue;
        EncodeReplayStreamHeader(magic, 0, header);
        Write(r.Files[stream], header, sizeof header);
    }
    r.Files[kReplayPylo] = CreateStream(kReplayPylo);
    r.PyloOffset = 0;
    if (ReplayStreamOpen(kReplayPylo)) {
        // The index starts all kPyloUnwritten, so frames never reached read as unwritten.
        EncodePyloHeader({0, kPyloDataStart}, header);
        Write(r.Files[kReplayPylo], header, sizeof header);
        std::fill(std::begin(r.PyloIndex), std::end(r.PyloIndex), kPyloUnwritten);
        WriteIndex(r.Files[kReplayPylo]);
        r.PyloOffset = kPyloDataStart;
    }

    r.FrameCount = r.SkidCount = r.CloudCount = 0;
    ReplayRecordClock = 0;
    r.LastFrameTime = r.OlderTime = r.NewerTime = 0;
    r.LastKeyOffset = 0;
    // Older and Newer are swapped each step rather than copied.
    r.Older = &r.Samples[0];
    r.Newer = &r.Samples[1];
    r.OlderPylons = &r.PylonSamples[0];
    r.NewerPylons = &r.PylonSamples[1];
    ReplayRaceRecorded = true;
    ++ReplayRecordingNumber;
}

void RecordReplayStep() {
    ReplayRecorderState& r = ReplayRecorder;
    if (!ReplayStreamOpen(kReplayMain) || r.FrameCount >= kReplayMaxFrames) return;
    std::swap(r.Older, r.Newer);
    std::swap(r.OlderPylons, r.NewerPylons);
    r.OlderTime = r.NewerTime;
    r.NewerTime = ReplayRecordClock;
    SampleReplayCars(r.Newer, r.CarCount);
    SampleReplayPylons(r.NewerPylons);
    // On the first step both ends are the same sample.
    if (r.FrameCount == 0) {
        *r.Older = *r.Newer;
        *r.OlderPylons = *r.NewerPylons;
        r.OlderTime = r.NewerTime;
    }
    // Runs while a frame time or more separates the clock from the last frame, and once for frame
    // 0 without advancing: with the clock 2.5 frame times past, two frames are written and half a
    // frame time is left over.
    while (!(ReplayRecordClock - r.LastFrameTime < kReplayFrameTime && r.FrameCount > 0)) {
        if (r.FrameCount > 0) r.LastFrameTime += kReplayFrameTime;
        const float span = r.NewerTime - r.OlderTime;
        // t is the frame's fraction of the way from the older sample's time to the newer's; 0 when
        // both times match.
        const float t = span > 0 ? (r.LastFrameTime - r.OlderTime) / span : 0.0f;
        InterpolateReplaySamples(*r.Older, *r.Newer, t, r.CarCount, &r.Interpolated);
        InterpolatePylonSamples(*r.OlderPylons, *r.NewerPylons, t, PylonHomePose, &r.InterpolatedPylons);
        WriteFrame();
        // Reaching the cap ends the loop and all later steps.
        if (++r.FrameCount >= kReplayMaxFrames) break;
    }
    ReplayRecordClock += FrameTime;
}

void WriteSkidRecord(const SkidSegment& segment, float startTime) {
    if (!EffectStreamWritable(kReplaySkid)) return;
    uint8_t bytes[kSkidRecordSize];
    EncodeSkidRecord(segment, ReplayRecordClock, startTime, bytes);
    Write(ReplayRecorder.Files[kReplaySkid], bytes, sizeof bytes);
    // The count is patched into the stream header on close.
    ++ReplayRecorder.SkidCount;
}

void WriteCloudRecord(const ParticleSlot& slot) {
    if (!EffectStreamWritable(kReplayClouds)) return;
    uint8_t bytes[kCloudRecordSize];
    EncodeCloudRecord(slot, bytes);
    Write(ReplayRecorder.Files[kReplayClouds], bytes, sizeof bytes);
    ++ReplayRecorder.CloudCount;
}

void CloseReplayRecording() {
    ReplayRecorderState& r = ReplayRecorder;
    if (!ReplayStreamOpen(kReplayMain)) return;
    HANDLE* f = r.Files;
    // Counts go at byte 4 of each header; counts is indexed by stream number, its first entry only
    // a filler.
    WriteU32At(f[kReplayMain], 4, r.FrameCount);
    const uint32_t counts[] = {0, r.SkidCount, r.CloudCount};
    for (int stream : {kReplaySkid, kReplayClouds})
        if (ReplayStreamOpen(ReplayStreamId(stream))) WriteU32At(f[stream], 4, counts[stream]);
    if (ReplayStreamOpen(kReplayPylo)) {
        // Frame count at byte 4, data end at byte 8, then the index over its placeholder after the
        // header.
        WriteU32At(f[kReplayPylo], 4, r.FrameCount);
        WriteU32At(f[kReplayPylo], 8, r.PyloOffset);
        SetFilePointer(f[kReplayPylo], kReplayStreamHeaderSize, nullptr, FILE_BEGIN);
        WriteIndex(f[kReplayPylo]);
    }
    // Kept before the handles are reset, for the renaming below.
    bool opened[kReplayStreams];
    for (int stream = 0; stream < kReplayStreams; ++stream) {
        opened[stream] = ReplayStreamOpen(ReplayStreamId(stream));
        if (opened[stream]) CloseHandle(f[stream]);
        f[stream] = INVALID_HANDLE_VALUE;
    }
    // Every last file goes, so no stream of an older recording stays beside this one's.
    for (int stream = 0; stream < kReplayStreams; ++stream)
        DeleteFileA(RecordingStreamPath(kReplayRecLastStem, stream).c_str());
    // Only this recording's streams take the "last" names; a stale "new" file stays where it is.
    for (int stream = 0; stream < kReplayStreams; ++stream)
        if (opened[stream])
            MoveFileA(RecordingStreamPath(kReplayRecNewStem, stream).c_str(),
                      RecordingStreamPath(kReplayRecLastStem, stream).c_str());
}
