// dravo-tool car drive with computer drivers ("ai" cars) on generated flat ovals: laps, performance,
// passing a rolling car, a wall, a pack of eight, the driving aid and the script words.
#include "tests/support/CarTypesText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The value after a word in a line (NaN when it is missing).
// A car line on the generated oval of a grid `cells` cells wide: at record k of 48, x units to the side.
std::string OvalCar(int32_t cells, int32_t k, float x, const std::string& rest) {
    // half is half the grid's width (cells × 1024 / 2), and the oval is an ellipse with semi-axes
    // a = 0.55·half along x and b = 0.35·half along z. For 4 cells: half 2048, a 1126.4, b 716.8.
    const double half = cells * 1024.0 / 2.0, a = half * 0.55, b = half * 0.35;
    const double t = 6.283185307179586 * k / 48.0;
    // The point is (a sin t, −b cos t), so its direction of travel is (a cos t, b sin t), and
    // heading is atan2 of that. At k = 0 the heading is atan2(a, 0) = π/2.
    const double heading = std::atan2(a * std::cos(t), b * std::sin(t));
    // The offset x is applied along (cos h, −sin h), at right angles to the direction of travel.
    // Example: 4 cells, k = 0, x = 25 gives px ≈ 0 and pz = −716.8 − 25 = −741.8.
    const double px = a * std::sin(t) + x * std::cos(heading), pz = -b * std::cos(t) - x * std::sin(heading);
    char text[160];
    std::snprintf(text, sizeof text, "car 1 at %.3f %.3f heading %.5f %s\n", px, pz, heading, rest.c_str());
    return text;
}

class CarAiDriveCommand : public ::testing::Test {
protected:
    // Each test builds set.ndds from the shared car types text inside its own entered folder.
    void SetUp() override {
        dir_.write("cars.txt", car_types_text::Text());
        ASSERT_EQ(RunTool("ndds build cars.txt set.ndds"), 0);
    }
    // The tool's output is thrown away, and only its exit status is checked.
    static void Make(const std::string& name, int32_t cells, const std::string& extra = "") {
        ASSERT_EQ(RunTool("scenario make " + name + " --cells " + std::to_string(cells) + " --slope 0" +
                          extra + " >/dev/null 2>&1"),
                  0);
    }
    // stderr is dropped, the exit status must equal status, and stdout comes back as lines.
    std::vector<std::string> Drive(const std::string& scenario, const std::string& script,
                                   const std::string& options, int status = 0) {
        dir_.write("script.txt", script);
        std::string out;
        EXPECT_EQ(
            RunTool("car drive set.ndds " + scenario + " 1 script.txt " + options + " 2>/dev/null", &out),
            status);
        return test_support::SplitLines(out);
    }
    // Lap times of a car.
    static std::vector<float> Laps(const std::vector<std::string>& lines, int32_t car) {
        std::vector<float> laps;
        // Spaces on both sides keep car 1 from matching " car 10 lap ".
        const std::string tag = " car " + std::to_string(car) + " lap ";
        for (const std::string& line : lines)
            if (test_support::Contains(line, tag)) laps.push_back(test_support::ValueAfter(line, "time"));
        return laps;
    }
    TempDir dir_{true};
};

TEST_F(CarAiDriveCommand, LapsOfEachOvalStayOnTheRoad) {
    for (int32_t cells : {4, 8}) {
        SCOPED_TRACE(cells);
        Make("Oval", cells);
        float second[2] = {};
        for (float perf : {1.0f, 0.7f}) {
            SCOPED_TRACE(perf);
            const std::string script =
                OvalCar(cells, 1, 0.0f, "ai") + "at 0 car 0 perf " + std::to_string(perf) + "\n";
            const auto lines =
                Drive("Oval", script, "--frames " + std::to_string(cells * 1400) + " --every 5");
            const auto laps = Laps(lines, 0);
            ASSERT_GE(laps.size(), 3u);
            // Lap 0 is left out, and laps 1 and 2 must agree to within 2 %.
            EXPECT_NEAR(laps[2], laps[1], 0.02f * laps[1]);
            second[perf < 1.0f ? 1 : 0] = laps[1];
            int tracks = 0;
            for (const std::string& line : lines) {
                if (!test_support::Contains(line, " car 0 track ")) continue;
                ++tracks;
                // No track line may report the car off the road.
                EXPECT_EQ(test_support::ValueAfter(line, "offroad"), 0.0f) << line;
            }
            EXPECT_GT(tracks, 100);
        }
        // At perf 0.7 the second lap must be slower than at 1.0.
        EXPECT_GT(second[1], second[0]);
    }
}

TEST_F(CarAiDriveCommand, PassesARollingCarOnOneSide) {
    Make("Long", 16);
    // The ai car 40 m behind a car rolling in neutral at 15 m/s along the flat bottom of a large oval.
    const std::string script = "car 1 at -400 -2855.9 heading 1.6275 speed 15 ai\n"
                               "car 1 at 0 -2867.2 heading 1.5708 speed 15 raw\n"
                               "at 0 car 1 gear 0\n";
    const auto lines = Drive("Long", script, "--frames 900 --every 10");
    float side = 0.0f;
    int passes = 0;
    float lastX[2] = {};
    std::string lastLane;
    for (const std::string& line : lines) {
        // A " cars a b " line, the form a car-to-car crash prints, must never appear, so the pass
        // happens without contact.
        EXPECT_FALSE(test_support::Contains(line, " cars 0 1 ") || test_support::Contains(line, " cars 1 0 "))
            << line;
        if (test_support::Contains(line, " car 0 situation pass 1 ")) {
            ++passes;
            // The side is −1 when the pass line says left and +1 otherwise.
            side = test_support::Contains(line, " left") ? -1.0f : 1.0f;
        }
        if (test_support::Contains(line, " car 0 lane ")) {
            // While overtaking, the lane's side must be the side the pass line chose.
            if (test_support::ValueAfter(line, "overtake") == 1.0f) {
                EXPECT_EQ(test_support::ValueAfter(line, "side"), side) << line;
            }
            lastLane = line;
        }
        for (int car = 0; car < 2; ++car)
            if (test_support::Contains(line, " car " + std::to_string(car) + " pos "))
                lastX[car] = test_support::ValueAfter(line, "pos");
    }
    EXPECT_EQ(passes, 1);
    EXPECT_NE(side, 0.0f);
    // The x from each car's last pos line is used, and car 0 must finish more than 100 units
    // ahead.
    EXPECT_GT(lastX[0], lastX[1] + 100.0f); // past it
    // Back on the line.
    EXPECT_EQ(test_support::ValueAfter(lastLane, "evade"), 0.0f);
    EXPECT_EQ(test_support::ValueAfter(lastLane, "blend"), 0.0f);
    // The loop walks back from the end and stops at the last track line, which must show the car
    // within 10 of the line.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!test_support::Contains(*it, " car 0 track ")) continue;
        EXPECT_LT(std::fabs(test_support::ValueAfter(*it, "offset")), 10.0f) << *it;
        break;
    }
}

TEST_F(CarAiDriveCommand, CarHeldAgainstAWallIsPutBack) {
    Make("Walled", 16, " --wall 300");
    ASSERT_EQ(RunTool("car make Demo --box -7 7 2 9 -20 21 >/dev/null 2>&1"), 0);
    const auto lines =
        Drive("Walled", "car 1 at 100 -2865 heading 1.5708 ai\n", "--load --frames 900 --every 30");
    int hits = 0;
    float stuckSince = -1.0f, resetAt = -1.0f;
    for (const std::string& line : lines) {
        hits += test_support::Contains(line, " scenery car 0 ") ? 1 : 0;
        if (!test_support::Contains(line, " car 0 grid ")) continue;
        // The frame word opens the line, so a space is added in front for ValueAfter's " frame "
        // search.
        const float frame = test_support::ValueAfter(" " + line, "frame");
        if (test_support::ValueAfter(line, "stuck") == 0.0f || stuckSince < 0.0f) stuckSince = frame;
        // resetAt is the first frame whose reset value reaches 20.
        if (resetAt < 0.0f && test_support::ValueAfter(line, "reset") == 20.0f) resetAt = frame;
    }
    EXPECT_GT(hits, 0);
    ASSERT_GT(resetAt, 0.0f);
    EXPECT_NEAR(resetAt - 300.0f, 150.0f, 60.0f); // 5 s of no progress after the car stopped at the wall
}

TEST_F(CarAiDriveCommand, EightCarsFromAGridDoTwoLaps) {
    Make("Oval", 8);
    std::string script;
    for (int32_t i = 0; i < 8; ++i)
        script += OvalCar(8, 9 - 2 * (i / 2), (i % 2) ? 25.0f : -25.0f, "ai");
    const auto lines = Drive("Oval", script, "--frames 5000 --every 10");
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_GE(Laps(lines, i).size(), 2u) << i;
    // In the pack the corridor reaches the road's edges: a car may run with a wheel pair beside the road,
    // its centre never more than 1.2 m beyond the edge.
    for (const std::string& line : lines) {
        if (!test_support::Contains(line, " track segment ")) continue;
        const float lateral = test_support::ValueAfter(line, "lateral");
        const size_t at = line.find(" limits ");
        float left = 0.0f, right = 0.0f;
        ASSERT_EQ(std::sscanf(line.c_str() + at, " limits %f %f", &left, &right), 2);
        // The 12 here is the 1.2 m of the comment above, applied to each edge of the limits.
        EXPECT_GT(lateral + 12.0f, left) << line;
        EXPECT_LT(lateral - 12.0f, right) << line;
    }
}

TEST_F(CarAiDriveCommand, GridRevvingAndTheScriptWords) {
    Make("Oval", 4);
    // Car 0 is an ai car held on the grid at record 1, and car 1 stands at record 5. The timed
    // words then rev car 1, set car 0's place and perf, release it and finish it.
    const std::string script = OvalCar(4, 1, 0.0f, "ai hold") + OvalCar(4, 5, 0.0f, "word 0") +
                               "option aid 2\noption record 1\n"
                               "at 0 car 1 throttle 1\n"
                               "at 0.5 car 0 place 4 perf 0.8\n"
                               "at 1 car 0 release\n"
                               "at 1.5 car 0 finish\n";
    const auto lines = Drive("Oval", script, "--frames 120 --every 15 --clock 5");
    bool revving = false, released = false, aided = false;
    for (const std::string& line : lines) {
        // Revving means that within the first 60 frames, while car 0 still reports a nonzero grid
        // value, its target reaches 1500 or more.
        if (test_support::Contains(line, " car 0 grid ") && test_support::ValueAfter(line, "grid") != 0.0f &&
            test_support::ValueAfter(" " + line, "frame") < 60)
            revving = revving || test_support::ValueAfter(line, "target") >= 1500.0f;
        if (test_support::Contains(line, " car 0 plan ") &&
            test_support::ValueAfter(" " + line, "frame") >= 75) {
            // After release, the plan's grip follows the perf 0.8 set at 0.5 s.
            EXPECT_FLOAT_EQ(test_support::ValueAfter(line, "grip"), 0.8f) << line;
            released = true;
        }
        if (test_support::Contains(line, " car 0 lane ") &&
            test_support::ValueAfter(" " + line, "frame") >= 105) {
            EXPECT_EQ(test_support::ValueAfter(line, "target"), 25.0f)
                << line; // an even place parks on the positive side
        }
        // The driving aid (aid 2) shows as pedals lines for car 1.
        aided = aided || test_support::Contains(line, " car 1 pedals ");
    }
    EXPECT_TRUE(revving);
    EXPECT_TRUE(released);
    EXPECT_TRUE(aided);
}

TEST_F(CarAiDriveCommand, BadAiWordsAreRejected) {
    Make("Oval", 4);
    // Each bad word alone must make the tool exit with status 2.
    for (const char* bad : {"option aid 3\n", "option record 2\n", "at 0 car 0 perf\n",
                            "at 0 car 0 place 9\n", "at 0 car 0 perf x\n"}) {
        SCOPED_TRACE(bad);
        Drive("Oval", OvalCar(4, 1, 0.0f, "ai") + bad, "--frames 1", 2);
    }
}

} // namespace
