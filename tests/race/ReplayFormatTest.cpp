/*
 * Tests the replay encoders and decoders in ReplayFormat. A two-car header and frame are written
 * over 0xCC-filled buffers and each field is read back at its byte offset. Car samples are sent
 * through encode and decode to show rounding, clamping and NaN handling. Rotation frames are
 * rebuilt from their stored elements, skid and cloud records are round-tripped, and ReplayToInt is
 * checked alone. A PYLO file is walked at a chosen frame with damaged variants, and pylon samples
 * are interpolated. The helpers below read little-endian values straight from the encoded bytes,
 * so the tests do not depend on the decoders they check.
 */
#include "race/replay/ReplayFormat.h"

#include "race/replay/ReplayFormatCheck.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Assembles the four bytes low byte first, whatever the host's byte order.
uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The 16-bit value is cast through int16_t so that values at or above 0x8000 come back negative,
// e.g. bytes 00 E0 give -8192.
int32_t I16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}
// memcpy reinterprets the 32-bit pattern as a float without a pointer cast.
float F32(const uint8_t* p) {
    const uint32_t bits = ReadLe32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// A frame turned by a about y and b about x.
void TurnedFrame(float a, float b, float* m) {
    // Fills m row by row as the product of a turn about y by a and a turn about x by b. The third
    // column (elements 2, 5, 8) is what the frame decoder has to rebuild.
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const float f[9] = {ca, sa * sb, sa * cb, 0, cb, -sb, -sa, ca * sb, ca * cb};
    std::memcpy(m, f, sizeof f);
}

} // namespace

// The two-car layout implied by the offsets below: header words at 4..44, track name at 48..111,
// one 76-byte car entry per car starting at 112 (car 1 at 188), giving 264 bytes. A frame has 28
// shared bytes, then 44 bytes per car, giving 116 bytes.
TEST(ReplayFormat, TwoCarHeaderAndFrameHaveEveryFieldAtItsOffset) {
    ReplayHeader h;
    h.FrameCount = 77;
    h.CarCount = 2;
    h.SceneryVariant = 3;
    h.Track = 1;
    h.RaceMode = 2;
    h.WeatherMode = 3;
    h.PlayerCar = 1;
    std::strcpy(h.TrackName, "oval");
    std::strcpy(h.Cars[1].TypeName, "Roadster1234");
    std::strcpy(h.Cars[1].PlateText, "DR 42");
    h.Cars[1].TypeRow = 9;
    const uint32_t setup[4] = {5, 1, 11, 7};
    std::memcpy(h.Cars[1].Setup, setup, sizeof setup);
    ASSERT_EQ(ReplayHeaderSize(2), 264u);
    ASSERT_EQ(ReplayFrameSize(2), 116u);
    // The buffer is prefilled with 0xCC so any byte the encoder leaves unwritten shows up; the
    // zeros expected at 32, 44, 188+64 and 188+72 prove the encoder writes them.
    std::vector<uint8_t> b(264, 0xCC);
    EncodeReplayHeader(h, b.data());
    EXPECT_EQ(std::memcmp(b.data(), "XYPR", 4), 0);
    const struct {
        uint32_t offset, value;
    } words[] = {{4, 77},        {8, 2},        {12, 3},       {16, 1},       {20, 2},       {24, 3},
                 {28, 1},        {32, 0},       {44, 0},       {188 + 44, 9}, {188 + 48, 5}, {188 + 52, 1},
                 {188 + 56, 11}, {188 + 60, 7}, {188 + 64, 0}, {188 + 72, 0}};
    for (const auto& w : words)
        EXPECT_EQ(ReadLe32(&b[w.offset]), w.value) << "offset " << w.offset;
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[48]), "oval");
    // A 12-character type name fills its 12-byte field with no terminator, and the plate text
    // starts right after it at +12.
    EXPECT_EQ(std::memcmp(&b[188], "Roadster1234", 12), 0); // 12 bytes, no NUL
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[188 + 12]), "DR 42");

    ReplayHeader back;
    // Decoding restores a terminated TypeName even though the stored field held no NUL.
    ASSERT_TRUE(DecodeReplayHeader(b.data(), b.size(), &back));
    EXPECT_EQ(back.FrameCount, 77u);
    EXPECT_STREQ(back.Cars[1].TypeName, "Roadster1234");
    EXPECT_EQ(back.Cars[1].Setup[2], 11u);

    ReplaySample s;
    s.CameraPosition[0] = 1.5f;
    s.CameraPosition[2] = -7.25f;
    ReplayCarSample& car = s.Cars[1];
    car.Position[1] = 12.5f;
    car.ContactBits = 0xA;
    car.Segment = 321;
    car.Steer = -0.5f;
    car.Rpm = 6543.9f;
    car.Suspension[2] = 1.0f;
    car.WheelAngles[3] = test_support::kPi;
    car.Gas = 1.0f;
    car.Brake = 0.5f;
    car.BodyAngles[0] = 1.0f;  // 15
    car.BodyAngles[1] = -0.2f; // -3
    car.BodyAngles[2] = 0.07f; // 1
    // Car 0 gets suspension travel range 0..1 and car 1 gets -1..1; bytes encoded for car 1 are
    // scaled against -1..1.
    const ReplayTravelRange ranges[2] = {{0, 1}, {-1, 1}};
    std::vector<uint8_t> f(116, 0xCC);
    EncodeReplayFrame(12, s, 2, ranges, f.data());
    // The frame starts with the 16-bit value passed as its first argument (12), followed by a zero
    // word.
    EXPECT_EQ(I16(&f[0]), 12);
    EXPECT_EQ(I16(&f[2]), 0);
    EXPECT_EQ(F32(&f[4]), 1.5f);
    EXPECT_EQ(F32(&f[12]), -7.25f);
    // A default sample's camera frame is stored as six 16-bit elements where 16384 stands for 1.0,
    // so the identity gives 16384, 0, 0, 16384, 0, 0 at 16..27.
    const int32_t identity[6] = {16384, 0, 0, 16384, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(I16(&f[16 + 2 * i]), identity[i]) << i;
    // Car 1's 44 bytes start after the 28 shared bytes and car 0's 44.
    const uint8_t* c = &f[28 + 44];
    EXPECT_EQ(F32(c + 4), 12.5f);
    EXPECT_EQ(I16(c + 12), 16384);
    EXPECT_EQ(I16(c + 24), 0xA);
    EXPECT_EQ(I16(c + 26), 321);
    // Steer uses the same 16384 scale: -0.5 becomes -8192. Rpm is truncated, so 6543.9 becomes
    // 6543.
    EXPECT_EQ(I16(c + 28), -8192);
    EXPECT_EQ(I16(c + 30), 6543);
    EXPECT_EQ(c[32 + 4], 255); // wheel 2 at the range's top
    EXPECT_EQ(c[32 + 0], 127); // wheel 0 at 0 in -1..1
    // Wheel angle bytes sit between the suspension bytes (32, 34, 36, 38 hold suspension; 33, 35,
    // 37, 39 hold angle). Pi is half of 2 pi, 0.5 * 255 = 127.5, truncated to 127.
    EXPECT_EQ(c[33 + 6], 127); // half a turn
    // Gas 1.0 maps to 255, and brake 0.5 to 127.5, truncated to 127.
    EXPECT_EQ(c[40], 255);
    EXPECT_EQ(c[41], 127);
    // The three body angles are packed into 5-bit fields, first angle highest. 15, -3 and 1 are
    // scaled by 15 and truncated; -3 in five bits is 32 - 3 = 29.
    EXPECT_EQ(uint32_t(c[42] | c[43] << 8), (15u << 10) | (29u << 5) | 1u);
}

// Each case encodes car 0 of a one-car frame with travel range 0..2, decodes it, and compares with
// the expected sample, which holds the decoded value after quantising.
TEST(ReplayFormat, EncodingsRoundTripAndClamp) {
    const ReplayTravelRange range{0, 2};
    // Builds a default car sample changed by one lambda, so each case lists only the fields it
    // touches.
    auto with = [](auto change) {
        ReplayCarSample s;
        change(s);
        return s;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked clamps: body angle 3 gives 45, clamped to 15, which is 1.0; -3 gives -45, clamped to
    // -16, which is -16/15. Brake 7 clamps to 1, rpm 40000 to 32767, and steer -3 to -2, the
    // lowest 16-bit value -32768 divided by 16384.
    const struct {
        const char* what;
        ReplayCarSample sample;
        ReplayCarSample expected;
    } cases[] = {
        {"wheel angle 3 pi gives 126", with([](auto& s) { s.WheelAngles[0] = 3 * test_support::kPi; }),
         with([](auto& s) { s.WheelAngles[0] = 126 * 2 * test_support::kPi / 255; })},
        {"suspension min, middle, max give 0, 127, 255", with([](auto& s) {
             // In range 0..2: 0 gives 0; 1 gives 127.5, truncated to 127, which decodes to
             // 127*2/255; 2 gives 255; 9 clamps to 255 and so decodes as 2.
             s.Suspension[0] = 0, s.Suspension[1] = 1, s.Suspension[2] = 2, s.Suspension[3] = 9;
         }),
         with([](auto& s) { s.Suspension[1] = 127 * 2 / 255.0f, s.Suspension[2] = 2, s.Suspension[3] = 2; })},
        {"body angles clamp to -16..15 fifteenths",
         with([](auto& s) { s.BodyAngles[0] = 3, s.BodyAngles[1] = -3, s.BodyAngles[2] = -1; }),
         with([](auto& s) { s.BodyAngles[0] = 1, s.BodyAngles[1] = -16 / 15.0f, s.BodyAngles[2] = -1; })},
        {"gas 1.0 gives 255, a brake beyond clamps", with([](auto& s) { s.Gas = 1, s.Brake = 7; }),
         with([](auto& s) { s.Gas = 1, s.Brake = 1; })},
        {"NaN gives 0", with([nan](auto& s) {
             // Every NaN field encodes as 0, so the decoded sample equals a default one.
             s.Gas = nan, s.Steer = nan, s.Rpm = nan, s.WheelAngles[1] = nan, s.BodyAngles[0] = nan,
             s.Suspension[0] = nan;
         }),
         ReplayCarSample{}},
        {"40000 rpm gives 32767", with([](auto& s) { s.Rpm = 40000, s.Steer = -3; }),
         with([](auto& s) { s.Rpm = 32767, s.Steer = -2; })},
    };
    for (const auto& c : cases) {
        ReplaySample in, out;
        in.Cars[0] = c.sample;
        uint8_t bytes[kReplayMaxFrameSize];
        EncodeReplayFrame(0, in, 1, &range, bytes);
        DecodeReplayFrame(bytes, 1, &range, &out);
        const ReplayCarSample& got = out.Cars[0];
        const ReplayCarSample& want = c.expected;
        EXPECT_NEAR(got.Gas, want.Gas, 1e-6) << c.what;
        EXPECT_NEAR(got.Brake, want.Brake, 1e-6) << c.what;
        EXPECT_NEAR(got.Steer, want.Steer, 1e-6) << c.what;
        // Rpm is decoded from an integer field, so it is compared exactly; the other fields are
        // compared within the quantising tolerance.
        EXPECT_EQ(got.Rpm, want.Rpm) << c.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got.WheelAngles[i], want.WheelAngles[i], 1e-5) << c.what << " wheel " << i;
            EXPECT_NEAR(got.Suspension[i], want.Suspension[i], 1e-5) << c.what << " wheel " << i;
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got.BodyAngles[i], want.BodyAngles[i], 1e-6) << c.what << " body " << i;
    }
    // Re-encodes the suspension case to show the raw bytes: car 0's suspension bytes sit at 28 +
    // 32, 34 and 36.
    ReplaySample suspension;
    suspension.Cars[0] = cases[1].sample;
    uint8_t bytes[kReplayMaxFrameSize];
    EncodeReplayFrame(0, suspension, 1, &range, bytes);
    EXPECT_EQ(bytes[28 + 32], 0);
    EXPECT_EQ(bytes[28 + 34], 127);
    EXPECT_EQ(bytes[28 + 36], 255);
}

// Only two columns are stored, in 12 bytes, so the third is recomputed from them. Its tolerance is
// three steps of 1/16384 against one step for the stored elements.
TEST(ReplayFormat, FrameElementsComeBackWithTheThirdColumnRebuilt) {
    const float angles[][2] = {{0.3f, -0.7f}, {2.9f, 1.2f}, {-1.4f, 3.0f}};
    for (const auto& a : angles) {
        float m[9], back[9];
        TurnedFrame(a[0], a[1], m);
        uint8_t bytes[12];
        EncodeReplayFrameElements(m, bytes);
        DecodeReplayFrameElements(bytes, back);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(back[i], m[i], i % 3 == 2 ? 3.0f / 16384 : 1.0f / 16384) << i;
    }
}

// Corners come back within 1/32, half of the 1/16 step the test's comments name. Only the top byte
// of each colour survives: the low 0x123456 bits are dropped.
TEST(ReplayFormat, SkidAndCloudRecordsRoundTrip) {
    SkidSegment segment{};
    const float corners[4][3] = {{100.03f, -5.5f, 2000.0f},
                                 {101.0f, -5.0f, 2003.0f},
                                 {140.0f, -4.0f, 2010.0f},
                                 {141.0f, -4.5f, 2008.0f}};
    for (int k = 0; k < 4; ++k)
        segment.Corners[k] = {corners[k][0], corners[k][1], corners[k][2],
                              uint32_t(50 * k + 5) << 24 | 0x123456};
    uint8_t bytes[kSkidRecordSize];
    EncodeSkidRecord(segment, 12.5f, 11.0f, bytes);
    ReplaySkidRecord r;
    DecodeSkidRecord(bytes, &r);
    EXPECT_EQ(r.Completion, 12.5f);
    EXPECT_EQ(r.Start, 11.0f);
    for (int k = 0; k < 4; ++k) {
        const SkidCorner& c = r.Segment.Corners[k];
        EXPECT_NEAR(c.X, corners[k][0], 1.0f / 32) << k;
        EXPECT_NEAR(c.Y, corners[k][1], 1.0f / 32) << k;
        EXPECT_NEAR(c.Z, corners[k][2], 1.0f / 32) << k;
        EXPECT_EQ(c.Colour, uint32_t(50 * k + 5) << 24) << k;
    }
    // A corner 3 that lies 2048 units (32768 sixteenths) from corner 0 wraps in its 16-bit field.
    segment.Corners[0].X = 0;
    segment.Corners[3].X = 2048.0f;
    EncodeSkidRecord(segment, 0, 0, bytes);
    DecodeSkidRecord(bytes, &r);
    // 2048 * 16 = 32768 does not fit a signed 16-bit field and wraps to -32768, which decodes as
    // -2048.
    EXPECT_EQ(r.Segment.Corners[3].X, -2048.0f);
    // Beyond the 32-bit range the coordinate clamps instead of overflowing.
    segment.Corners[0].X = 1e30f;
    EncodeSkidRecord(segment, 0, 0, bytes);
    // Corner 0's X is stored as a 32-bit integer at byte 8, and 1e30 is clamped to INT32_MAX
    // there.
    EXPECT_EQ(ReadLe32(bytes + 8), uint32_t(INT32_MAX));

    ParticleSlot p;
    p.Stamp = 3.25f;
    p.Lifetime = 2.5f;
    const float direction[3] = {0.6f, 0.8f, -0.5f};
    std::memcpy(p.Direction, direction, sizeof direction);
    p.BaseAngle = 1.5f;
    p.Spin = -0.6f;
    p.BaseSize = 2.0f;
    p.Growth = 15.0f;
    p.Speed = 12.5f;
    p.Colour = 0xD8D8D8;
    const float start[3] = {1, 2, 3};
    std::memcpy(p.Start, start, sizeof start);
    uint8_t cloud[kCloudRecordSize];
    // Particle fields come back under other names: Stamp as Start, Direction as Velocity (within
    // 1/120), BaseAngle as StartAngle, Spin as AngleSpeed (within 1/200), BaseSize and Growth as
    // Value1 and Value2, Speed as Size, and Colour as Kind.
    EncodeCloudRecord(p, cloud);
    ReplayCloudRecord c;
    DecodeCloudRecord(cloud, &c);
    EXPECT_EQ(c.Start, 3.25f);
    EXPECT_EQ(c.Lifetime, 2.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c.Velocity[i], direction[i], 1.0f / 120) << i;
        EXPECT_EQ(c.Position[i], start[i]) << i;
    }
    EXPECT_EQ(c.StartAngle, 1.5f);
    EXPECT_NEAR(c.AngleSpeed, -0.6f, 1.0f / 200);
    EXPECT_EQ(c.Value1, 2.0f);
    EXPECT_EQ(c.Value2, 15.0f);
    EXPECT_EQ(c.Size, 12.5f);
    EXPECT_EQ(c.Kind, 0xD8D8D8u);
}

// ReplayToInt truncates toward zero before clamping: 2.9 gives 2 and -2.9 gives -2. Values beyond
// the bounds go to them (300 gives 255, -17 gives -16), and NaN gives 0.
TEST(ReplayFormat, ConversionsTruncateClampAndGiveZeroForNaN) {
    const struct {
        double v;
        int64_t expected;
    } cases[] = {{2.9, 2},          {-2.9, -2}, {1e300, 255}, {-1e300, -16},
                 {std::nan(""), 0}, {300, 255}, {-17, -16}};
    for (const auto& c : cases)
        EXPECT_EQ(ReplayToInt(c.v, -16, 255), c.expected) << c.v;
}

namespace {

// The fixture's PYLO file with its index, and a walk at frame n over all of it.
struct PyloFile {
    std::string bytes;
    // The index holds one entry per possible frame and is filled by DecodePyloIndex from the
    // file's start; the damage tests change entries afterwards without touching the bytes.
    std::vector<uint32_t> index = std::vector<uint32_t>(kReplayMaxFrames);
    explicit PyloFile(std::string b) : bytes(std::move(b)) {
        DecodePyloIndex(reinterpret_cast<const uint8_t*>(bytes.data()), index.data());
    }
    // The window can start `start` bytes into the file; it carries that absolute offset and the
    // remaining length, so records before it are out of reach. full and simple are passed straight
    // to WalkPylonFrame.
    PylonFrameState Walk(uint32_t n, int32_t full = -1, int32_t simple = -1, uint64_t start = 0) const {
        PylonFrameState state;
        const PyloWindow window{reinterpret_cast<const uint8_t*>(bytes.data()) + start, start,
                                bytes.size() - start};
        WalkPylonFrame(window, index.data(), n, full, simple, &state);
        return state;
    }
    // Writes a 16-bit value low byte first at an absolute file offset.
    void SetU16(uint64_t at, uint16_t v) {
        bytes[at] = char(v & 0xFF);
        bytes[at + 1] = char(v >> 8);
    }
};

} // namespace

// Each record begins with a 32-bit word holding the frame in its low half and the entry count in
// its high half, followed by the entries.
TEST(ReplayFormat, PylonWalkTakesEachSlotFromItsNewestRecord) {
    ReplayFixtureOptions options;
    options.Frames = 40;
    PyloFile file(MakeReplayFixture(options).Pylo);
    // Frame 0 is a key with all 64 slots; later records hold the moving slots only.
    EXPECT_EQ(ReadLe32(reinterpret_cast<const uint8_t*>(file.bytes.data()) + kPyloDataStart) >> 16, 64u);
    const PylonFrameState at10 = file.Walk(10);
    for (int32_t s = 0; s < kReplaySlots; ++s)
        ASSERT_TRUE(at10.Known[s]) << s;
    for (int32_t s = 0; s < 3; ++s) {
        const PylonSlotSample want = ReplayFixturePylon(s, 10);
        EXPECT_EQ(at10.Sample.Slots[s].State, want.State) << s;
        EXPECT_EQ(at10.Sample.Slots[s].Position[0], want.Position[0]) << s;
        EXPECT_EQ(at10.From[s], 10) << s;
    }
    // Slot 40 is never moved, so at frame 10 its value comes from the frame-0 key record.
    EXPECT_EQ(at10.From[40 % 64], 0); // an unused slot comes from the key record
    // At frame 30 slot 0 rests since frame 22: its last moving record is frame 21, where it stood still.
    const PylonFrameState at30 = file.Walk(30);
    EXPECT_EQ(at30.From[0], 21);
    EXPECT_EQ(at30.Sample.Slots[0].State, 1);
    EXPECT_EQ(at30.Sample.Slots[0].Position[0], ReplayFixturePylon(0, 30).Position[0]);

    // Damage: a slot of 64 and a reference outside the lists are skipped; an index outside the data, a
    // window starting after the record, or a record naming another frame end the walk.
    const uint64_t record5 = file.index[5];
    PyloFile damaged = file;
    damaged.SetU16(record5 + 4, 64);          // first entry's slot (slot 0)
    damaged.SetU16(record5 + 4 + 32 + 4, 90); // second entry's reference (slot 1)
    // Entries for slots 0 and 1 in frame 5 are skipped, so both fall back to frame 4, while slot 2
    // still comes from frame 5.
    const PylonFrameState skipped = damaged.Walk(5, 50, 0);
    EXPECT_EQ(skipped.From[0], 4);
    EXPECT_EQ(skipped.From[1], 4);
    EXPECT_EQ(skipped.From[2], 5);
    PyloFile pastEnd = file;
    // Frame 4's index entry pointing at the file's end stops the walk before it reaches the key,
    // so slot 40 stays unknown.
    pastEnd.index[4] = uint32_t(file.bytes.size());
    EXPECT_FALSE(pastEnd.Walk(5).Known[40]);
    // The window begins 8 bytes before frame 5's record, so frame 4 and the key lie before it and
    // slot 40 stays unknown.
    EXPECT_FALSE(file.Walk(5, -1, -1, record5 - 8).Known[40]); // frames 4.. lie before the window
    PyloFile otherFrame = file;
    // Frame 3's record now claims frame 7 in its frame field, which ends the walk.
    otherFrame.SetU16(file.index[3], 7);
    EXPECT_FALSE(otherFrame.Walk(5).Known[40]);
    PyloFile longCount = file;
    // An entry count of 0xFFFF runs past the data and ends the walk at frame 5's own record, so
    // even slot 0 stays unknown.
    longCount.SetU16(file.index[5] + 2, 0xFFFF);
    EXPECT_FALSE(longCount.Walk(5).Known[0]);
}

// The home lambda places reference r at x = 1000 * r with shadow 1.0, so a new reference is
// visible in the numbers. At t = 0.25: slot 0 starts from 7000 with shadow going from 1 toward 0
// (0.75); slot 1 starts from home 3000 rather than 5; slot 2 keeps a's position 1; slot 3 moves 0
// to 8, giving 2, with state 1; slots 4 and 5 end with state 0.
TEST(ReplayFormat, PylonInterpolationStartsNewReferencesAtTheirHomePose) {
    ReplayPylonSample a, b, out;
    auto home = [](int16_t reference, PylonSlotSample* pose) {
        pose->Position[0] = 1000.0f * float(reference);
        pose->Shadow = 1.0f;
    };
    // Slot 0 appears, slot 1 changes its object, slot 2 rests twice, slot 3 moves, slot 4 is given back.
    b.Slots[0] = {1, 7, {10, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    a.Slots[1] = {1, 2, {5, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    b.Slots[1] = {1, 3, {20, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    a.Slots[2] = {2, 4, {1, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    b.Slots[2] = {2, 4, {9, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    a.Slots[3] = {1, 5, {0, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    b.Slots[3] = {2, 5, {8, 0, 0}, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    a.Slots[4] = {1, 6, {3, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    InterpolatePylonSamples(a, b, 0.25f, home, &out);
    EXPECT_EQ(out.Slots[0].State, 1);
    EXPECT_FLOAT_EQ(out.Slots[0].Position[0], 7000.0f + (10.0f - 7000.0f) * 0.25f);
    EXPECT_FLOAT_EQ(out.Slots[0].Shadow, 0.75f);
    EXPECT_EQ(out.Slots[1].Reference, 3);
    EXPECT_FLOAT_EQ(out.Slots[1].Position[0], 3000.0f + (20.0f - 3000.0f) * 0.25f);
    EXPECT_EQ(out.Slots[2].Position[0], 1.0f);
    EXPECT_EQ(out.Slots[2].State, 2);
    EXPECT_EQ(out.Slots[3].State, 1);
    EXPECT_FLOAT_EQ(out.Slots[3].Position[0], 2.0f);
    EXPECT_EQ(out.Slots[4].State, 0);
    EXPECT_EQ(out.Slots[5].State, 0);
}
