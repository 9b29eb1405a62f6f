// Opening a replay's four streams: the MAIN header checked before anything is sized from it, the side
// streams taken only when their headers hold up, and the buffers (whole files or fixed windows).
#include "engine/EngineDebugPrint.h"
#include "engine/Particles.h"
#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "platform/FileSystem.h"
#include "race/pylons/Pylons.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayFileRead.h"
#include "race/replay/ReplayFormatCheck.h"
#include "race/replay/ReplayPlayback.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

// Shared with the playback code: the stream slots, indexed by stream id, and the playback state
// that OpenReplay fills.
ReplayStream ReplayStreams[kReplayStreams];
ReplayPlaybackState ReplayPlayback;

namespace {

HANDLE OpenForReading(const std::string& path) {
    // Shares read access so other readers may open the same file.
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

uint64_t FileLength(HANDLE file) {
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    return (uint64_t(high) << 32) | low;
}

void CloseStream(ReplayStream& s) {
    if (s.File != INVALID_HANDLE_VALUE) CloseHandle(s.File);
    // Resets every field, so a closed stream looks like one never opened.
    s = ReplayStream{};
}

// Allocates the stream's buffer and fills it from offset start; false when no memory.
bool FillStream(ReplayStream& s, uint64_t capacity, uint64_t start) {
    s.Buffer.reset(new (std::nothrow) uint8_t[capacity]);
    if (!s.Buffer) return false;
    s.Capacity = capacity;
    s.WindowStart = start;
    // WindowLength is set from ReadAt's result rather than from capacity.
    s.WindowLength = ReadAt(s.File, start, s.Buffer.get(), capacity);
    return true;
}

std::string SiblingStreamPath(const char* mainPath, int stream) {
    std::string path = mainPath;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("\\/");
    // The extension is cut only when the last dot follows the last slash: "r\lap.rpl" becomes
    // "r\lap", but in "r.d\lap" the dot belongs to the folder and nothing is cut.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path + "." + kReplayStreamExtensions[stream];
}

// The race loaded for "ReplayAfterRace" must be the one recorded.
bool MatchesLoadedRace(const ReplayHeader& h) {
    // A scenery variant of 0, in the file or in the loaded scenario (any value outside 1..4),
    // matches any variant.
    const uint32_t variant = ScenarioVariant >= 1 && ScenarioVariant <= 4 ? uint32_t(ScenarioVariant) : 0;
    return h.CarCount == uint32_t(CarCount) && h.Track == uint32_t(RaceSetup.Variant) &&
           h.RaceMode == uint32_t(RaceSetup.RaceMode) &&
           (h.SceneryVariant == 0 || variant == 0 || h.SceneryVariant == variant) &&
           std::strncmp(h.TrackName, RaceSetup.TrackName, sizeof h.TrackName) == 0;
}

// A saved replay's set-up: the recorded race with its scenery variant forced.
void TakeOverHeader(const ReplayHeader& h) {
    // Copies into both the set-up record and the globals for weather, game mode and player car,
    // and turns split screen off; CheckReplayMain has range-checked these values.
    RaceSetupRecord& setup = RaceSetup;
    std::memcpy(setup.TrackName, h.TrackName, sizeof setup.TrackName);
    setup.WeatherMode = int32_t(h.WeatherMode);
    WeatherMode = int32_t(h.WeatherMode);
    setup.SceneryOption = h.SceneryVariant >= 1 ? int32_t(h.SceneryVariant) : -1;
    setup.Variant = int32_t(h.Track);
    setup.RaceMode = int32_t(h.RaceMode);
    setup.NumCars = int32_t(h.CarCount);
    setup.PlayerEntry = int32_t(h.PlayerCar);
    setup.SplitScreen = 0;
    GameMode = int32_t(h.RaceMode);
    PlayerCar = int32_t(h.PlayerCar);
}

void OpenSideStream(ReplayStreamId id, const char* mainPath, const char* magic, uint32_t recordSize,
                    uint32_t window, bool whole) {
    ReplayStream& s = ReplayStreams[id];
    s.File = OpenForReading(SiblingStreamPath(mainPath, id));
    if (s.File == INVALID_HANDLE_VALUE) return;
    s.FileSize = FileLength(s.File);
    uint8_t header[kReplayStreamHeaderSize];
    const uint64_t got = ReadAt(s.File, 0, header, sizeof header);
    const ReplaySideCheck check = CheckReplaySide(header, size_t(got), s.FileSize, magic, recordSize);
    // A whole stream is sized to the records the check found, so a stored count larger than the
    // file allocates nothing extra.
    const uint64_t capacity =
        whole ? kReplayStreamHeaderSize + uint64_t(check.Records) * recordSize : uint64_t(window);
    // Any failure closes the stream again, leaving it in its unopened state; the replay still
    // plays without it.
    if (check.State != ReplaySideState::Ok || !FillStream(s, capacity, 0)) {
        CloseStream(s);
        return;
    }
    s.Count = check.Records;
}

void OpenPyloStream(const char* mainPath, bool whole) {
    ReplayStream& s = ReplayStreams[kReplayPylo];
    s.File = OpenForReading(SiblingStreamPath(mainPath, kReplayPylo));
    if (s.File == INVALID_HANDLE_VALUE) return;
    s.FileSize = FileLength(s.File);
    static uint8_t head[kPyloDataStart];
    PyloHeader header;
    const bool complete = ReadAt(s.File, 0, head, sizeof head) == sizeof head;
    // The PYLO frame count must equal the MAIN header's stored count, not the count cut to whole
    // frames.
    if (!complete || !DecodePyloHeader(head, sizeof head, &header) ||
        header.FrameCount != ReplayPlayback.StoredFrameCount) {
        CloseStream(s);
        return;
    }
    DecodePyloIndex(head, ReplayPlayback.PyloIndex);
    const uint64_t end = std::min<uint64_t>(header.EndOffset, s.FileSize);
    // The buffer starts at kReplayPyloBufferStart; read whole it runs to the stored end offset cut
    // to the file length, and an end at or before that start refuses the stream.
    const uint64_t capacity = whole ? (end > kReplayPyloBufferStart ? end - kReplayPyloBufferStart : 0)
                                    : uint64_t(kReplayPyloWindow);
    if (capacity == 0 || !FillStream(s, capacity, kReplayPyloBufferStart)) {
        CloseStream(s);
        return;
    }
    // Afterwards WindowLength never exceeds capacity.
    s.WindowLength = std::min(s.WindowLength, capacity);
}

} // namespace

void CloseReplayStreams() {
    for (ReplayStream& s : ReplayStreams)
        CloseStream(s);
}

// check 0 opens a saved replay: whole files are loaded and the header takes over the race set-up.
// Any other value plays after a race, with fixed windows, and the header must match the loaded
// race.
bool OpenReplay(const char* path, int32_t check) {
    EngineDebugPrint("Opening Replay & prepare Streams\n");
    // View 0 shows the replay; the frame makes it current.
    g_RenderViews[0].FocalFactor = 1.25f;
    CloseReplayStreams();
    ReplayPlaybackState& p = ReplayPlayback;
    const bool whole = check == 0;
    p.WholeFile = whole;
    ReplayStream& main = ReplayStreams[kReplayMain];
    main.File = OpenForReading(path ? path : "");
    if (main.File == INVALID_HANDLE_VALUE) return false;
    main.FileSize = FileLength(main.File);

    uint8_t head[kReplayMaxHeaderSize];
    const uint64_t got = ReadAt(main.File, 0, head, sizeof head);
    ReplayMainCheck mainCheck;
    const bool valid = CheckReplayMain(head, size_t(got), main.FileSize, &mainCheck);
    const ReplayHeader& h = mainCheck.Header;
    // Either failure closes the main file again before returning false.
    if (!valid || (check && !MatchesLoadedRace(h))) {
        EngineDebugPrint("Replay refused: %s\n", valid ? "not the loaded race" : mainCheck.Reason);
        CloseReplayStreams();
        return false;
    }
    if (!check) TakeOverHeader(h);
    CameraCar = int32_t(h.PlayerCar);
    p.CarCount = h.CarCount;
    p.StoredFrameCount = h.FrameCount;
    p.FrameCount = mainCheck.Frames;
    p.HeaderSize = mainCheck.HeaderSize;
    p.FrameSize = mainCheck.FrameSize;
    p.SceneryVariant = h.SceneryVariant;
    std::memcpy(p.TrackName, h.TrackName, sizeof p.TrackName);
    // Every table entry is cleared; only the first CarCount are filled, with the plate text
    // NUL-terminated at byte 32.
    for (uint32_t c = 0; c < kMaxCars; ++c) {
        ReplayCarTableEntry& e = p.CarTable[c];
        e = ReplayCarTableEntry{};
        if (c >= h.CarCount) continue;
        e.TypeRow = int32_t(h.Cars[c].TypeRow);
        for (int k = 0; k < 4; ++k)
            e.Setup[k] = int32_t(h.Cars[c].Setup[k]);
        std::memcpy(e.PlateText, h.Cars[c].PlateText, sizeof e.PlateText);
        e.PlateText[32] = 0;
    }

    // Sized from the cut frame count, so a whole-file buffer never asks for frames the file lacks.
    const uint64_t mainBytes = uint64_t(p.HeaderSize) + uint64_t(p.FrameCount) * p.FrameSize;
    if (!FillStream(main, whole ? mainBytes : uint64_t(kReplayMainWindow), 0)) {
        CloseReplayStreams();
        return false;
    }
    // Side streams are optional: when one fails to open, OpenReplay still returns true with that
    // stream closed.
    OpenSideStream(kReplaySkid, path, kReplaySkidMagic, kSkidRecordSize, kReplaySkidWindow, whole);
    OpenSideStream(kReplayClouds, path, kReplayCloudsMagic, kCloudRecordSize, kReplayCloudsWindow, whole);
    OpenPyloStream(path, whole);

    // A race starts its play head at 4, any other mode at 0.
    p.PlayHead = RaceModeKind(h.RaceMode) == RaceModeKind::Race ? 4.0f : 0.0f;
    p.CameraMode = int32_t(ReplayCameraKind::HighWide);
    p.CameraSegment = 0;
    p.FirstPlacement = true;
    p.Speed = 1.0f;
    p.ManualCamera = false;
    ResetReplayCameraScheduler();
    // Nothing decoded yet: slots a previous replay filled must not be taken for this one's frames.
    for (ReplayDecodedFrame& slot : p.Frames)
        slot.Number = -1;
    for (ReplayDecodedPylons& slot : p.PylonFrames)
        slot.Number = -1;
    p.CurrentFrame = p.CurrentPylons = 0;
    // Fewer than two frames leave nothing to play between.
    p.Duration = p.FrameCount >= 2 ? float(p.FrameCount - 2) / 15.0f : 0.0f;
    EngineDebugPrint("Streams created\n");
    ClearParticlesAndSkids();
    ResetPylons();
    return true;
}
