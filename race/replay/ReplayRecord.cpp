// The replay recorder: opens the four streams when a race or training session starts, writes 15 Hz
// frames resampled from the race's own frames, the skid and particle records as they happen, and on
// closing patches the counts and renames the files from "new" to "last". Every write is checked: a
// recording that could not be written whole is dropped. The files of "last" belong to one race at every
// moment, whether the close fails or the process is killed at any point of it.
#include "race/replay/ReplayRecord.h"

#include "engine/UserMessage.h"
#include "engine/scenery/Scenario.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "race/state/CarRecord.h"
#include "race/audio/Mixer.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayRecordState.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

const char* const kReplayRecFolder = "ReplayRec";
const char* const kReplayRecNewStem = "ReplayRec\\new";
const char* const kReplayRecLastStem = "ReplayRec\\last";
const char* const kReplayStreamExtensions[4] = {"rpy", "rps", "rpc", "rpp"};

ReplayRecorderState ReplayRecorder;
bool ReplayRaceRecorded = false;
uint32_t ReplayRecordingNumber = 0;

namespace {

// Bytes of one frame and one pylon record, assembled here and written in one call.
uint8_t g_FrameBuffer[kReplayMaxFrameSize];
uint8_t g_PylonBuffer[kPyloMaxRecordSize];
uint8_t g_IndexBuffer[kPyloIndexSize];

bool RecordingFailed() {
    return ReplayRecorder.FailedStream != kReplayStreams;
}

// Keeps the first failure of the recording with the thread's last error.
void NoteFailure(ReplayStreamId stream) {
    if (RecordingFailed()) return;
    ReplayRecorder.FailedStream = stream;
    ReplayRecorder.FailedError = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_DISK_FULL;
}

// One block to a stream; after a failed write the recording writes nothing more.
void Write(ReplayStreamId stream, const void* data, uint32_t size) {
    if (RecordingFailed()) return;
    DWORD written = 0;
    if (!WriteFile(ReplayRecorder.Files[stream], data, size, &written, nullptr) || written != size)
        NoteFailure(stream);
}

void WriteIndex() {
    EncodePyloIndex(ReplayRecorder.PyloIndex, g_IndexBuffer);
    Write(kReplayPylo, g_IndexBuffer, kPyloIndexSize);
}

std::string RecordingStreamPath(const char* stem, int stream) {
    return std::string(stem) + "." + kReplayStreamExtensions[stream];
}

void WriteU32At(ReplayStreamId stream, LONG offset, uint32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    if (SetFilePointer(ReplayRecorder.Files[stream], offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        NoteFailure(stream);
    Write(stream, bytes, 4);
}

const char* ErrorReason(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
        return "the disk is full";
    case ERROR_ACCESS_DENIED:
        return "access denied";
    default:
        return "a write error";
    }
}

// How far a close came: the recording's files are still all "new" (written, or the previous replay's MAIN
// file could not be removed), or that file is gone and the streams are being moved.
enum class CloseStage { kWriting, kReplacing, kMoving };

// Drops a recording that could not be written or moved whole: its files go. While writing, "last" stays as
// it was; once moving has begun, the side files of "last" go too, so that none is taken for another race's.
void DropRecording(const bool (&opened)[kReplayStreams], CloseStage stage) {
    ReplayRecorderState& r = ReplayRecorder;
    const std::string failed = RecordingStreamPath(kReplayRecNewStem, r.FailedStream);
    if (stage == CloseStage::kReplacing)
        ReportToUser(
            "the replay of this race is not kept: %s cannot be replaced (%s, error %u); %s.* keeps the "
            "previous replay",
            RecordingStreamPath(kReplayRecLastStem, kReplayMain).c_str(), ErrorReason(r.FailedError),
            unsigned(r.FailedError), kReplayRecLastStem);
    else if (stage == CloseStage::kWriting)
        ReportToUser(
            "the replay of this race is not kept: %s could not be written (%s, error %u); %s.* keeps "
            "the previous replay",
            failed.c_str(), ErrorReason(r.FailedError), unsigned(r.FailedError), kReplayRecLastStem);
    else
        ReportToUser("the replay of this race is not kept: %s could not be moved to %s (%s, error %u); there "
                     "is no last replay now",
                     failed.c_str(), RecordingStreamPath(kReplayRecLastStem, r.FailedStream).c_str(),
                     ErrorReason(r.FailedError), unsigned(r.FailedError));
    for (int stream = 0; stream < kReplayStreams; ++stream) {
        if (opened[stream]) DeleteFileA(RecordingStreamPath(kReplayRecNewStem, stream).c_str());
        if (stage == CloseStage::kMoving)
            DeleteFileA(RecordingStreamPath(kReplayRecLastStem, stream).c_str());
    }
    ReplayRaceRecorded = false;
    r.FailedStream = kReplayStreams;
    r.FailedError = 0;
}

HANDLE CreateStream(int stream) {
    return CreateFileA(RecordingStreamPath(kReplayRecNewStem, stream).c_str(), GENERIC_WRITE, 0, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A side stream that cannot be created leaves its part out of the replay; the race is recorded all the same.
// Named once a run, with the last error of the create.
void NoteSideStreamNotCreated(ReplayStreamId stream) {
    static const char* const kWithout[kReplayStreams] = {"", "its skid marks", "its smoke and dust clouds",
                                                         "its moved pylons"};
    ReportFileFaultOnce(RecordingStreamPath(kReplayRecNewStem, stream),
                        "cannot be created: " + LastErrorReason(GetLastError()) +
                            ": the race is recorded without " + kWithout[stream]);
}

void WriteHeader(uint32_t cars) {
    ReplayHeader h;
    h.CarCount = cars;
    h.SceneryVariant = ScenarioVariant >= 1 && ScenarioVariant <= 4 ? uint32_t(ScenarioVariant) : 0;
    h.Track = uint32_t(RaceSetup.Variant);
    h.RaceMode = uint32_t(RaceSetup.RaceMode);
    h.WeatherMode = uint32_t(RaceSetup.WeatherMode);
    h.PlayerCar = PlayerCar >= 0 && uint32_t(PlayerCar) < cars ? uint32_t(PlayerCar) : 0;
    std::memcpy(h.TrackName, RaceSetup.TrackName, sizeof h.TrackName);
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
    Write(kReplayMain, bytes, ReplayHeaderSize(cars));
}

void WriteFrame() {
    ReplayRecorderState& r = ReplayRecorder;
    const uint16_t number = uint16_t(r.FrameCount);
    EncodeReplayFrame(number, r.Interpolated, r.CarCount, r.Ranges, g_FrameBuffer);
    Write(kReplayMain, g_FrameBuffer, ReplayFrameSize(r.CarCount));
    if (!ReplayStreamOpen(kReplayPylo)) return;
    r.PyloIndex[r.FrameCount] = r.PyloOffset;
    const bool key = r.LastKeyOffset == 0 || r.PyloOffset - r.LastKeyOffset >= kPyloKeyInterval;
    if (key) r.LastKeyOffset = r.PyloOffset;
    const uint32_t size = EncodePylonRecord(number, r.InterpolatedPylons, key, g_PylonBuffer);
    Write(kReplayPylo, g_PylonBuffer, size);
    r.PyloOffset += size;
}

// Effect records go only to an open stream of a recording that is not yet full.
bool EffectStreamWritable(ReplayStreamId stream) {
    return ReplayStreamOpen(kReplayMain) && ReplayStreamOpen(stream) &&
           ReplayRecorder.FrameCount < kReplayMaxFrames;
}

// Deletes the file: true when it is gone or was never there; false, with the last error of the delete, when
// it stays.
bool RemoveFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) return true;
    const DWORD error = GetLastError();
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    SetLastError(error);
    return false;
}

// Moves the closed streams from "new" to "last" so that the files of "last" belong to one race at every
// moment: the previous replay's MAIN file goes first (without a MAIN file there is no replay, whatever lies
// beside it), then each side file is replaced by this recording's or removed when it has none, and this
// recording's MAIN file comes last. The folder is synced before the side files move and before the MAIN
// file does, so that the order holds after a power cut too. A step that fails drops the recording.
void MoveRecordingToLast(bool (&opened)[kReplayStreams]) {
    const std::string lastMain = RecordingStreamPath(kReplayRecLastStem, kReplayMain);
    if (!RemoveFile(lastMain)) {
        NoteFailure(kReplayMain);
        return DropRecording(opened, CloseStage::kReplacing);
    }
    if (!SyncFolderOf(lastMain)) {
        NoteFailure(kReplayMain);
        return DropRecording(opened, CloseStage::kMoving);
    }
    for (int stream = kReplayStreams - 1; stream >= 0; --stream) {
        const std::string from = RecordingStreamPath(kReplayRecNewStem, stream);
        const std::string to = RecordingStreamPath(kReplayRecLastStem, stream);
        if (stream == kReplayMain && !SyncFolderOf(to)) {
            NoteFailure(kReplayMain);
            return DropRecording(opened, CloseStage::kMoving);
        }
        if (!opened[stream]) {
            if (RemoveFile(to)) continue;
        } else if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            opened[stream] = false;
            continue;
        }
        NoteFailure(ReplayStreamId(stream));
        return DropRecording(opened, CloseStage::kMoving);
    }
}
} // namespace

bool ReplayStreamOpen(ReplayStreamId stream) {
    return ReplayRecorder.Files[stream] != INVALID_HANDLE_VALUE;
}

void OpenReplayRecording() {
    CloseReplayRecording();
    ReplayRaceRecorded = false;
    const RaceModeKind mode = RaceModeKind(RaceSetup.RaceMode);
    if (mode != RaceModeKind::Race && mode != RaceModeKind::Training) return;
    if (CarCount < 1 || CarCount > kMaxCars) return;
    ReplayRecorderState& r = ReplayRecorder;
    r.FailedStream = kReplayStreams;
    r.FailedError = 0;
    CreateDirectoryA(kReplayRecFolder, nullptr);
    r.Files[kReplayMain] = CreateStream(kReplayMain);
    if (!ReplayStreamOpen(kReplayMain)) {
        ReportToUser("the replay of this race is not recorded: %s cannot be created (error %u)",
                     RecordingStreamPath(kReplayRecNewStem, kReplayMain).c_str(), unsigned(GetLastError()));
        return;
    }
    r.CarCount = uint32_t(CarCount);
    WriteHeader(r.CarCount);
    for (uint32_t c = 0; c < r.CarCount; ++c)
        r.Ranges[c] = {Cars[c].SpringMin, Cars[c].SpringMax};

    uint8_t header[kReplayStreamHeaderSize];
    const std::pair<ReplayStreamId, const char*> sides[] = {{kReplaySkid, kReplaySkidMagic},
                                                            {kReplayClouds, kReplayCloudsMagic}};
    for (const auto& [stream, magic] : sides) {
        r.Files[stream] = CreateStream(stream);
        if (!ReplayStreamOpen(stream)) {
            NoteSideStreamNotCreated(stream);
            continue;
        }
        EncodeReplayStreamHeader(magic, 0, header);
        Write(stream, header, sizeof header);
    }
    r.Files[kReplayPylo] = CreateStream(kReplayPylo);
    r.PyloOffset = 0;
    if (!ReplayStreamOpen(kReplayPylo)) NoteSideStreamNotCreated(kReplayPylo);
    if (ReplayStreamOpen(kReplayPylo)) {
        EncodePyloHeader({0, kPyloDataStart}, header);
        Write(kReplayPylo, header, sizeof header);
        std::fill(std::begin(r.PyloIndex), std::end(r.PyloIndex), kPyloUnwritten);
        WriteIndex();
        r.PyloOffset = kPyloDataStart;
    }

    r.FrameCount = r.SkidCount = r.CloudCount = 0;
    ReplayRecordClock = 0;
    r.LastFrameTime = r.OlderTime = r.NewerTime = 0;
    r.LastKeyOffset = 0;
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
    if (r.FrameCount == 0) {
        *r.Older = *r.Newer;
        *r.OlderPylons = *r.NewerPylons;
        r.OlderTime = r.NewerTime;
    }
    while (!(ReplayRecordClock - r.LastFrameTime < kReplayFrameTime && r.FrameCount > 0)) {
        if (r.FrameCount > 0) r.LastFrameTime += kReplayFrameTime;
        const float span = r.NewerTime - r.OlderTime;
        const float t = span > 0 ? (r.LastFrameTime - r.OlderTime) / span : 0.0f;
        InterpolateReplaySamples(*r.Older, *r.Newer, t, r.CarCount, &r.Interpolated);
        InterpolatePylonSamples(*r.OlderPylons, *r.NewerPylons, t, PylonHomePose, &r.InterpolatedPylons);
        WriteFrame();
        if (++r.FrameCount >= kReplayMaxFrames) break;
    }
    ReplayRecordClock += FrameTime;
}

void WriteSkidRecord(const SkidSegment& segment, float startTime) {
    if (!EffectStreamWritable(kReplaySkid)) return;
    uint8_t bytes[kSkidRecordSize];
    EncodeSkidRecord(segment, ReplayRecordClock, startTime, bytes);
    Write(kReplaySkid, bytes, sizeof bytes);
    ++ReplayRecorder.SkidCount;
}

void WriteCloudRecord(const ParticleSlot& slot) {
    if (!EffectStreamWritable(kReplayClouds)) return;
    uint8_t bytes[kCloudRecordSize];
    EncodeCloudRecord(slot, bytes);
    Write(kReplayClouds, bytes, sizeof bytes);
    ++ReplayRecorder.CloudCount;
}

void CloseReplayRecording() {
    ReplayRecorderState& r = ReplayRecorder;
    if (!ReplayStreamOpen(kReplayMain)) return;
    HANDLE* f = r.Files;
    WriteU32At(kReplayMain, 4, r.FrameCount);
    const uint32_t counts[] = {0, r.SkidCount, r.CloudCount};
    for (ReplayStreamId stream : {kReplaySkid, kReplayClouds})
        if (ReplayStreamOpen(stream)) WriteU32At(stream, 4, counts[stream]);
    if (ReplayStreamOpen(kReplayPylo)) {
        WriteU32At(kReplayPylo, 4, r.FrameCount);
        WriteU32At(kReplayPylo, 8, r.PyloOffset);
        if (SetFilePointer(f[kReplayPylo], kReplayStreamHeaderSize, nullptr, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER)
            NoteFailure(kReplayPylo);
        WriteIndex();
    }
    // Each stream reaches the disk and closes without an error, or the recording is not kept.
    bool opened[kReplayStreams];
    for (int stream = 0; stream < kReplayStreams; ++stream) {
        opened[stream] = ReplayStreamOpen(ReplayStreamId(stream));
        if (!opened[stream]) continue;
        if (!RecordingFailed() && !FlushFileBuffers(f[stream])) NoteFailure(ReplayStreamId(stream));
        if (!CloseHandle(f[stream])) NoteFailure(ReplayStreamId(stream));
        f[stream] = INVALID_HANDLE_VALUE;
    }
    if (RecordingFailed()) return DropRecording(opened, CloseStage::kWriting);
    MoveRecordingToLast(opened);
}
