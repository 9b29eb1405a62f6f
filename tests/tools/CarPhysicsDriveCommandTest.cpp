// dravo-tool car drive on generated flat and sloped grounds, with rear-, front- and all-wheel-drive types
// built into a data-set file by dravo-tool ndds build.
#include "tests/support/CarTypesText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// The value after a word in a line.
class CarPhysicsDriveCommand : public ::testing::Test {
protected:
    // Each test starts from set.ndds, built from the car types text, and from the flat Plane
    // scenario. An ASSERT failing here stops the test before its body runs.
    void SetUp() override {
        dir_.write("cars.txt", car_types_text::Text());
        ASSERT_EQ(RunTool("ndds build cars.txt set.ndds"), 0);
        ASSERT_EQ(RunTool("scenario make Plane --cells 8 --slope 0"), 0);
    }

    // One frame's print-out of one car.
    struct Frame {
        std::string pose, drive, wheel[4];
        float Spin(int w) const { return test_support::ValueAfter(wheel[w], "spin"); }
    };

    // Runs the script and returns car 0's frames in order.
    std::vector<Frame> Drive(const std::string& script, const std::string& scenario,
                             const std::string& options) {
        dir_.write("script.txt", script);
        std::string out;
        // EXPECT rather than ASSERT, so the caller still gets whatever frames were printed. The
        // options are streamed into the failure message to show which run failed.
        EXPECT_EQ(RunTool("car drive set.ndds " + scenario + " 1 script.txt " + options, &out), 0) << options;
        std::vector<Frame> frames;
        for (const std::string& line : test_support::SplitLines(out)) {
            // Only lines naming car 0 are kept; the other cars and the shared report lines are
            // skipped.
            const size_t car = line.find(" car 0 ");
            if (car == std::string::npos) continue;
            if (line.find(" pos ") != std::string::npos) {
                // A pos line opens a new frame. Drive and wheel lines fill in the newest frame,
                // and any that come before the first pos line are dropped.
                frames.emplace_back().pose = line;
            } else if (!frames.empty() && line.find(" drive ") != std::string::npos) {
                frames.back().drive = line;
            } else if (!frames.empty() && line.find(" wheel ") != std::string::npos) {
                // The wheel index is the number after "wheel". Indexes outside 0 to 3 are ignored,
                // so wheel[w] stays in bounds.
                const int w = int(test_support::ValueAfter(line, "wheel"));
                if (w >= 0 && w < 4) frames.back().wheel[w] = line;
            }
        }
        return frames;
    }
    TempDir dir_{true};
};

using car_types_text::kAllWheelDrive;
using car_types_text::kFrontDrive;
using car_types_text::kRearDrive;

// Full throttle from rest on flat ground that grips 40 %, traction control off and on. The driven wheels
// run ahead of the others; traction control cuts the throttle and with it their slip, except on an
// all-wheel-drive car, which it leaves alone.
TEST_F(CarPhysicsDriveCommand, FullThrottleFromRestWithAndWithoutTractionControl) {
    // Ice is the low-grip ground that every case below drives on.
    ASSERT_EQ(RunTool("scenario make Ice --cells 8 --slope 0 --surface 0 40 40 0 0"), 0);
    struct Case {
        int32_t type;
        bool driven[4];
    };
    const Case cases[] = {
        {kRearDrive, {false, false, true, true}},
        {kFrontDrive, {true, true, false, false}},
        {kAllWheelDrive, {true, true, true, true}},
    };
    // Per-wheel radii, smaller for wheels 0 and 1, that turn each wheel's spin into a rim speed.
    const float radius[4] = {3.2f, 3.2f, 3.4f, 3.4f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Index 0 holds the run with traction control off, index 1 the run with it on.
        std::vector<Frame> frames[2];
        float slip[2] = {};
        int cut[2] = {};
        for (int tc = 0; tc < 2; ++tc) {
            frames[tc] = Drive("car " + std::to_string(c.type) + " at 0 -2000 heading 0 raw\noption tc " +
                                   std::to_string(tc) + "\nat 0 car 0 throttle 1 brake 0\n",
                               "Ice", "--frames 90");
            // With no --every option, one frame is printed for each simulated frame, so 90 frames
            // give 90 entries.
            ASSERT_EQ(frames[tc].size(), 90u);
            for (const Frame& f : frames[tc]) {
                // A frame counts as cut when the effective throttle trails the requested one by
                // more than 1e-4; the bool adds 0 or 1.
                cut[tc] += test_support::ValueAfter(f.drive, "effective") <
                           test_support::ValueAfter(f.drive, "throttle") - 1e-4f;
                // Rim speeds: the driven wheels never run behind the rolling ones.
                float driven = 0.0f, free = 0.0f;
                for (int w = 0; w < 4; ++w)
                    (c.driven[w] ? driven : free) += f.Spin(w) * radius[w] * 0.1f;
                if (c.type != kAllWheelDrive) {
                    EXPECT_GE(driven, free - 0.1f) << f.drive;
                    // Two wheels are driven and two are free, so halving the difference gives the
                    // mean per wheel, and dividing by the frame count averages it over the run.
                    // For example, sums of 4.0 and 3.0 add 0.5 / 90 for each frame.
                    slip[tc] += (driven - free) / 2.0f / float(frames[tc].size());
                }
            }
            EXPECT_GT(test_support::ValueAfter(frames[tc].back().pose, "speed"), 0.5f) << "the car moves off";
        }
        EXPECT_EQ(cut[0], 0) << "without traction control the throttle is never cut";
        if (c.type == kAllWheelDrive) {
            EXPECT_EQ(cut[1], 0) << "traction control leaves an all-wheel-drive car alone";
            // Comparing the drive lines frame by frame shows that traction control changes nothing
            // at all on this type. Both runs were asserted to have 90 frames.
            for (size_t i = 0; i < frames[0].size(); ++i)
                EXPECT_EQ(frames[1][i].drive, frames[0][i].drive);
        } else {
            EXPECT_GT(cut[1], 0);
            EXPECT_GT(slip[0], 0.1f) << "the driven wheels slip at full throttle";
            // Slip is only summed for the two-wheel-drive types, so it is compared only here.
            EXPECT_LT(slip[1], slip[0]) << "mean driven-wheel slip";
        }
    }
}

// Braked on a 20 % slope, every type keeps its place, upright along the ground's normal.
TEST_F(CarPhysicsDriveCommand, BrakedOnASlopeStays) {
    ASSERT_EQ(RunTool("scenario make Hill --cells 8 --slope 20"), 0);
    // The expected unit normal of the 20 % slope: (0, 1, -0.2) divided by its length, sqrt(1 +
    // 0.04), which gives about (0, 0.9806, -0.1961).
    const float n[3] = {0.0f, 1.0f / std::sqrt(1.04f), -0.2f / std::sqrt(1.04f)};
    for (int32_t type : {kRearDrive, kFrontDrive, kAllWheelDrive}) {
        SCOPED_TRACE(type);
        const std::vector<Frame> frames =
            Drive("car " + std::to_string(type) + " at 0 0 heading 0.7 raw\nat 0 car 0 brake 1 throttle 0\n",
                  "Hill", "--frames 360");
        ASSERT_EQ(frames.size(), 360u);
        // Frame 59 (the 60th) is taken as the settled position. The last frame must lie within 1
        // unit of it.
        const Frame &settled = frames[59], &last = frames.back();
        // Adding 5 skips the text " pos ", leaving the three coordinates for sscanf.
        const std::string lastPos = last.pose.substr(last.pose.find(" pos ") + 5);
        const std::string settledPos = settled.pose.substr(settled.pose.find(" pos ") + 5);
        float a[3], b[3];
        ASSERT_EQ(std::sscanf(lastPos.c_str(), "%f %f %f", &a[0], &a[1], &a[2]), 3);
        ASSERT_EQ(std::sscanf(settledPos.c_str(), "%f %f %f", &b[0], &b[1], &b[2]), 3);
        EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 1.0f);
        float up[3];
        const std::string upText = last.pose.substr(last.pose.find(" up ") + 4);
        ASSERT_EQ(std::sscanf(upText.c_str(), "%f %f %f", &up[0], &up[1], &up[2]), 3);
        // The dot product is clamped to 1, so rounding can never hand acos a value above 1. The
        // angle between up and the normal must stay under 0.01 rad.
        EXPECT_LT(std::acos(std::min(1.0f, up[0] * n[0] + up[1] * n[1] + up[2] * n[2])), 0.01f);
    }
}

// A ground whose surface grips 50 % and rolls hard: a car coasting in neutral loses speed to rolling
// resistance in a race, none in a way-point race (where it coasts as on the plain ground).
TEST_F(CarPhysicsDriveCommand, WayPointRaceIgnoresRollingResistance) {
    ASSERT_EQ(RunTool("scenario make Sticky --cells 8 --slope 0 --surface 0 50 50 60 0"), 0);
    const std::string script =
        "car 3 at 0 -2000 heading 0 speed 20 raw\nat 0 car 0 gear 0 brake 0 throttle 0\n";
    // Returns car 0's speed in the single report. If nothing was printed it returns NAN, and every
    // comparison below then fails.
    auto endSpeed = [&](const std::string& scenario, int mode) {
        const std::vector<Frame> frames =
            Drive(script, scenario, "--frames 120 --every 120 --mode " + std::to_string(mode));
        return frames.empty() ? NAN : test_support::ValueAfter(frames.back().pose, "speed");
    };
    const float plainWayPoint = endSpeed("Plane", 4), stickyWayPoint = endSpeed("Sticky", 4);
    const float stickyRace = endSpeed("Sticky", 0);
    EXPECT_GT(plainWayPoint, 15.0f);
    // The way-point mode gives the same coasting speed on both grounds, so the sticky ground's
    // rolling resistance plays no part there.
    EXPECT_NEAR(stickyWayPoint, plainWayPoint, 0.01f);
    // In the race mode the same ground must cost more than 1 in speed.
    EXPECT_LT(stickyRace, stickyWayPoint - 1.0f);
}

// The second car is placed 200 to the side and marked hold. Both cars get full throttle, and car 1
// also gets brake 0.
TEST_F(CarPhysicsDriveCommand, DrivesAndPrintsEveryCar) {
    dir_.write("drive.txt", "# two cars\n"
                            "car 1 at 0 -2000 heading 0 raw\n"
                            "car 1 at 200 -2000 heading 0 word 1 hold\n"
                            "option autogear 1\n"
                            "at 0 car 0 throttle 1\n"
                            "at 0 car 1 throttle 1 brake 0\n");
    std::string out;
    // --every 60 over 120 frames prints two reports, at frames 60 and 120.
    ASSERT_EQ(RunTool("car drive set.ndds Plane 1 drive.txt --frames 120 --every 60", &out), 0);
    const std::vector<std::string> lines = test_support::SplitLines(out);
    // Per report: six lines per car, then each car's contact line and the marks line.
    ASSERT_EQ(lines.size(), 2u * (2u * 6u + 2u + 1u));
    // rfind(prefix, 0) == 0 tests that the line starts with the prefix.
    EXPECT_EQ(lines[0].rfind("frame 60 time 1.0000 car 0 pos ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("frame 60 car 0 drive gear ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("frame 60 car 0 wheel 0 touch 1 travel ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" colour 0x"), std::string::npos);
    EXPECT_EQ(lines[12].rfind("frame 60 car 0 contact grace ", 0), 0u) << lines[12];
    EXPECT_EQ(lines[13].rfind("frame 60 car 1 contact grace ", 0), 0u) << lines[13];
    EXPECT_EQ(lines[14].rfind("frame 60 marks committed ", 0), 0u) << lines[14];
    const float speed1 = test_support::ValueAfter(lines[0], "speed"),
                speed2 = test_support::ValueAfter(lines[15], "speed");
    EXPECT_GT(speed1, 1.0f);
    EXPECT_GT(speed2, speed1);
    // The held car stays in neutral on its brake.
    EXPECT_EQ(lines[22].rfind("frame 120 car 1 drive gear 0 ", 0), 0u) << lines[22];
    EXPECT_LT(test_support::ValueAfter(lines[21], "speed"), 0.1f);
}

TEST_F(CarPhysicsDriveCommand, ZeroFrameAndFailures) {
    dir_.write("one.txt", "car 1 at 0 0 heading 1.5 speed 10 computer\n");
    std::string out;
    ASSERT_EQ(RunTool("car drive set.ndds Plane 1 one.txt --frame 0 --frames 1", &out), 0);
    // One car gives its six lines plus its contact line and the marks line: 8 lines.
    ASSERT_EQ(test_support::SplitLines(out).size(), 8u);
    // The speed given in the script is printed unchanged at frame 0.
    EXPECT_NEAR(test_support::ValueAfter(test_support::SplitLines(out)[0], "speed"), 10.0f, 0.01f);
    dir_.write("bad.txt", "car 1 at 0 0 heading 0\nat 0 car 3 throttle 1\n");
    EXPECT_EQ(RunTool("car drive set.ndds Plane 1 bad.txt 2>&1", &out), 2);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    // A mode of 5 is refused with status 2, like the bad script.
    EXPECT_EQ(RunTool("car drive set.ndds Plane 1 one.txt --mode 5 2>/dev/null"), 2);
    // A missing data set, an unknown scenario, or a car placed at 90000 each fail with status 1.
    EXPECT_EQ(RunTool("car drive missing.ndds Plane 1 one.txt 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("car drive set.ndds Nowhere 1 one.txt 2>/dev/null"), 1);
    dir_.write("far.txt", "car 1 at 90000 0 heading 0\n");
    EXPECT_EQ(RunTool("car drive set.ndds Plane 1 far.txt 2>/dev/null"), 1);
}

} // namespace
