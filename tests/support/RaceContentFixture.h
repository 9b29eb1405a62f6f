#pragma once
// Race content for tests that load a race the way "LoadEngine" does, written into the current directory
// (run the test inside a TempDir): a generated scenario, one car type with its folder, "stdstuff", every
// sound the race loader reads, and the cells "LoadEngine" takes its set-up from. With the headless
// devices started, ExecEngine("LoadEngine") then loads a complete race on the loader thread.
//
//   TempDir dir{true};
//   race_content::StartRaceDevices();
//   ASSERT_TRUE(race_content::WriteRaceContent({}, &failed)) << failed;
//   ExecEngine("LoadEngine"); ... ExecEngine("UnLoadEngine");
//   race_content::ExpectNothingLeft();
//   race_content::StopRaceDevices();
#include <cstdint>
#include <string>

namespace race_content {

struct RaceContentOptions {
    std::string track = "Oval"; // scenario name, written as variants V1..V3 (the race picks one)
    bool oval = true;           // a closed oval, else an open line
    int32_t cars = 2;           // entries of table 7, all of car type row 1; entry 1 is the player's
    int32_t laps = 2;
    std::string mode = "SingleRace"; // the race-mode text (3,2,4): "SplitRace", "Training", "WayPoint"...
};

// The car type every entry drives: row 1 of table 23 with model "Demo" and engine sound "motor1".
constexpr const char* kCarModel = "Demo";
constexpr const char* kEngineSound = "motor1";

// Writes the files and fills the cells; false with the failing item in *failed.
bool WriteRaceContent(const RaceContentOptions& options, std::string* failed);

// The headless graphics device (640 x 480) and headless sound on the manual clock (start 100000 ms), as
// a race needs them; StopRaceDevices releases both and returns to the real clock.
bool StartRaceDevices();
void StopRaceDevices();

// Counts a torn-down race must leave at 0: cars, samples, objects in the pool.
int32_t UsedPoolSlots();

// Expects what a torn-down race leaves: no loader thread or loading byte, no flags, no cars, no samples,
// an empty object pool and no scenario ("nix"). Uses gtest's EXPECT.
void ExpectNothingLeft();

} // namespace race_content
