#pragma once
// The four replay streams as bytes: MAIN (cars and camera at 15 Hz), SKID (skid-mark segments), CLOUDS
// (particle emissions) and PYLO (pylons, with a frame index). Pure little-endian encoders and decoders,
// shared by the recorder, the player and dravo-tool; nothing here touches files or the race.
#include "engine/Particles.h"
#include "race/state/CarRecord.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kReplayMaxFrames = 18000; // 20 minutes at 15 Hz
constexpr float kReplayFrameTime = 1.0f / 15.0f;
constexpr uint32_t kReplayHeaderFixed = 112;
constexpr uint32_t kReplayCarEntrySize = 76;
constexpr uint32_t kReplayFrameFixed = 28;
constexpr uint32_t kReplayCarSampleSize = 44;
constexpr uint32_t kReplayMaxFrameSize = kReplayFrameFixed + kReplayCarSampleSize * kMaxCars;
constexpr uint32_t kReplayMaxHeaderSize = kReplayHeaderFixed + kReplayCarEntrySize * kMaxCars;
constexpr uint32_t kReplayStreamHeaderSize = 16; // SKID, CLOUDS and PYLO headers
constexpr uint32_t kSkidRecordSize = 36;
constexpr uint32_t kCloudRecordSize = 32;
constexpr uint32_t kPyloIndexSize = kReplayMaxFrames * 4;
constexpr uint32_t kPyloDataStart = kReplayStreamHeaderSize + kPyloIndexSize; // 72016
constexpr uint32_t kPyloEntrySize = 32;
constexpr uint32_t kPyloKeyInterval = 16384;
constexpr uint32_t kPyloUnwritten = 0xFFFFFFFFu;
constexpr int32_t kReplaySlots = 64; // the pylon table's slots
constexpr uint32_t kPyloMaxRecordSize = 4 + kPyloEntrySize * kReplaySlots;

// Stream magics as they lie in the files.
extern const char kReplayMainMagic[4];   // "XYPR"
extern const char kReplaySkidMagic[4];   // "SYPR"
extern const char kReplayCloudsMagic[4]; // "CYPR"
extern const char kReplayPyloMagic[4];   // "PYPR"

// One car entry of the MAIN header.
struct ReplayCarEntry {
    char TypeName[13] = {};  // the first 12 bytes of the car type's name, NUL added
    char PlateText[33] = {}; // the plate's 32 bytes, NUL added at 32
    uint32_t TypeRow = 0;    // row of the car-type table 23
    uint32_t Setup[4] = {};  // colour, model variant, driver figure, plate style (0-based)
};

// The MAIN header as stored.
struct ReplayHeader {
    uint32_t FrameCount = 0;
    uint32_t CarCount = 0;
    uint32_t SceneryVariant = 0; // the variant folder 1..4 the scenario was loaded from; 0 unknown
    uint32_t Track = 0;          // the scenario's track number, counted from 0
    uint32_t RaceMode = 0;
    uint32_t WeatherMode = 0;
    uint32_t PlayerCar = 0;
    char TrackName[64] = {};
    ReplayCarEntry Cars[kMaxCars]{};
};

// What a car sample holds, in the car record's own units.
struct ReplayCarSample {
    float Gas = 0, Brake = 0, Steer = 0, Rpm = 0;
    float Position[3] = {};
    float Frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float Suspension[4] = {}; // wheel travel
    float WheelAngles[4] = {};
    uint16_t ContactBits = 0;
    uint16_t Segment = 0;
    float BodyAngles[3] = {};
};

// The camera and every car at one moment.
struct ReplaySample {
    float CameraPosition[3] = {};
    float CameraFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ReplayCarSample Cars[kMaxCars]{};
};

// A car's suspension travel range, which the suspension bytes span.
struct ReplayTravelRange {
    float Min = 0;
    float Max = 0;
};

// One pylon slot: 0 unused, 1 moving, 2 at rest; reference >= 0 a full scenery object, below 0 the ones'
// complement of a simple one. Unused slots are zero with the identity frame.
struct PylonSlotSample {
    uint16_t State = 0;
    int16_t Reference = 0;
    float Position[3] = {};
    float Shadow = 0; // 0 lit .. 1 in shadow
    float Frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
// The pylon table at one moment (the pylon sound's sample slot already holds the plain name).
struct ReplayPylonSample {
    PylonSlotSample Slots[kReplaySlots]{};
};

// A decoded SKID record.
struct ReplaySkidRecord {
    float Completion = 0; // recording clock when committed
    float Start = 0;      // the segment's start stamp
    SkidSegment Segment{};
};

// A decoded CLOUDS record, in the particle pool's fields.
struct ReplayCloudRecord {
    float Start = 0; // recording clock at emission
    float Lifetime = 0;
    float Velocity[3] = {}; // the pool's direction
    float StartAngle = 0;
    float AngleSpeed = 0;
    float Value1 = 0; // the two size values
    float Value2 = 0;
    float Size = 0; // the pool's 10 x speed
    uint32_t Kind = 0;
    float Position[3] = {};
};

// Integer conversions of the formats: truncate toward zero, clamp into [lo, hi], NaN gives 0.
int64_t ReplayToInt(double v, int64_t lo, int64_t hi);

// MAIN. Sizes from a car count (1..8).
uint32_t ReplayHeaderSize(uint32_t cars);
uint32_t ReplayFrameSize(uint32_t cars);
// Writes the header (ReplayHeaderSize bytes) for header.CarCount cars, 1..8.
void EncodeReplayHeader(const ReplayHeader& header, uint8_t* out);
// Reads the fixed part and, when the car count is 1..8 and the bytes hold them, the car entries. False when
// fewer than 112 bytes are given; the header is then unchanged. The magic is not checked here.
bool DecodeReplayHeader(const uint8_t* data, size_t size, ReplayHeader* header);
// Writes frame frameNumber (ReplayFrameSize bytes). ranges: per car its travel range.
void EncodeReplayFrame(uint16_t frameNumber, const ReplaySample& sample, uint32_t cars,
                       const ReplayTravelRange* ranges, uint8_t* out);
// Reads a frame into sample and returns its stored frame number. The third frame columns are rebuilt.
// With ranges the suspension is given back as travel; without, as the fraction 0..1 of the range.
uint16_t DecodeReplayFrame(const uint8_t* data, uint32_t cars, const ReplayTravelRange* ranges,
                           ReplaySample* sample);

// Six stored elements (0, 1, 3, 4, 6, 7) of a 3x3 frame, x 16384, and back with elements 2, 5, 8 rebuilt
// as the cross product of the first two columns.
void EncodeReplayFrameElements(const float* frame, uint8_t* out);
void DecodeReplayFrameElements(const uint8_t* data, float* frame);

// SKID and CLOUDS: the 16-byte header, and the record count it stores (false: short or wrong magic).
void EncodeReplayStreamHeader(const char magic[4], uint32_t count, uint8_t* out);
bool DecodeReplayStreamHeader(const uint8_t* data, size_t size, const char magic[4], uint32_t* count);
void EncodeSkidRecord(const SkidSegment& segment, float completion, float start, uint8_t* out);
void DecodeSkidRecord(const uint8_t* data, ReplaySkidRecord* record);
void EncodeCloudRecord(const ParticleSlot& particle, uint8_t* out);
void DecodeCloudRecord(const uint8_t* data, ReplayCloudRecord* record);

// PYLO. The header holds the frame count and the end offset.
struct PyloHeader {
    uint32_t FrameCount = 0;
    uint32_t EndOffset = 0;
};
void EncodePyloHeader(const PyloHeader& header, uint8_t* out);
bool DecodePyloHeader(const uint8_t* data, size_t size, PyloHeader* header);
// The frame index: kReplayMaxFrames offsets as kPyloIndexSize bytes.
void EncodePyloIndex(const uint32_t* index, uint8_t* out);
// One pylon frame record: every slot when key, else the moving ones. Returns its size.
uint32_t EncodePylonRecord(uint16_t frameNumber, const ReplayPylonSample& sample, bool key, uint8_t* out);

// The state of every slot at a frame, walked back through the index. Known slots came from the record of
// frame From; unknown slots read as unused.
struct PylonFrameState {
    ReplayPylonSample Sample;
    bool Known[kReplaySlots] = {};
    int32_t From[kReplaySlots] = {};
};
// The bytes of the PYLO file held in memory: data[0] is the byte at file offset start; size bytes.
struct PyloWindow {
    const uint8_t* Data = nullptr;
    uint64_t Start = 0;
    uint64_t Size = 0;
};
// Walks frames n, n - 1, ... taking each slot from the newest record that holds it, until all slots are
// known, frame 0 is passed, an index offset lies outside the window or before the record area, a record
// runs past the window or names another frame. Entries with a slot of 64 or more, or (with counts of 0 or
// more) a reference outside the full or simple object lists, are skipped. index: kReplayMaxFrames
// offsets. Returns the number of records read.
int32_t WalkPylonFrame(const PyloWindow& window, const uint32_t* index, uint32_t n, int32_t fullObjects,
                       int32_t simpleObjects, PylonFrameState* out);

// Interpolation of two samples with weight t on b: positions and values linear, frames by LerpFrames,
// contact bits and segments from b.
void InterpolateReplaySamples(const ReplaySample& a, const ReplaySample& b, float t, uint32_t cars,
                              ReplaySample* out);
// The pose a pylon reference starts from: its scenery object's position, frame and shadow value.
using PylonHomePoseFn = void (*)(int16_t reference, PylonSlotSample* pose);
// Per slot, as the recorder does: unused stays unused, a slot given back is unused at once, a newly used
// or re-referenced slot starts from its object's home pose, two rests keep a; otherwise state 1, a's
// reference, linear pose, LerpFrames.
void InterpolatePylonSamples(const ReplayPylonSample& a, const ReplayPylonSample& b, float t,
                             PylonHomePoseFn home, ReplayPylonSample* out);
