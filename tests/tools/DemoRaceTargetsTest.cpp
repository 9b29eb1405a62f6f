// The demo world raced: a car driven across the chicane's inner run-off kicks its pylons, and three
// computer cars of "DEMO GT" lap DemoLand in 36-44 s and reach the stage's finish (race play, the player's
// car left standing on the grid).
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSeconds = 0.033f; // race play --ms 33: one physics step a frame

// Per car, the frame in which it first showed each lap count.
using LapFrames = std::map<int, std::map<int, int>>;

class DemoRaceTargets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>(true);
        ASSERT_EQ(RunTool("demo build game > /dev/null"), 0);
        fs::current_path("game");
        const fs::path data = fs::path(DRAVO_SOURCE_DIR) / "demo" / "data";
        ASSERT_EQ(RunTool("demo tables race.nds '" + (data / "cars.tbl").string() + "' '" +
                          (data / "racetest.tbl").string() + "'"),
                  0);
        // The same race on track 2, the stage.
        NVQ::CF_NDDataSet ds;
        ASSERT_TRUE(ds.ClearAndLoad("race.nds"));
        ds.GetCellAt(3, 1, 3).SetLong(1);
        ASSERT_TRUE(ds.SaveFile("stage.nds"));
        // The keyboard as the player's device, never pressed.
        std::ofstream("keyboard.txt") << "device keyboard\npoll\n";
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static LapFrames Race(const std::string& dataSet, int clock, int frames) {
        std::string out;
        EXPECT_EQ(RunTool("race play " + dataSet + " --script keyboard.txt --ms 33 --every 3 --frames " +
                              std::to_string(frames) + " --clock " + std::to_string(clock) + " 2>/dev/null",
                          &out),
                  0);
        LapFrames laps;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            int frame = 0, car = 0, gear = 0, lap = 0;
            float x = 0, y = 0, z = 0, speed = 0, rpm = 0;
            if (std::sscanf(line.c_str(), "frame %d car %d pos %f %f %f speed %f gear %d rpm %f lap %d",
                            &frame, &car, &x, &y, &z, &speed, &gear, &rpm, &lap) == 9)
                laps[car].emplace(lap, frame);
        }
        return laps;
    }

    static std::unique_ptr<TempDir> folder_;
};

std::unique_ptr<TempDir> DemoRaceTargets::folder_;

TEST_F(DemoRaceTargets, DrivingAcrossTheChicaneRunOffKicksPylons) {
    // The chicane's right-hand arc has four pylons 8 m right of the centre line; two of them stand on
    // the line x = 102.04 m (z 15.5 and 4.5 m), the car crosses both heading -z. On the centre line of the
    // same arc (x 110 m) it passes them all.
    struct Case {
        const char* x;
        size_t kicked;
    };
    for (const Case& c : {Case{"1020.4", 2}, Case{"1100", 0}}) {
        SCOPED_TRACE(c.x);
        std::ofstream("pylons.txt") << "car 1 at " << c.x
                                    << " 300 heading 3.14159265 speed 15 raw\nat 0 car 0 throttle 0.3\n";
        std::string out;
        ASSERT_EQ(
            RunTool("car drive race.nds DemoLand 1 pylons.txt --load --frames 120 --every 120 2>/dev/null",
                    &out),
            0);
        std::set<int> pylons;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            int frame = 0, object = 0, pylon = 0, kind = -1;
            if (std::sscanf(line.c_str(), "frame %d kick car 0 simple %d pylon %d kind %d", &frame, &object,
                            &pylon, &kind) == 4) {
                EXPECT_EQ(kind, 0) << line;
                pylons.insert(object);
            }
        }
        EXPECT_EQ(pylons.size(), c.kicked) << out.substr(0, 3000);
    }
}

TEST_F(DemoRaceTargets, ComputerCarsLapTheCircuitInTime) {
    // The lap runs from crossing the start line (lap 1) to crossing it again (lap 2).
    for (int clock : {1, 2, 3}) {
        SCOPED_TRACE(clock);
        LapFrames laps = Race("race.nds", clock, 1600);
        EXPECT_EQ(laps[0].size(), 1u) << "the player's car stays on the grid";
        for (int car = 1; car <= 3; ++car) {
            SCOPED_TRACE(car);
            ASSERT_EQ(laps[car].count(1), 1u);
            ASSERT_EQ(laps[car].count(2), 1u);
            const float seconds = float(laps[car][2] - laps[car][1]) * kFrameSeconds;
            EXPECT_GE(seconds, 36.0f);
            EXPECT_LE(seconds, 44.0f);
        }
    }
}

TEST_F(DemoRaceTargets, AComputerCarReachesTheStageFinish) {
    // On an open line lap 1 is racing and lap 2 finished.
    LapFrames laps = Race("stage.nds", 1, 1500);
    int finished = 0;
    for (int car = 1; car <= 3; ++car)
        finished += laps[car].count(2) ? 1 : 0;
    EXPECT_GE(finished, 1);
    EXPECT_EQ(laps[0].count(1), 0u);
}

} // namespace
