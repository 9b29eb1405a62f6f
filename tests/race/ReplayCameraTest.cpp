// The replay camera: the recorded pose without a track line; trackside cameras that cut when the car has
// passed, take their mode from the scheduler, stand where their mode puts them and look at the car.
#include "race/replay/ReplayPlayback.h"

#include "engine/RenderView.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "race/audio/Mixer.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class ReplayCameraTest : public ::testing::Test {
protected:
    // A line of segments every 50 units along +z (frames: side x, up y, forward z).
    void Line(size_t count, bool closed) {
        TrackSegments.assign(count, TrackSegment{});
        for (size_t i = 0; i < count; ++i) {
            TrackSegment& s = TrackSegments[i];
            s.position[2] = s.distance = 50.0f * float(i);
            s.frame[0] = s.frame[4] = s.frame[8] = 1.0f;
        }
        TrackSegmentCount = int32_t(count);
        TrackClosed = closed ? 1 : 0;
        RoadLength = 50.0f * float(count);
    }
    // The camera car at road distance d, on the line at height 0.
    void CarAt(float d) {
        Cars[0].TrackPos.distance = d;
        Cars[0].TrackPos.segment = int32_t(d / 50.0f);
        Cars[0].Position[0] = 0.0f;
        Cars[0].Position[1] = 0.0f;
        Cars[0].Position[2] = d;
    }
    void SetUp() override {
        // No track line but the one a test lays itself.
        TrackSegments.clear();
        TrackSegmentCount = 0;
        TrackClosed = 0;
        RoadLength = 0.0f;
        ReplayPlayback.FirstPlacement = true;
        ReplayPlayback.ManualCamera = false;
        ReplayPlayback.CameraMode = 1;
        ReplayPlayback.CameraSegment = 0;
        ResetReplayCameraScheduler();
        CameraCar = 0;
        TestCentre = 0;
        MixerCutFlag = 0;
    }
    void TearDown() override {
        TrackSegments.clear();
        TrackSegmentCount = 0;
        TrackClosed = 0;
        RoadLength = 0.0f;
        Cars[0] = CarRecord{};
        TestCentre = 0;
        MixerCutFlag = 0;
        ReplayPlayback.Applied = ReplaySample{};
    }
    static float CameraD() {
        return Cars[0].TrackPos.distance - TrackSegments[size_t(ReplayPlayback.CameraSegment)].distance;
    }
};

TEST_F(ReplayCameraTest, WithoutATrackLineTheRecordedCamera) {
    ReplaySample& s = ReplayPlayback.Applied;
    s.CameraPosition[0] = 1.0f;
    s.CameraPosition[1] = 2.0f;
    s.CameraPosition[2] = 3.0f;
    const float frame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    std::copy(std::begin(frame), std::end(frame), s.CameraFrame);
    UpdateReplayCamera();
    const RenderView& v = g_RenderViews[0];
    EXPECT_EQ(ReplayPlayback.CameraMode, 0);
    EXPECT_EQ(v.Camera.Position[2], 3.0f);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(v.Camera.Frame[k], frame[k]) << k;
    EXPECT_EQ(v.FocalFactor, 0.9f);
    EXPECT_EQ(v.BaseWidthFactor, 2.0f);
    EXPECT_EQ(MixerCutFlag, 0);
}

TEST_F(ReplayCameraTest, CutsWhenTheCarLeavesTheRangeWithTheSchedulersModes) {
    Line(400, false);
    CarAt(5000.0f);
    UpdateReplayCamera();
    // First placement: a cut to the scheduler's first mode, the camera about 1300 ahead of the car.
    EXPECT_EQ(ReplayPlayback.CameraMode, 1);
    EXPECT_EQ(MixerCutFlag, 1);
    EXPECT_FLOAT_EQ(CameraD(), -1300.0f);

    struct Case {
        float move; // of the car since the last step
        bool cut;
        float lowD, highD; // the camera's d after the step
    };
    const Case cases[] = {
        {-100.0f, false, -1400.0f, -1400.0f}, {-0.5f, true, 900.0f, 950.0f},
        {-500.0f, false, 400.0f, 450.0f},     {550.0f, false, 999.0f, 1000.0f},
        {2.0f, true, -1350.0f, -1300.0f},     {2700.0f, true, -1350.0f, -1300.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CarAt(Cars[0].TrackPos.distance + c.move);
        // The scheduler's next mode: the first pair with the smallest wait.
        int32_t expected = ReplayPlayback.CameraMode;
        if (c.cut) {
            int32_t best = 0;
            for (int k = 1; k < 4; ++k)
                if (ReplayPlayback.SchedulerWait[k] < ReplayPlayback.SchedulerWait[best]) best = k;
            expected = ReplayPlayback.SchedulerMode[best];
        }
        MixerCutFlag = 0;
        UpdateReplayCamera();
        EXPECT_EQ(MixerCutFlag, c.cut ? 1 : 0) << i;
        EXPECT_EQ(ReplayPlayback.CameraMode, expected) << i;
        EXPECT_GE(CameraD(), c.lowD) << i;
        EXPECT_LE(CameraD(), c.highD) << i;
    }

    // The manual camera keeps its mode through a cut; the mixer still hears the cut.
    ReplayPlayback.ManualCamera = true;
    ReplayPlayback.CameraMode = 3;
    MixerCutFlag = 0;
    CarAt(Cars[0].TrackPos.distance + 2400.0f);
    UpdateReplayCamera();
    EXPECT_EQ(ReplayPlayback.CameraMode, 3);
    EXPECT_EQ(MixerCutFlag, 1);
}

TEST_F(ReplayCameraTest, PlacementStopsAtTheEndsOfAnOpenTrackAndOnAShortClosedOne) {
    Line(40, false); // 0 .. 1950
    CarAt(1900.0f);
    UpdateReplayCamera();
    EXPECT_EQ(ReplayPlayback.CameraSegment, 39);
    ReplayPlayback.FirstPlacement = true;
    CarAt(0.0f);
    Cars[0].TrackPos.distance = -2000.0f; // far before the start: a cut backwards
    ReplayPlayback.FirstPlacement = false;
    UpdateReplayCamera();
    EXPECT_EQ(ReplayPlayback.CameraSegment, 0);

    // A ring shorter than the placing distances: every segment is tried once, then the camera stands.
    Line(10, true);
    ReplayPlayback.FirstPlacement = true;
    CarAt(120.0f);
    UpdateReplayCamera();
    EXPECT_GE(ReplayPlayback.CameraSegment, 0);
    EXPECT_LT(ReplayPlayback.CameraSegment, 10);
    EXPECT_TRUE(std::isfinite(g_RenderViews[0].Camera.Position[0]));
}

TEST_F(ReplayCameraTest, PositionsAndProjectionOfEachMode) {
    Line(40, false);
    struct Case {
        int32_t mode, segment;
        float sideValue;
        int16_t raise, width0, width1;
        bool testCentre;
        float h, s; // above and beside the segment, before the rise
        bool rises;
        float focalPerDistance, focalBase, width; // focal = distance x per + base
    };
    const Case cases[] = {
        {1, 10, 0.0f, 0, 0, 0, false, 30, -50, true, 1.0f / 70.0f, 0.2f, 2.0f},
        {2, 10, -1.0f, 0, 0, 0, false, 30, 50, true, 1.0f / 30.0f, 0.2f, 2.0f},
        {3, 10, 1.0f, 1, 0, 0, false, 30, -50, false, 0.0f, 5.0f, 2.0f},
        {1, 10, -1.0f, 1, 0, 0, true, 30, -80, false, 1.0f / 70.0f, 0.2f, 2.0f},
        {4, 10, 0.0f, 0, -100, 100, false, 2, 20, false, 0.0f, 1.5f, 1.0f},
        {4, 11, 0.0f, 0, -100, 100, false, 2, -20, false, 0.0f, 1.5f, 1.0f},
        {4, 12, 0.0f, 0, -100, 100, false, 2, 0, false, 0.0f, 1.5f, 1.0f},
        {4, 12, 0.0f, 0, -100, 100, true, 5, -80, false, 0.0f, 1.5f, 1.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TrackSegment& seg = TrackSegments[size_t(c.segment)];
        seg.sideValue = c.sideValue;
        seg.raise = c.raise;
        seg.widths[0] = c.width0;
        seg.widths[1] = c.width1;
        TestCentre = c.testCentre ? 1 : 0;
        ReplayPlayback.FirstPlacement = false;
        ReplayPlayback.CameraMode = c.mode;
        ReplayPlayback.CameraSegment = c.segment;
        CarAt(seg.distance + 200.0f);
        Cars[0].Position[1] = 3.0f;
        UpdateReplayCamera();
        EXPECT_EQ(MixerCutFlag, 0) << i;

        const Vec3 car = {0.0f, 3.0f, seg.distance + 200.0f};
        Vec3 eye = {c.s, c.h, seg.distance};
        const Vec3 toCar = car - eye;
        const float distance = std::sqrt(toCar.x * toCar.x + toCar.y * toCar.y + toCar.z * toCar.z);
        if (c.rises) eye.y += 0.025f * distance;
        const RenderView& v = g_RenderViews[0];
        EXPECT_NEAR(v.Camera.Position[0], eye.x, 1e-3f) << i;
        EXPECT_NEAR(v.Camera.Position[1], eye.y, 1e-3f) << i;
        EXPECT_NEAR(v.Camera.Position[2], eye.z, 1e-3f) << i;
        Vec3 look = car - eye;
        if (c.mode == 4) look.y = 0.0f; // level
        const Vec3 forward = Normalize(look), axis = FrameColumn(v.Camera.Frame, 2);
        EXPECT_NEAR(axis.x, forward.x, 1e-4f) << i;
        EXPECT_NEAR(axis.y, forward.y, 1e-4f) << i;
        EXPECT_NEAR(axis.z, forward.z, 1e-4f) << i;
        EXPECT_NEAR(v.FocalFactor, distance * c.focalPerDistance + c.focalBase, 1e-3f) << i;
        EXPECT_EQ(v.BaseWidthFactor, c.width) << i;
    }
}

} // namespace
