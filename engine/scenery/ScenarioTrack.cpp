// Track objects, way points and the ideal line of the loaded track.
#include "engine/EngineDebugPrint.h"
#include "engine/PairSort.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/ScenarioLoadSteps.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "engine/UserMessage.h"
#include "race/RaceServices.h"

#include <strings.h>

#include <cstring>

namespace {

// Reads a list file's header count and its records; false when the file is short.
bool ReadList(GameFile* file, uint32_t recordSize, uint32_t* count, std::vector<uint8_t>* raw,
              uint32_t* secondWord = nullptr) {
    // The header's first word is the record count; callers that ask also get its second word
    // through secondWord. A header shorter than kLevelListHeaderSize bytes fails here, before
    // anything is allocated.
    uint8_t header[kLevelListHeaderSize];
    if (!ReadExact(file, header, sizeof header)) return false;
    *count = ReadU32(header);
    if (secondWord) *secondWord = ReadU32(header + 4);
    // Widened to 64 bits so that a huge count times the record size cannot wrap. FileHolds is
    // checked before TryResize, so a damaged count is refused without first allocating that many
    // bytes.
    const uint64_t bytes = uint64_t(*count) * recordSize;
    return FileHolds(file, bytes) && TryResize(*raw, bytes) && ReadExact(file, raw->data(), bytes);
}

// Two records: the start pose, and the same 32 units further along z.
void DefaultTrack() {
    // Index 1 is the end record that the segment count points at, so even a one-segment track has
    // records 0 and 1 to read.
    TrackSegments.assign(2, TrackSegment{});
    std::memcpy(TrackSegments[0].position, StartPosition, sizeof StartPosition);
    std::memcpy(TrackSegments[0].frame, StartOrientation, sizeof StartOrientation);
    TrackSegments[1] = TrackSegments[0];
    TrackSegments[1].position[2] += 32.0f;
    TrackSegmentCount = 1;
    TrackClosed = 0;
    // Both lengths match the 32-unit gap between the two records.
    RoadLength = IdealLineLength = 32.0f;
}

// Sets the span of segments between the gates. On an open track it runs from the first segment at
// least 480 units in to the last one at most RoadLength - 1000. RoadLength 6000, for example,
// keeps segments with distances from 480 up to 5000. A closed track has no ends, so first is 0 and
// last is -1. The backward walk starts at index count, the end record.
void FindUsableSegments() {
    const int32_t count = TrackSegmentCount;
    if (TrackClosed) {
        FirstUsableSegment = 0;
        LastUsableSegment = -1;
        return;
    }
    int32_t first = 0;
    while (first < count && TrackSegments[size_t(first)].distance < 480.0f)
        ++first;
    int32_t last = count;
    while (last > 0 && TrackSegments[size_t(last)].distance > RoadLength - 1000.0f)
        --last;
    FirstUsableSegment = first;
    LastUsableSegment = last;
}

} // namespace

// What the race does without its ".tob".
constexpr const char* kNoTrackObjects = "the track's own objects are left out";

// Sightseeing and way-point races use no track objects and report success at once. A missing or
// damaged file leaves the race without objects but still loads; only too many records or an
// unknown object type fail the scenario.
bool LoadTrackObjects(const ScenarioFiles& files, int32_t track) {
    const RaceModeKind mode = CurrentRaceMode();
    if (mode == RaceModeKind::Sightseeing || mode == RaceModeKind::WayPoint) return true;
    const std::string path = files.TrackFile(track, "tob");
    GameFile* file = OpenGameFile(path.c_str());
    if (!file) {
        NoteFileGoneWithout(path, kNoTrackObjects);
        return true;
    }
    uint32_t count = 0;
    std::vector<uint8_t> raw;
    const bool read = ReadList(file, kTrackObjectFileSize, &count, &raw);
    StreamClose(file);
    if (!read) ReportFileFaultOnce(path, std::string("is damaged: ") + kNoTrackObjects);
    if (!read || count == 0) return true;
    if (count > kMaxTrackObjects) return false;
    std::vector<SortPair> keys;
    // Records are copied out of the byte buffer one at a time, so each TrackObject is aligned
    // whatever its offset in the file.
    std::vector<TrackObject> records(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(&records[i], raw.data() + uint64_t(i) * kTrackObjectFileSize, kTrackObjectFileSize);
        const TrackObject& object = records[i];
        if (object.type < 0 || size_t(object.type) >= ObjectTypes.size()) return false;
        // An object outside the grid belongs to no cell and could never be drawn.
        int32_t cell = 0;
        if (CellOfPoint(object.position[0], object.position[2], &cell)) keys.push_back({cell, int32_t(i)});
    }
    // Sorting the (cell, record) pairs by cell groups each cell's objects into one run of
    // TrackObjects. The cell then names that run by its first index and count.
    InsertionSortPairs(keys.data(), int32_t(keys.size()));
    TrackObjects.clear();
    TrackObjects.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        TrackObject object = records[size_t(keys[i].Value)];
        const int16_t kick = ObjectTypes[size_t(object.type)].kickClass;
        // Only types with a kick class above 3 sample the shadow, at a point 6 units above the
        // object's position; all others are stored unshadowed.
        object.shadow = int16_t(
            kick > 3 ? IsInShadow(object.position[0], object.position[1] + 6.0f, object.position[2]) : 0);
        object.hidden = 0;
        TrackObjects.push_back(object);
        GridCell& cell = GridCells[size_t(keys[i].Key)];
        // The first object of each run in sorted order opens its cell. Keys with cells 7, 7 and 9
        // give cell 7 first 0 and count 2, and cell 9 first 2 and count 1.
        if (i == 0 || keys[i - 1].Key != keys[i].Key) {
            cell.firstTrackObject = int16_t(i);
            cell.trackObjectCount = 0;
        }
        ++cell.trackObjectCount;
    }
    return true;
}

// Way-point races read only the .wtr list into WayPointList and fail the scenario if it is missing
// or short. Other races read the .trk list. A missing or too-short track falls back to
// DefaultTrack and still loads, while a truncated or oversized file fails the load. The usable
// span is reset to -1 first, so a failed load leaves no span from an earlier track.
bool LoadTrackData(const ScenarioFiles& files, int32_t track) {
    TestCentre = 0;
    TrackIndex = track;
    FirstUsableSegment = LastUsableSegment = -1;
    if (CurrentRaceMode() == RaceModeKind::WayPoint) {
        const std::string path = files.TrackFile(track, "wtr");
        GameFile* file = OpenGameFile(path.c_str());
        if (!file) {
            ReportFileFault(path, FileFaultReason(path, "cannot be read") + ": the scenario cannot load");
            return false;
        }
        uint32_t count = 0;
        std::vector<uint8_t> raw;
        const bool read = ReadList(file, kWaterRecordFileSize, &count, &raw);
        StreamClose(file);
        if (!read) {
            ReportFileFault(path, "is damaged: shorter than its header says: the scenario cannot load");
            return false;
        }
        if (!TryResize(WayPointList, count)) return false;
        std::memcpy(WayPointList.data(), raw.data(), raw.size());
        return true;
    }
    // The test centre is the scenario named testcenter, in any letter case, at track 1;
    // DrawIdealLineMarkers shows no markers there.
    if (strcasecmp(files.name.c_str(), "testcenter") == 0 && track == 1) TestCentre = 1;
    // Without its track the race runs on a short straight stand-in: the player is told which file.
    const std::string path = files.TrackFile(track, "trk");
    GameFile* file = OpenGameFile(path.c_str());
    if (!file) {
        ReportFileFault(path,
                        FileFaultReason(path, "cannot be read") + ": the race runs on a stand-in track");
        DefaultTrack();
        FindUsableSegments();
        return true;
    }
    // The size is taken before the file is closed so the damage message can say how many whole
    // records the file holds: a file 10.5 records past its header reports 10.
    const uint32_t size = file->size;
    uint32_t count = 0, closed = 0;
    std::vector<uint8_t> raw;
    // For a track list, the header's second word says whether the track is closed.
    const bool read = ReadList(file, kTrackRecordFileSize, &count, &raw, &closed);
    StreamClose(file);
    if (!read) {
        const std::string why =
            size < kLevelListHeaderSize
                ? "is damaged: shorter than its header"
                : "is damaged: its header counts " + std::to_string(count) + " records, the file holds " +
                      std::to_string((size - kLevelListHeaderSize) / kTrackRecordFileSize);
        ReportFileFault(path, why + ": the scenario cannot load");
        return false;
    }
    // Too few records for one segment and its trailing records: the track counts as missing.
    if (count < (closed ? 2u : 3u)) {
        ReportFileFault(path, "holds " + std::to_string(count) +
                                  " records, too few for a track: the race runs on a stand-in track");
        DefaultTrack();
        FindUsableSegments();
        return true;
    }
    // Apex links are 16-bit segment numbers.
    if (count > 0x7FFF) {
        ReportFileFault(path, "is damaged: " + std::to_string(count) +
                                  " records, more than a track can have: the scenario cannot load");
        return false;
    }
    if (!TryResize(TrackSegments, count)) return false;
    for (uint32_t i = 0; i < count; ++i)
        TrackSegments[i] = ConvertTrackRecord(raw.data() + uint64_t(i) * kTrackRecordFileSize);
    TrackClosed = closed ? 1 : 0;
    // A closed track keeps one record after its segments and an open one two. Five open records,
    // for example, give 3 segments, with the end record at index 3 holding the road and ideal-line
    // lengths.
    TrackSegmentCount = int32_t(closed ? count - 1 : count - 2);
    const TrackSegment& end = TrackSegments[size_t(TrackSegmentCount)];
    RoadLength = end.distance;
    IdealLineLength = end.aiDistance;
    // The start pose is taken from record 1, not from record 0.
    std::memcpy(StartPosition, TrackSegments[1].position, sizeof StartPosition);
    std::memcpy(StartOrientation, TrackSegments[1].frame, sizeof StartOrientation);
    EngineDebugPrint("RoadLengthKi: %.1f\nRoadLength: %.1f\nRoadSize: %i\n", double(IdealLineLength),
                     double(RoadLength), TrackSegmentCount);
    // The usable span needs RoadLength, which is only set just above.
    FindUsableSegments();
    EngineDebugPrint(" Kurvrads...\n");
    // Curve radii are computed last, from the converted segments.
    ComputeCurveRadii();
    return true;
}
