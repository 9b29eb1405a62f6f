// SKID and CLOUDS records.
#include "race/replay/ReplayFormat.h"

#include "race/replay/ReplayFormatBytes.h"

#include <cmath>
#include <cstring>

using namespace replay_bytes;

namespace {

// A coordinate in 1/16 world units, rounded.
int64_t Sixteenths(float v) {
    // Rounds half up: 2.53 gives 40.48 + 0.5, floored to 40, and 2.55 gives 41; values beyond the
    // int32 range are clamped.
    return ReplayToInt(std::floor(double(v) * 16.0 + 0.5), INT32_MIN, INT32_MAX);
}

} // namespace

void EncodeReplayStreamHeader(const char magic[4], uint32_t count, uint8_t* out) {
    // The whole header is zeroed first, so bytes after the count stay zero unless a caller writes
    // them, as the PYLO header does.
    std::memset(out, 0, kReplayStreamHeaderSize);
    std::memcpy(out, magic, 4);
    Put32(out + 4, count);
}

bool DecodeReplayStreamHeader(const uint8_t* data, size_t size, const char magic[4], uint32_t* count) {
    if (size < kReplayStreamHeaderSize || std::memcmp(data, magic, 4) != 0) return false;
    *count = Get32(data + 4);
    return true;
}

// Keeps corner 0 in full and the other corners as differences in 1/16 units: corner 3 from corner
// 0 in 16 bits, corner 1 from corner 0 and corner 2 from corner 3 in 8 bits. Example: x values of
// 100 and 103 for corners 0 and 1 store a difference of 3, while a difference of 200 is stored as
// 0xC8 and read back as -56.
void EncodeSkidRecord(const SkidSegment& segment, float completion, float start, uint8_t* out) {
    const SkidCorner* k = segment.Corners;
    int64_t c[4][3];
    for (int i = 0; i < 4; ++i) {
        c[i][0] = Sixteenths(k[i].X);
        c[i][1] = Sixteenths(k[i].Y);
        c[i][2] = Sixteenths(k[i].Z);
    }
    PutF32(out, completion);
    PutF32(out + 4, start);
    // The differences wrap silently to their field's width.
    for (int a = 0; a < 3; ++a) {
        Put32(out + 8 + 4 * a, uint32_t(c[0][a]));
        Put16(out + 20 + 2 * a, uint16_t(uint64_t(c[3][a] - c[0][a]) & 0xFFFF));
        out[26 + a] = uint8_t(uint64_t(c[1][a] - c[0][a]) & 0xFF);
        out[29 + a] = uint8_t(uint64_t(c[2][a] - c[3][a]) & 0xFF);
    }
    for (int i = 0; i < 4; ++i)
        out[32 + i] = uint8_t(k[i].Colour >> 24);
}

void DecodeSkidRecord(const uint8_t* data, ReplaySkidRecord* record) {
    record->Completion = GetF32(data);
    record->Start = GetF32(data + 4);
    int64_t c[4][3];
    for (int a = 0; a < 3; ++a) {
        c[0][a] = int32_t(Get32(data + 8 + 4 * a));
        c[3][a] = c[0][a] + GetI16(data + 20 + 2 * a);
        c[1][a] = c[0][a] + int8_t(data[26 + a]);
        // Corner 3 has to be rebuilt before corner 2, which is stored relative to it.
        c[2][a] = c[3][a] + int8_t(data[29 + a]);
    }
    for (int i = 0; i < 4; ++i) {
        SkidCorner& k = record->Segment.Corners[i];
        k.X = float(c[i][0]) / 16.0f;
        k.Y = float(c[i][1]) / 16.0f;
        k.Z = float(c[i][2]) / 16.0f;
        k.Colour = uint32_t(data[32 + i]) << 24;
    }
}

void EncodeCloudRecord(const ParticleSlot& p, uint8_t* out) {
    PutF32(out, p.Stamp);
    // Each value is scaled, then truncated and clamped to its byte: a lifetime of 2.3 stores 36
    // and reads back as 2.25; directions cover about -1.07 to 1.06.
    out[4] = uint8_t(ReplayToInt(double(p.Lifetime) * 16.0, 0, 255));
    for (int i = 0; i < 3; ++i)
        out[5 + i] = uint8_t(ReplayToInt(double(p.Direction[i]) * 120.0, INT8_MIN, INT8_MAX));
    out[8] = uint8_t(ReplayToInt(double(p.BaseAngle) * 16.0, 0, 255));
    out[9] = uint8_t(ReplayToInt(double(p.Spin) * 200.0, INT8_MIN, INT8_MAX));
    out[10] = uint8_t(ReplayToInt(double(p.BaseSize) * 16.0, 0, 255));
    out[11] = uint8_t(ReplayToInt(double(p.Growth) * 16.0, 0, 255));
    Put32(out + 12, uint32_t(ReplayToInt(double(p.Speed) * 16384.0, INT32_MIN, INT32_MAX)));
    Put32(out + 16, p.Colour);
    for (int i = 0; i < 3; ++i)
        PutF32(out + 20 + 4 * i, p.Start[i]);
}

void DecodeCloudRecord(const uint8_t* data, ReplayCloudRecord* r) {
    // Fields are matched by byte offset, not by name: the stamp is read into Start, the direction
    // into Velocity, the speed into Size and the colour into Kind.
    r->Start = GetF32(data);
    r->Lifetime = float(data[4]) / 16.0f;
    for (int i = 0; i < 3; ++i)
        r->Velocity[i] = float(int8_t(data[5 + i])) / 120.0f;
    r->StartAngle = float(data[8]) / 16.0f;
    r->AngleSpeed = float(int8_t(data[9])) / 200.0f;
    r->Value1 = float(data[10]) / 16.0f;
    r->Value2 = float(data[11]) / 16.0f;
    r->Size = float(int32_t(Get32(data + 12))) / 16384.0f;
    r->Kind = Get32(data + 16);
    for (int i = 0; i < 3; ++i)
        r->Position[i] = GetF32(data + 20 + 4 * i);
}
