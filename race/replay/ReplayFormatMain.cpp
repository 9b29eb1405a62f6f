/*
 * Encodes and decodes the MAIN stream: a header with fixed fields and one entry per car, then
 * fixed-size frames each holding a frame number, the camera sample and one sample per car. Floats
 * are scaled and clamped into small integers through ReplayToInt, which the SKID, CLOUDS and PYLO
 * encoders share. Rotation frames keep six of their nine elements and rebuild the rest on load.
 * Decoding a frame needs the car count and travel ranges used to encode it, since the frame stores
 * neither.
 */
#include "race/replay/ReplayFormat.h"

#include "race/replay/ReplayFormatBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace replay_bytes;

const char kReplayMainMagic[4] = {'X', 'Y', 'P', 'R'};
const char kReplaySkidMagic[4] = {'S', 'Y', 'P', 'R'};
const char kReplayCloudsMagic[4] = {'C', 'Y', 'P', 'R'};
const char kReplayPyloMagic[4] = {'P', 'Y', 'P', 'R'};

namespace {

constexpr double kTwoPiDouble = 6.283185307179586;

int16_t ToI16(double v) {
    return int16_t(ReplayToInt(v, INT16_MIN, INT16_MAX));
}
uint8_t ToU8(double v) {
    return uint8_t(ReplayToInt(v, 0, 255));
}

// Signed 5-bit field of v x 15.
uint32_t BodyField(float v) {
    // Example: -0.5 gives -7.5, truncated to -7 and stored as 25; BodyValue turns 25 back into -7,
    // and -7/15 is about -0.467.
    return uint32_t(ReplayToInt(double(v) * 15.0, -16, 15)) & 0x1F;
}
float BodyValue(uint32_t bits) {
    const int32_t field = int32_t(bits & 0x1F);
    return float(field >= 16 ? field - 32 : field) / 15.0f;
}

void EncodeCarSample(const ReplayCarSample& car, const ReplayTravelRange* range, uint8_t* p) {
    for (int i = 0; i < 3; ++i)
        PutF32(p + 4 * i, car.Position[i]);
    EncodeReplayFrameElements(car.Frame, p + 12);
    Put16(p + 24, car.ContactBits);
    Put16(p + 26, car.Segment);
    Put16(p + 28, uint16_t(ToI16(double(car.Steer) * 16384.0)));
    Put16(p + 30, uint16_t(ToI16(car.Rpm)));
    // With no range, or a range of zero or negative width, every suspension byte is 0; with min
    // 0.1 and max 0.3, a travel of 0.2 stores 127.
    const double span = range ? double(range->Max) - double(range->Min) : 0.0;
    for (int w = 0; w < 4; ++w) {
        p[32 + 2 * w] = span > 0 ? ToU8((double(car.Suspension[w]) - range->Min) / span * 255.0) : 0;
        // A whole turn is 255; the byte keeps the low 8 bits of the turned angle.
        const int64_t turned = ReplayToInt(double(car.WheelAngles[w]) * 255.0 / kTwoPiDouble, INT64_MIN, INT64_MAX);
        // Example: an angle of 3 pi becomes 382.5, truncated to 382, and the byte keeps 126, which
        // decodes to about 3.10.
        p[33 + 2 * w] = uint8_t(turned & 0xFF);
    }
    p[40] = ToU8(double(car.Gas) * 255.0);
    p[41] = ToU8(double(car.Brake) * 255.0);
    // Bits 10 to 14, 5 to 9 and 0 to 4 hold the three body angles.
    Put16(p + 42, BodyField(car.BodyAngles[0]) << 10 | BodyField(car.BodyAngles[1]) << 5 |
                      BodyField(car.BodyAngles[2]));
}

void DecodeCarSample(const uint8_t* p, const ReplayTravelRange* range, ReplayCarSample* car) {
    for (int i = 0; i < 3; ++i)
        car->Position[i] = GetF32(p + 4 * i);
    DecodeReplayFrameElements(p + 12, car->Frame);
    car->ContactBits = Get16(p + 24);
    car->Segment = Get16(p + 26);
    car->Steer = float(GetI16(p + 28)) / 16384.0f;
    car->Rpm = float(GetI16(p + 30));
    for (int w = 0; w < 4; ++w) {
        const float f = float(p[32 + 2 * w]) / 255.0f;
        // Without a range the byte comes back as a fraction from 0 to 1, not in travel units.
        car->Suspension[w] = range ? f * (range->Max - range->Min) + range->Min : f;
        car->WheelAngles[w] = float(p[33 + 2 * w]) * float(kTwoPiDouble) / 255.0f;
    }
    car->Gas = float(p[40]) / 255.0f;
    car->Brake = float(p[41]) / 255.0f;
    const uint32_t body = Get16(p + 42);
    car->BodyAngles[0] = BodyValue(body >> 10);
    car->BodyAngles[1] = BodyValue(body >> 5);
    car->BodyAngles[2] = BodyValue(body);
}

} // namespace

int64_t ReplayToInt(double v, int64_t lo, int64_t hi) {
    // NaN gives 0; in-range values are truncated toward zero, so 3.7 gives 3 and -2.5 gives -2.
    if (std::isnan(v)) return 0;
    if (v <= double(lo)) return lo;
    if (v >= double(hi)) return hi;
    return int64_t(v);
}

uint32_t ReplayHeaderSize(uint32_t cars) {
    // The car count is not checked here; CheckReplayMain keeps it within 1..kMaxCars before sizes
    // are taken from it.
    return kReplayHeaderFixed + kReplayCarEntrySize * cars;
}

uint32_t ReplayFrameSize(uint32_t cars) {
    return kReplayFrameFixed + kReplayCarSampleSize * cars;
}

void EncodeReplayFrameElements(const float* frame, uint8_t* out) {
    // Elements 2, 5 and 8 are left out for the decoder to rebuild; the rest use 16384 per unit, so
    // 0.5 stores 8192 and anything beyond about plus or minus 2 clamps.
    static const int kStored[6] = {0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i)
        Put16(out + 2 * i, uint16_t(ToI16(double(frame[kStored[i]]) * 16384.0)));
}

void DecodeReplayFrameElements(const uint8_t* data, float* m) {
    static const int kStored[6] = {0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i)
        m[kStored[i]] = float(GetI16(data + 2 * i)) / 16384.0f;
    // Third column = first column x second column.
    m[2] = m[3] * m[7] - m[6] * m[4];
    m[5] = m[6] * m[1] - m[0] * m[7];
    m[8] = m[0] * m[4] - m[3] * m[1];
}

void EncodeReplayHeader(const ReplayHeader& h, uint8_t* out) {
    const uint32_t cars = std::min<uint32_t>(h.CarCount, kMaxCars);
    // Zeroing the whole header leaves bytes 32 to 47, and unused name bytes, as zero.
    std::memset(out, 0, ReplayHeaderSize(cars));
    std::memcpy(out, kReplayMainMagic, 4);
    Put32(out + 4, h.FrameCount);
    Put32(out + 8, h.CarCount);
    Put32(out + 12, h.SceneryVariant);
    Put32(out + 16, h.Track);
    Put32(out + 20, h.RaceMode);
    Put32(out + 24, h.WeatherMode);
    Put32(out + 28, h.PlayerCar);
    // The track name occupies bytes 48 to 111; car entries follow at kReplayHeaderFixed.
    std::memcpy(out + 48, h.TrackName, 64);
    for (uint32_t c = 0; c < cars; ++c) {
        uint8_t* e = out + kReplayHeaderFixed + kReplayCarEntrySize * c;
        const ReplayCarEntry& car = h.Cars[c];
        std::memcpy(e, car.TypeName, 12);
        std::memcpy(e + 12, car.PlateText, 32);
        Put32(e + 44, car.TypeRow);
        for (int i = 0; i < 4; ++i)
            Put32(e + 48 + 4 * i, car.Setup[i]);
    }
}

bool DecodeReplayHeader(const uint8_t* data, size_t size, ReplayHeader* h) {
    if (size < kReplayHeaderFixed) return false;
    *h = ReplayHeader{};
    h->FrameCount = Get32(data + 4);
    h->CarCount = Get32(data + 8);
    h->SceneryVariant = Get32(data + 12);
    h->Track = Get32(data + 16);
    h->RaceMode = Get32(data + 20);
    h->WeatherMode = Get32(data + 24);
    h->PlayerCar = Get32(data + 28);
    std::memcpy(h->TrackName, data + 48, 64);
    // A car count out of range, or a buffer too short for the entries, still returns true with
    // every car entry zeroed; the magic is not checked here either, so the caller must judge these
    // values.
    if (h->CarCount < 1 || h->CarCount > kMaxCars || size < ReplayHeaderSize(h->CarCount)) return true;
    for (uint32_t c = 0; c < h->CarCount; ++c) {
        const uint8_t* e = data + kReplayHeaderFixed + kReplayCarEntrySize * c;
        ReplayCarEntry& car = h->Cars[c];
        std::memcpy(car.TypeName, e, 12);
        std::memcpy(car.PlateText, e + 12, 32);
        car.TypeRow = Get32(e + 44);
        for (int i = 0; i < 4; ++i)
            car.Setup[i] = Get32(e + 48 + 4 * i);
    }
    return true;
}

void EncodeReplayFrame(uint16_t frameNumber, const ReplaySample& sample, uint32_t cars,
                       const ReplayTravelRange* ranges, uint8_t* out) {
    cars = std::min<uint32_t>(cars, kMaxCars);
    Put16(out, frameNumber);
    Put16(out + 2, 0);
    for (int i = 0; i < 3; ++i)
        PutF32(out + 4 + 4 * i, sample.CameraPosition[i]);
    EncodeReplayFrameElements(sample.CameraFrame, out + 16);
    for (uint32_t c = 0; c < cars; ++c)
        EncodeCarSample(sample.Cars[c], ranges ? &ranges[c] : nullptr,
                        out + kReplayFrameFixed + kReplayCarSampleSize * c);
}

uint16_t DecodeReplayFrame(const uint8_t* data, uint32_t cars, const ReplayTravelRange* ranges,
                           ReplaySample* sample) {
    cars = std::min<uint32_t>(cars, kMaxCars);
    for (int i = 0; i < 3; ++i)
        sample->CameraPosition[i] = GetF32(data + 4 + 4 * i);
    DecodeReplayFrameElements(data + 16, sample->CameraFrame);
    for (uint32_t c = 0; c < cars; ++c)
        DecodeCarSample(data + kReplayFrameFixed + kReplayCarSampleSize * c, ranges ? &ranges[c] : nullptr,
                        &sample->Cars[c]);
    // The frame number comes from offset 0, read after the rest of the frame.
    return Get16(data);
}
