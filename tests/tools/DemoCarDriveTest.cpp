// The demo car types driven on flat ground: they settle at rest, accelerate, reach their top speed and
// brake within their targets.
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One pos line of car 0. travel is filled in from the wheel 0 line that follows it.
struct DriveSample {
    float time = 0, y = 0, z = 0, speed = 0, travel = 0, yawRate = 0;
};

class DemoCarDrive : public ::testing::Test {
protected:
    // Runs once for the whole suite: a shared temporary folder, the car part of the demo game
    // built into it, and the current directory changed to "game". Every test relies on that
    // directory and on the cars.nds and Plane files made there.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>(true);
        ASSERT_EQ(RunTool("demo build game --only car > /dev/null"), 0);
        fs::current_path("game");
        const std::string tables = (fs::path(DRAVO_SOURCE_DIR) / "demo" / "data" / "cars.tbl").string();
        ASSERT_EQ(RunTool("demo tables cars.nds '" + tables + "'"), 0);
        ASSERT_EQ(RunTool("scenario make Plane --cells 32 --slope 0 > /dev/null"), 0);
    }
    // Dropping the folder happens after the last test of the suite.
    static void TearDownTestSuite() { folder_.reset(); }

    // Car 0's pose lines (with wheel 0's travel) of a drive script.
    static std::vector<DriveSample> Drive(const std::string& script, int frames, int every) {
        // The script is written to the current directory, which is "game".
        std::ofstream("drive.txt") << script;
        std::string out;
        EXPECT_EQ(RunTool("car drive cars.nds Plane 1 drive.txt --frames " + std::to_string(frames) +
                              " --every " + std::to_string(every) + " 2>/dev/null",
                          &out),
                  0);
        std::vector<DriveSample> samples;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            DriveSample s;
            float x = 0;
            // sscanf returns 4 only on pos lines; %*d skips the frame number. x is read only to
            // reach y and z.
            if (std::sscanf(line.c_str(), "frame %*d time %f car 0 pos %f %f %f", &s.time, &x, &s.y, &s.z) ==
                4) {
                s.speed = std::stof(line.substr(line.find(" speed ") + 7));
                float pitch = 0, roll = 0;
                // Of the three angvel values the second is the yaw rate; the other two are
                // discarded.
                std::sscanf(line.c_str() + line.find(" angvel "), " angvel %f %f %f", &pitch, &s.yawRate,
                            &roll);
                samples.push_back(s);
            } else if (!samples.empty() && line.find(" car 0 wheel 0 ") != std::string::npos) {
                samples.back().travel = std::stof(line.substr(line.find(" travel ") + 8));
            }
        }
        return samples;
    }

    static std::unique_ptr<TempDir> folder_;
};

std::unique_ptr<TempDir> DemoCarDrive::folder_;

struct Targets {
    int row;
    float fastest, slowest; // 0-100 km/h, seconds
};
// For each row, the earliest and latest time in seconds allowed to reach 100 km/h.
constexpr Targets kTypes[] = {{1, 5.5f, 8.0f}, {2, 7.0f, 10.0f}};

// Appends " raw" to every car line built here.
std::string Car(int row, const char* rest) {
    return "car " + std::to_string(row) + " " + rest + " raw\n";
}

TEST_F(DemoCarDrive, SettlesAtRest) {
    for (const Targets& t : kTypes) {
        SCOPED_TRACE(t.row);
        const std::vector<DriveSample> s =
            Drive(Car(t.row, "at 0 0 heading 0") + "at 0 car 0 brake 1\n", 120, 6);
        // 120 frames reported every 6 frames give 20 samples.
        ASSERT_EQ(s.size(), 20u);
        for (const DriveSample& x : s) {
            EXPECT_GE(x.travel, -0.3f);
            EXPECT_LE(x.travel, 0.3f);
            // Once a second has passed, the car must be still. Suspension travel stays within 0.3
            // in every sample.
            if (x.time >= 1.0f) {
                EXPECT_LT(x.speed, 0.01f) << x.time;
            }
        }
    }
}

TEST_F(DemoCarDrive, AcceleratesToItsTopSpeed) {
    for (const Targets& t : kTypes) {
        SCOPED_TRACE(t.row);
        // Full throttle along the diagonal of the ground, the longest straight it has.
        const std::vector<DriveSample> s =
            Drive(Car(t.row, "at -15500 -15500 heading 0.785398") + "at 0 car 0 throttle 1\n", 5400, 3);
        ASSERT_FALSE(s.empty());
        const auto hundred =
            std::find_if(s.begin(), s.end(), [](const DriveSample& x) { return x.speed * 3.6f >= 100.0f; });
        ASSERT_NE(hundred, s.end());
        EXPECT_GE(hundred->time, t.fastest);
        EXPECT_LE(hundred->time, t.slowest);
        float top = 0;
        for (const DriveSample& x : s)
            top = std::max(top, x.speed * 3.6f);
        EXPECT_GE(top, 210.0f);
        EXPECT_LE(top, 240.0f);
    }
}

TEST_F(DemoCarDrive, BrakesFromHundredWithAbs) {
    for (const Targets& t : kTypes) {
        SCOPED_TRACE(t.row);
        // 27.7778 m/s is 100 km/h. ABS is switched on, and the car brakes fully with no throttle.
        const std::vector<DriveSample> s = Drive(Car(t.row, "at 0 -15000 heading 0 speed 27.7778") +
                                                     "option abs 1\nat 0 car 0 throttle 0 brake 1\n",
                                                 600, 1);
        const auto stop =
            std::find_if(s.begin(), s.end(), [](const DriveSample& x) { return x.speed < 0.05f; });
        ASSERT_NE(stop, s.end());
        // The z distance from the start at -15000, divided by 10 to compare it with the targets in
        // metres.
        const float metres = (stop->z + 15000.0f) / 10.0f;
        EXPECT_GE(metres, 38.0f);
        EXPECT_LE(metres, 45.0f);
    }
}

TEST_F(DemoCarDrive, HoldsAFortyMetreCircleAtAboutOneG) {
    // Speed, steering and throttle that keep each type on a circle of about 40 m at its grip limit.
    struct Circle {
        int row;
        const char *speed, *steer;
    };
    for (const Circle& c : {Circle{1, "21", "0.08"}, Circle{2, "21", "0.1"}}) {
        SCOPED_TRACE(c.row);
        const std::vector<DriveSample> s =
            Drive(Car(c.row, (std::string("at 0 0 heading 0 speed ") + c.speed).c_str()) +
                      "at 0 car 0 steer " + c.steer + " throttle 0.45\n",
                  240, 10);
        int held = 0;
        for (const DriveSample& x : s) {
            if (x.time < 1.5f || x.time > 4.0f) continue;
            ++held;
            // For a steady circle, radius is speed over yaw rate and sideways acceleration is
            // speed times yaw rate, here divided by 9.81 to give g. For example, 21 and 0.525 give
            // a radius of 40 and about 1.12 g.
            const float w = std::fabs(x.yawRate), radius = x.speed / w, g = x.speed * w / 9.81f;
            EXPECT_GE(radius, 36.0f) << x.time;
            EXPECT_LE(radius, 44.0f) << x.time;
            EXPECT_GE(g, 1.0f) << x.time;
            EXPECT_LE(g, 1.15f) << x.time;
        }
        // Only the samples between 1.5 s and 4 s are checked, and more than 10 of them must fall
        // in that window.
        EXPECT_GT(held, 10);
    }
}

} // namespace
