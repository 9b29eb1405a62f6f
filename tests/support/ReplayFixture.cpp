/*
 * Builds deterministic replay data in memory and writes it out as replay files: the main stream (a
 * header, then one record per frame), the skid and cloud streams, and an optional pylon stream
 * with an index and key records. Each car's and pylon's sample is a pure function of its index and
 * the frame number, so a test can recompute what a reader should return for any frame.
 * SetUpReplayCarsAndObjects prepares the cars and track objects that a replay is played onto.
 */
#include "tests/support/ReplayFixture.h"

#include "engine/scenery/Scenario.h"
#include "race/pylons/Pylons.h"
#include "tests/race/CarPhysicsTestCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void Append(std::string& s, const uint8_t* p, size_t n) {
    s.append(reinterpret_cast<const char*>(p), n);
}

void Save(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

// Cars circle the origin at radius 500 + 40c, at an angle of 0.02 per frame plus 0.3 per car: car
// 1 at frame 10 is at radius 540 and angle 0.5. Frame is a rotation about y by that angle.
ReplayCarSample ReplayFixtureCar(uint32_t c, uint32_t f) {
    ReplayCarSample s;
    const float a = float(f) * 0.02f + float(c) * 0.3f;
    const float r = 500.0f + 40.0f * float(c);
    s.Position[0] = r * std::cos(a);
    s.Position[1] = 2.0f + float(c);
    s.Position[2] = r * std::sin(a);
    const float ca = std::cos(a), sa = std::sin(a);
    const float frame[9] = {ca, 0, -sa, 0, 1, 0, sa, 0, ca};
    std::memcpy(s.Frame, frame, sizeof frame);
    // Gas cycles 0, 0.25, 0.5, 0.75, 1 over five frames, and brake cycles 0, 0.5, 1.
    s.Gas = float((f + c) % 5) / 4.0f;
    s.Brake = float(f % 3) / 2.0f;
    s.Steer = 0.1f * float(c) - 0.05f;
    s.Rpm = 3000.0f + 10.0f * float(f);
    for (int w = 0; w < 4; ++w) {
        s.Suspension[w] = float(w) / 3.0f; // fractions: the fixture's travel range is 0..1
        // Each wheel advances three 255ths of a turn per frame and wraps: wheel 1 at frame 100
        // gives (300 + 1) % 255 = 46, so 46/255 of 2π.
        s.WheelAngles[w] = float((f * 3 + uint32_t(w)) % 255) * 6.2831853f / 255.0f;
    }
    // The low four bits of f + c: car 2 at frame 15 gives 17 & 0xF = 1.
    s.ContactBits = uint16_t((f + c) & 0xF);
    s.Segment = uint16_t(f / 3);
    s.BodyAngles[0] = 0.2f;
    s.BodyAngles[1] = -0.4f;
    s.BodyAngles[2] = float(c) / 15.0f;
    return s;
}

PylonSlotSample ReplayFixturePylon(int32_t s, uint32_t f) {
    PylonSlotSample p;
    // Slot s stays at its default until frame 2 + s, then moves one unit in x per frame with State
    // 1 for 20 frames, then holds at +19 with State 2: slot 0 at frame 30 has moved = min(28, 19)
    // = 19 and State 2.
    const uint32_t kick = 2 + uint32_t(s);
    if (f < kick) return p;
    const uint32_t moved = std::min<uint32_t>(f - kick, 19);
    p.State = f - kick < 20 ? 1 : 2;
    p.Reference = int16_t(s);
    p.Position[0] = 100.0f * float(s) + float(moved);
    p.Position[1] = 1.0f;
    p.Position[2] = 50.0f;
    p.Shadow = 0.5f;
    return p;
}

ReplayFixture MakeReplayFixture(const ReplayFixtureOptions& o) {
    ReplayFixture fx;
    ReplayHeader h;
    h.FrameCount = o.Frames;
    h.CarCount = o.Cars;
    h.SceneryVariant = o.Variant;
    h.Track = o.Track;
    h.RaceMode = o.RaceMode;
    h.WeatherMode = o.Weather;
    std::snprintf(h.TrackName, sizeof h.TrackName, "%s", o.Name);
    for (uint32_t c = 0; c < o.Cars && c < kMaxCars; ++c) {
        std::snprintf(h.Cars[c].TypeName, sizeof h.Cars[c].TypeName, "Type%u", c);
        std::snprintf(h.Cars[c].PlateText, sizeof h.Cars[c].PlateText, "DR %u", c + 1);
        h.Cars[c].TypeRow = c + 1;
        for (uint32_t i = 0; i < 4; ++i)
            h.Cars[c].Setup[i] = c + i;
    }
    // One scratch buffer sized for the larger of the two maximum sizes and reused for the header,
    // each frame, the stream headers and the pylon records.
    uint8_t bytes[kReplayMaxHeaderSize > kPyloMaxRecordSize ? kReplayMaxHeaderSize : kPyloMaxRecordSize];
    EncodeReplayHeader(h, bytes);
    Append(fx.Main, bytes, ReplayHeaderSize(o.Cars));
    // Every car's suspension travel range is 0..1, matching the fractions in ReplayFixtureCar and
    // the spring limits in SetUpReplayCarsAndObjects.
    const ReplayTravelRange ranges[kMaxCars] = {{0, 1}, {0, 1}, {0, 1}, {0, 1},
                                                {0, 1}, {0, 1}, {0, 1}, {0, 1}};

    // Frames without a pylon record keep kPyloUnwritten in the index.
    std::vector<uint32_t> index(kReplayMaxFrames, kPyloUnwritten);
    std::string pyloData;
    uint32_t lastKey = 0;
    for (uint32_t f = 0; f < o.Frames; ++f) {
        ReplaySample sample;
        sample.CameraPosition[0] = float(f);
        sample.CameraPosition[1] = 30.0f;
        for (uint32_t c = 0; c < o.Cars && c < kMaxCars; ++c)
            sample.Cars[c] = ReplayFixtureCar(c, f);
        EncodeReplayFrame(uint16_t(f), sample, o.Cars, ranges, bytes);
        Append(fx.Main, bytes, ReplayFrameSize(o.Cars));
        // A negative pylon count means no pylon stream: no records are encoded, fx.Pylo stays
        // empty, and no ".rpp" file is written.
        if (o.Pylons < 0) continue;
        ReplayPylonSample pylons;
        for (int32_t s = 0; s < o.Pylons && s < kReplaySlots; ++s)
            pylons.Slots[s] = ReplayFixturePylon(s, f);
        const uint32_t offset = kPyloDataStart + uint32_t(pyloData.size());
        index[f] = offset;
        // The first record is a key record, and so is each one whose offset lies at least
        // kPyloKeyInterval past the previous key.
        const bool key = lastKey == 0 || offset - lastKey >= kPyloKeyInterval;
        if (key) lastKey = offset;
        // EncodePylonRecord fills bytes and returns the length that was encoded, which is the
        // amount appended.
        Append(pyloData, bytes, EncodePylonRecord(uint16_t(f), pylons, key, bytes));
    }

    uint8_t record[kSkidRecordSize];
    EncodeReplayStreamHeader(kReplaySkidMagic, o.Skids, bytes);
    Append(fx.Skid, bytes, kReplayStreamHeaderSize);
    for (uint32_t i = 0; i < o.Skids; ++i) {
        SkidSegment segment{};
        for (int k = 0; k < 4; ++k)
            segment.Corners[k] = {10.0f * float(i) + float(k), 0.5f, float(k % 2) * 3.0f,
                                  uint32_t(40 * k + 10) << 24};
        EncodeSkidRecord(segment, 0.1f * float(i) + 0.05f, 0.1f * float(i), record);
        Append(fx.Skid, record, sizeof record);
    }
    EncodeReplayStreamHeader(kReplayCloudsMagic, o.Clouds, bytes);
    Append(fx.Clouds, bytes, kReplayStreamHeaderSize);
    for (uint32_t i = 0; i < o.Clouds; ++i) {
        ParticleSlot p;
        p.Stamp = 0.1f * float(i);
        p.Lifetime = 2.0f;
        p.Direction[1] = 1.0f;
        p.Speed = 5.0f;
        p.BaseSize = 1.5f;
        p.Growth = 4.0f;
        p.Spin = 0.25f;
        p.Colour = 0xD8D8D8;
        p.Start[0] = float(i);
        EncodeCloudRecord(p, record);
        Append(fx.Clouds, record, kCloudRecordSize);
    }
    if (o.Pylons >= 0) {
        // The header holds the frame count and the offset where the pylon data ends.
        EncodePyloHeader({o.Frames, kPyloDataStart + uint32_t(pyloData.size())}, bytes);
        Append(fx.Pylo, bytes, kReplayStreamHeaderSize);
        std::vector<uint8_t> indexBytes(kPyloIndexSize);
        EncodePyloIndex(index.data(), indexBytes.data());
        Append(fx.Pylo, indexBytes.data(), indexBytes.size());
        fx.Pylo += pyloData;
    }
    return fx;
}

void WriteReplayFixture(const std::string& stem, const ReplayFixture& fx) {
    const std::filesystem::path folder = std::filesystem::path(stem).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    Save(stem + ".rpy", fx.Main);
    Save(stem + ".rps", fx.Skid);
    Save(stem + ".rpc", fx.Clouds);
    // The ".rpp" file is written only when a pylon stream was built.
    if (!fx.Pylo.empty()) Save(stem + ".rpp", fx.Pylo);
}

void SetUpReplayCarsAndObjects() {
    for (int32_t c = 0; c < kMaxCars; ++c) {
        // Sets up all kMaxCars cars, not only those in the replay.
        test_support::MakeTestCar(Cars[c]);
        Cars[c].Index = c;
        Cars[c].SpringMin = 0.0f;
        Cars[c].SpringMax = 1.0f;
    }
    // One object type and eight track objects spaced 100 apart in x from -30, each with an
    // identity frame; ResetPylons then runs on them.
    ObjectTypes.assign(1, ObjectType{});
    ObjectTypes[0].slot = 4;
    ObjectTypes[0].kickClass = 0;
    TrackObjects.assign(8, TrackObject{});
    for (size_t i = 0; i < TrackObjects.size(); ++i) {
        TrackObject& o = TrackObjects[i];
        o.position[0] = 100.0f * float(i) - 30.0f;
        o.position[2] = 20.0f;
        o.frame[0] = o.frame[4] = o.frame[8] = 1.0f;
    }
    ObjPositions.assign(2, ObjPos{});
    ResetPylons();
}
