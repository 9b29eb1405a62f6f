// The race just driven, replayed ("ReplayAfterRace"): a short headless race of two cars loaded on the
// loader thread and recorded, then fetched through the windows at every 15 Hz time and between.
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/RenderView.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/commands/EngineCommands.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/replay/ReplayRecordState.h"
#include "tests/support/LoaderWaits.h"
#include "tests/support/RaceContentFixture.h"
#include "tests/support/RaceContentTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/Angles.h"
#include "tests/race/ReplayHeadAt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kFrameTolerance = 2.0f / 16384.0f;

// How far from the wanted weight the fetch's weight may lie: a float play head holds k / 15 only to its
// last bit, which the weight carries x 15.
float WeightSlack(float head) {
    return 2.0f * 15.0f * (std::nextafter(head, 1e9f) - head);
}

// value within quantum of a + (b - a) t, the weight known to slack.
::testing::AssertionResult NearBlend(float value, float a, float b, float t, float slack, float quantum) {
    const float want = a + (b - a) * t;
    const float bound = quantum + slack * std::fabs(b - a) + 1e-6f * std::fabs(want);
    if (std::fabs(value - want) <= bound) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " is not within " << bound << " of " << want;
}

// The difference of two wheel angles, whole turns taken out.
float AngleApart(float a, float b) {
    return std::fabs(std::remainder(a - b, test_support::kTwoPi));
}

class ReplayFetchAfterRaceThreadTest : public race_content::RaceContentTest {
protected:
    // Loads the race and runs it for the given frames of 16 ms; returns every frame's sample as the
    // recorder wrote it.
    static std::vector<ReplaySample> DriveAndRecord(int32_t frames) {
        {
            DataSetLock::Guard script(g_Player.GetDataSet().GetLock());
            ExecEngine("LoadEngine");
            EXPECT_TRUE(loader_waits::LoadingEnds());
        }
        EXPECT_TRUE(CloseLoaderThread());
        EXPECT_EQ(LoadDone, 1);
        // The loader is joined here, not by a frame, so no frame starts the lost-port count down: one an
        // earlier race left running would find this pad-less race's port lost and pause it.
        PortCheckDelay = 0.0f;
        std::vector<ReplaySample> written;
        for (int32_t i = 0; i < frames; ++i) {
            AdvanceManualClock(16);
            RunEngineFrame();
            // Frames of 16 ms write at most one 15 Hz frame each.
            EXPECT_LE(ReplayRecorder.FrameCount, written.size() + 1);
            if (ReplayRecorder.FrameCount > written.size()) written.push_back(ReplayRecorder.Interpolated);
        }
        return written;
    }
};

TEST_F(ReplayFetchAfterRaceThreadTest, EveryFifteenHertzTimeShowsTheRecordedSampleAndBetweenTheirBlend) {
    const std::vector<ReplaySample> recorded = DriveAndRecord(900);
    ASSERT_GE(recorded.size(), 90u);
    // The computer car has driven off.
    ASSERT_GT(std::fabs(recorded.back().Cars[1].Position[2] - recorded.front().Cars[1].Position[2]) +
                  std::fabs(recorded.back().Cars[1].Position[0] - recorded.front().Cars[1].Position[0]),
              10.0f);

    ExecEngine("ReplayAfterRace");
    ASSERT_EQ(EngineState, 1);
    ASSERT_NE(ReplayStreams[kReplayMain].File, INVALID_HANDLE_VALUE);
    ReplayPlaybackState& p = ReplayPlayback;
    ASSERT_FALSE(p.WholeFile);
    ASSERT_EQ(p.FrameCount, recorded.size());
    ASSERT_EQ(p.CarCount, 2u);

    for (uint32_t k = 0; k + 1 < p.FrameCount; ++k) {
        // At the frame's time: the recorded sample within the file's quantisation.
        p.PlayHead = test_support::HeadAt(k);
        FetchReplayStreams();
        ASSERT_EQ(p.Frame, int32_t(k));
        const float slack = WeightSlack(p.PlayHead);
        const ReplaySample& r = recorded[k];
        const ReplaySample& next = recorded[k + 1];
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(NearBlend(g_RenderViews[0].Camera.Position[i], r.CameraPosition[i],
                                  next.CameraPosition[i], 0.0f, slack, 0.0f))
                << k;
        for (uint32_t c = 0; c < 2; ++c) {
            const CarRecord& car = Cars[c];
            const ReplayCarSample& s = r.Cars[c];
            const ReplayCarSample& n = next.Cars[c];
            const float travelStep = (car.SpringMax - car.SpringMin) / 255.0f;
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(NearBlend(car.Position[i], s.Position[i], n.Position[i], 0.0f, slack, 0.0f))
                    << k << " car " << c;
            for (int i = 0; i < 9; ++i)
                EXPECT_TRUE(
                    NearBlend(car.Orientation[i], s.Frame[i], n.Frame[i], 0.0f, slack, kFrameTolerance))
                    << k << " car " << c << " " << i;
            for (int w = 0; w < 4; ++w) {
                EXPECT_LE(AngleApart(car.WheelSpinAngles[w], s.WheelAngles[w]),
                          test_support::kTwoPi / 255.0f + 1e-4f)
                    << k << " car " << c << " wheel " << w;
                EXPECT_TRUE(
                    NearBlend(car.WheelTravel[w], s.Suspension[w], n.Suspension[w], 0.0f, slack, travelStep))
                    << k << " car " << c;
            }
            EXPECT_TRUE(NearBlend(car.EngineRpm, s.Rpm, n.Rpm, 0.0f, slack, 1.0f)) << k << " car " << c;
            EXPECT_TRUE(NearBlend(car.Throttle, s.Gas, n.Gas, 0.0f, slack, 1.0f / 255.0f))
                << k << " car " << c;
            EXPECT_TRUE(NearBlend(car.Brake, s.Brake, n.Brake, 0.0f, slack, 1.0f / 255.0f))
                << k << " car " << c;
            EXPECT_TRUE(NearBlend(car.SteerAngle, s.Steer, n.Steer, 0.0f, slack, 1.0f / 16384.0f))
                << k << " car " << c;
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(
                    NearBlend(car.DriverLean[i], s.BodyAngles[i], n.BodyAngles[i], 0.0f, slack, 1.0f / 15.0f))
                    << k << " car " << c;
            // The contact bits are the newer frame's.
            EXPECT_EQ(car.Flags & kCarWheelContactBits, n.ContactBits) << k;
        }

        // Between two frames: the blend of both recorded samples (the last pair ends at the duration).
        if (k + 2 >= p.FrameCount) break;
        p.PlayHead = test_support::HeadAt(k, 0.5f);
        FetchReplayStreams();
        const float halfSlack = WeightSlack(p.PlayHead);
        ReplaySample blend;
        InterpolateReplaySamples(r, next, 0.5f, 2, &blend);
        for (uint32_t c = 0; c < 2; ++c) {
            const CarRecord& car = Cars[c];
            const ReplayCarSample& s = r.Cars[c];
            const ReplayCarSample& n = next.Cars[c];
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(NearBlend(car.Position[i], s.Position[i], n.Position[i], 0.5f, halfSlack, 0.0f))
                    << k << " car " << c;
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(car.Orientation[i], blend.Cars[c].Frame[i], 2.0f * kFrameTolerance + halfSlack)
                    << k << " car " << c;
            EXPECT_TRUE(NearBlend(car.EngineRpm, s.Rpm, n.Rpm, 0.5f, halfSlack, 1.0f)) << k << " car " << c;
            EXPECT_TRUE(NearBlend(car.Throttle, s.Gas, n.Gas, 0.5f, halfSlack, 1.0f / 255.0f))
                << k << " car " << c;
            EXPECT_TRUE(NearBlend(car.SteerAngle, s.Steer, n.Steer, 0.5f, halfSlack, 1.0f / 16384.0f))
                << k << " car " << c;
        }
    }
    QuitReplay();
    EXPECT_EQ(EngineState, 0);
}

} // namespace
