// Fetching a saved replay's frames (whole files): frames n and n + 1 around the play head decoded once
// and blended onto the cars, slots reused as the head moves, damaged or missing frames skipped, and the
// pylon table walked back through the PYLO index.
#include "race/replay/ReplayPlayback.h"

#include "engine/EngineMath.h"
#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "race/pylons/Pylons.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/race/RaceControlTestTrack.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/Angles.h"
#include "tests/race/ReplayHeadAt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

void PutU16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v);
    s[at + 1] = char(v >> 8);
}
uint32_t GetU32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

class ReplayFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        NoLine();
        SetUpReplayCarsAndObjects();
    }
    void TearDown() override {
        CloseReplayStreams();
        ResetPylons();
        TrackObjects.clear();
        ObjPositions.clear();
        ObjectTypes.clear();
    }

    // Writes the replay as Replay1 and opens it whole.
    void Open(const ReplayFixture& fx) {
        WriteReplayFixture("Replays/Replay1", fx);
        ASSERT_TRUE(OpenReplay("Replays\\Replay1.rpy", 0));
    }
    static ReplayFixture Fixture(uint32_t frames = 40, int32_t pylons = 3) {
        ReplayFixtureOptions o;
        o.Frames = frames;
        o.Pylons = pylons;
        return MakeReplayFixture(o);
    }
    static void Fetch(float head) {
        ReplayPlayback.PlayHead = head;
        FetchReplayStreams();
    }
    static const ReplayDecodedFrame& Current() { return ReplayPlayback.Frames[ReplayPlayback.CurrentFrame]; }
    static const ReplayDecodedFrame& Next() { return ReplayPlayback.Frames[1 - ReplayPlayback.CurrentFrame]; }
    // Byte offset of frame f's car c in the MAIN file.
    static size_t CarAt(uint32_t f, uint32_t c) {
        return ReplayHeaderSize(2) + size_t(f) * ReplayFrameSize(2) + kReplayFrameFixed +
               kReplayCarSampleSize * c;
    }

    TempDir dir_{true};
};

TEST_F(ReplayFetchTest, FramesAroundThePlayHeadAreBlendedOntoTheCarsAndTheCamera) {
    Open(Fixture());
    struct Case {
        float head;
        uint32_t n;
        float t;
        float clamped; // the play head after the fetch
    };
    const float end = 38.0f / 15.0f;
    const Case cases[] = {
        {test_support::HeadAt(0), 0, 0.0f, test_support::HeadAt(0)},
        {test_support::HeadAt(0, 0.4f), 0, 0.4f, test_support::HeadAt(0, 0.4f)},
        {test_support::HeadAt(3), 3, 0.0f, test_support::HeadAt(3)},
        {test_support::HeadAt(7, 0.25f), 7, 0.25f, test_support::HeadAt(7, 0.25f)},
        {test_support::HeadAt(20, 0.9f), 20, 0.9f, test_support::HeadAt(20, 0.9f)},
        {end, 38, 0.0f, end},
        {9.0f, 38, 0.0f, end},
        {-1.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        Fetch(k.head);
        const ReplayPlaybackState& p = ReplayPlayback;
        EXPECT_EQ(p.PlayHead, k.clamped) << k.head;
        EXPECT_EQ(p.Frame, int32_t(k.n)) << k.head;
        EXPECT_EQ(Current().Number, int32_t(k.n)) << k.head;
        EXPECT_EQ(Next().Number, int32_t(k.n + 1)) << k.head;
        EXPECT_NEAR(g_RenderViews[0].Camera.Position[0], Lerp(float(k.n), float(k.n + 1), k.t), 1e-4f);
        for (uint32_t c = 0; c < 2; ++c) {
            const ReplayCarSample a = ReplayFixtureCar(c, k.n), b = ReplayFixtureCar(c, k.n + 1);
            const CarRecord& car = Cars[c];
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(car.Position[i], Lerp(a.Position[i], b.Position[i], k.t), 1e-3f) << k.head;
            float frame[9];
            LerpFrames(a.Frame, b.Frame, frame, k.t);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(car.Orientation[i], frame[i], 2.0f / 16384.0f) << k.head << " " << i;
            EXPECT_NEAR(car.Throttle, Lerp(a.Gas, b.Gas, k.t), 1.0f / 255.0f) << k.head;
            EXPECT_NEAR(car.Brake, Lerp(a.Brake, b.Brake, k.t), 1.0f / 255.0f) << k.head;
            EXPECT_NEAR(car.SteerAngle, Lerp(a.Steer, b.Steer, k.t), 1.0f / 16384.0f) << k.head;
            EXPECT_NEAR(car.EngineRpm, Lerp(a.Rpm, b.Rpm, k.t), 1.0f) << k.head;
            for (int w = 0; w < 4; ++w) {
                EXPECT_NEAR(car.WheelTravel[w], Lerp(a.Suspension[w], b.Suspension[w], k.t), 1.0f / 255.0f);
                EXPECT_NEAR(car.WheelSpinAngles[w], Lerp(a.WheelAngles[w], b.WheelAngles[w], k.t),
                            test_support::kTwoPi / 255.0f)
                    << k.head << " wheel " << w;
            }
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(car.DriverLean[i], Lerp(a.BodyAngles[i], b.BodyAngles[i], k.t), 1.0f / 15.0f);
            // Contact bits and segment words are the newer frame's.
            EXPECT_EQ(car.Flags & kCarWheelContactBits, b.ContactBits) << k.head;
            EXPECT_EQ(car.TrackPos.segment, b.Segment) << k.head;
        }
    }
}

TEST_F(ReplayFetchTest, SlotsAreReusedAsTheHeadStepsWithoutDecodingAFrameTwice) {
    Open(Fixture());
    uint8_t* main = ReplayStreams[kReplayMain].Buffer.get();
    const auto spoil = [main](uint32_t f) {
        const float far = 99999.0f;
        std::memcpy(main + CarAt(f, 0), &far, sizeof far);
    };
    Fetch(test_support::HeadAt(5, 0.5f));
    EXPECT_EQ(Current().Number, 5);
    EXPECT_EQ(Next().Number, 6);
    // Frames 5 and 6 are held decoded: their bytes are not read again while they stay in the slots.
    spoil(5);
    spoil(6);
    Fetch(test_support::HeadAt(6));
    EXPECT_EQ(Current().Number, 6);
    EXPECT_EQ(Next().Number, 7);
    EXPECT_FLOAT_EQ(Cars[0].Position[0], ReplayFixtureCar(0, 6).Position[0]);
    // Backwards: frame 6 moves to the "next" slot, frame 5 is decoded from its (spoilt) bytes.
    Fetch(test_support::HeadAt(5, 0.5f));
    EXPECT_EQ(Current().Number, 5);
    EXPECT_EQ(Next().Number, 6);
    EXPECT_EQ(Current().Sample.Cars[0].Position[0], 99999.0f);
    EXPECT_EQ(Next().Sample.Cars[0].Position[0], ReplayFixtureCar(0, 6).Position[0]);
    // A jump decodes both anew.
    Fetch(test_support::HeadAt(30, 0.5f));
    EXPECT_EQ(Current().Number, 30);
    EXPECT_EQ(Next().Number, 31);
}

TEST_F(ReplayFetchTest, FramesOutsideTheHeldBytesOrWithAnotherNumberAreSkipped) {
    struct Case {
        const char* what;
        std::function<void(ReplayFixture&)> damage;
    };
    const Case cases[] = {
        {"another number", [](ReplayFixture& fx) { PutU16(fx.Main, CarAt(9, 0) - kReplayFrameFixed, 99); }},
        {"outside the buffer", nullptr},
    };
    for (const Case& c : cases) {
        ReplayFixture fx = Fixture();
        if (c.damage) c.damage(fx);
        Open(fx);
        if (!c.damage) ReplayStreams[kReplayMain].WindowLength = CarAt(9, 0) - kReplayFrameFixed;
        // Frame 8 shows alone while frame 9 cannot be read.
        Fetch(test_support::HeadAt(8, 0.5f));
        EXPECT_EQ(Current().Number, 8) << c.what;
        EXPECT_EQ(Next().Number, -1) << c.what;
        EXPECT_FLOAT_EQ(Cars[1].Position[0], ReplayFixtureCar(1, 8).Position[0]) << c.what;
        // Without frame 9 the cars stay where they were; the next frame is read again.
        Fetch(test_support::HeadAt(9, 0.5f));
        EXPECT_NE(Current().Number, 9) << c.what;
        EXPECT_FLOAT_EQ(Cars[1].Position[0], ReplayFixtureCar(1, 8).Position[0]) << c.what;
        EXPECT_EQ(Next().Number, c.damage ? 10 : -1) << c.what;
        CloseReplayStreams();
    }
}

TEST_F(ReplayFetchTest, FewerThanTwoFramesDecodeNothing) {
    for (const uint32_t frames : {0u, 1u}) {
        Open(Fixture(frames));
        Cars[0].Position[0] = 1234.0f;
        Fetch(0.0f);
        EXPECT_EQ(ReplayPlayback.Frames[0].Number, -1) << frames;
        EXPECT_EQ(ReplayPlayback.Frames[1].Number, -1) << frames;
        EXPECT_EQ(ReplayPlayback.PylonFrames[0].Number, -1) << frames;
        EXPECT_EQ(Cars[0].Position[0], 1234.0f) << frames;
        EXPECT_EQ(PylonCount, 0) << frames;
        CloseReplayStreams();
    }
}

TEST_F(ReplayFetchTest, PylonsComeFromTheNewestRecordHoldingThemAndHideTheirObjects) {
    // Pylon s is kicked at frame 2 + s, moves for 20 frames and then rests; only the first PYLO record
    // holds every slot, the others the moving ones.
    Open(Fixture(60, 3));
    Fetch(test_support::HeadAt(0, 0.5f));
    EXPECT_EQ(PylonCount, 0);

    // Slot 1 is kicked at frame 3: halfway there it moves from its object's home pose.
    Fetch(test_support::HeadAt(2, 0.5f));
    EXPECT_EQ(PylonCount, 2);
    const PylonSlotSample slot0 = ReplayFixturePylon(0, 3), slot1 = ReplayFixturePylon(1, 3);
    EXPECT_FLOAT_EQ(PylonState[0].position[0],
                    Lerp(ReplayFixturePylon(0, 2).Position[0], slot0.Position[0], 0.5f));
    EXPECT_FLOAT_EQ(PylonState[1].position[0], Lerp(TrackObjects[1].position[0], slot1.Position[0], 0.5f));
    EXPECT_FLOAT_EQ(PylonState[1].position[2], Lerp(TrackObjects[1].position[2], slot1.Position[2], 0.5f));
    EXPECT_FLOAT_EQ(PylonState[1].shadow, 0.5f * 0.5f);
    EXPECT_EQ(PylonState[1].objectIndex, 1);
    EXPECT_EQ(PylonState[1].modelIndex, 4);
    EXPECT_EQ(PylonState[2].state, 0);
    EXPECT_EQ(TrackObjects[0].hidden, 1);
    EXPECT_EQ(TrackObjects[1].hidden, 1);
    EXPECT_EQ(TrackObjects[2].hidden, 0);

    // Long after all came to rest, no record since holds them: they stay where they last moved.
    Fetch(test_support::HeadAt(50, 0.5f));
    EXPECT_EQ(PylonCount, 3);
    for (int32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(PylonState[s].state, 1) << s;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(PylonState[s].position[i], ReplayFixturePylon(s, 50).Position[i]) << s;
        EXPECT_EQ(TrackObjects[size_t(s)].hidden, 1) << s;
    }
    EXPECT_EQ(ReplayPlayback.PylonFrames[ReplayPlayback.CurrentPylons].Number, 50);

    // Back before the kicks: the objects stand in the scenery again.
    Fetch(test_support::HeadAt(0));
    EXPECT_EQ(PylonCount, 0);
    for (const TrackObject& o : TrackObjects)
        EXPECT_EQ(o.hidden, 0);
}

TEST_F(ReplayFetchTest, DamagedPylonEntriesAreSkippedAndTheRestPlays) {
    // The first entry of frame f's record (it holds the three moving slots) is slot 0's.
    const auto entry = [](const ReplayFixture& fx, uint32_t f) {
        return size_t(GetU32(fx.Pylo, 16 + 4 * f)) + 4;
    };
    const auto at = [](int32_t s, uint32_t f) { return ReplayFixturePylon(s, f).Position[0]; };
    const auto home = [](int32_t s) { return TrackObjects[size_t(s)].position[0]; };
    struct Case {
        const char* what;
        std::function<void(ReplayFixture&)> damage;
        float shown[3]; // the slots' x at frame 10
    };
    const Case cases[] = {
        // The entry is skipped: slot 0 comes from frame 9's record.
        {"slot 64",
         [&](ReplayFixture& fx) { PutU16(fx.Pylo, entry(fx, 10), 64); },
         {at(0, 9), at(1, 10), at(2, 10)}},
        {"reference outside the lists",
         [&](ReplayFixture& fx) { PutU16(fx.Pylo, entry(fx, 10) + 4, 300); },
         {at(0, 9), at(1, 10), at(2, 10)}},
        // The walk ends at once: nothing is known at frame 10, so the pylons start from home poses.
        {"index past the file",
         [](ReplayFixture& fx) {
             test_support::PutLe32(fx.Pylo, 16 + 4 * 10, uint32_t(fx.Pylo.size()) + 100);
         },
         {home(0), home(1), home(2)}},
        // Not damaged: slot 0 stands for simple object 1 in frames 10 and 11.
        {"simple object",
         [&](ReplayFixture& fx) {
             for (uint32_t f : {10u, 11u})
                 PutU16(fx.Pylo, entry(fx, f) + 4, uint16_t(~1));
         },
         {at(0, 10), at(1, 10), at(2, 10)}},
    };
    for (const Case& c : cases) {
        ReplayFixture fx = Fixture(40, 3);
        c.damage(fx);
        Open(fx);
        Fetch(test_support::HeadAt(9, 0.5f));
        Fetch(test_support::HeadAt(10));
        EXPECT_EQ(PylonCount, 3) << c.what;
        for (int32_t s = 0; s < 3; ++s)
            EXPECT_NEAR(PylonState[s].position[0], c.shown[s], 1e-3f) << c.what << " " << s;
        const bool simple = std::string(c.what) == "simple object";
        EXPECT_EQ(PylonState[0].source, simple ? 1 : 0) << c.what;
        EXPECT_EQ(ObjPositions[1].hidden, simple ? 1 : 0) << c.what;
        EXPECT_EQ(TrackObjects[0].hidden, simple ? 0 : 1) << c.what;
        // Later frames play as recorded.
        Fetch(test_support::HeadAt(12, 0.5f));
        EXPECT_EQ(PylonCount, 3) << c.what;
        for (int32_t s = 0; s < 3; ++s)
            EXPECT_NEAR(PylonState[s].position[0], Lerp(at(s, 12), at(s, 13), 0.5f), 1e-4f)
                << c.what << " " << s;
        EXPECT_EQ(TrackObjects[0].hidden, 1) << c.what;
        EXPECT_EQ(ObjPositions[1].hidden, 0) << c.what;
        CloseReplayStreams();
        ResetPylonsAndSounds();
    }
}

} // namespace
