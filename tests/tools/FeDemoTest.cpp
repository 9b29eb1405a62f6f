// dravo-tool fe demo: the race the bundled menu starts, written beside the menu, and the menu's Race entry.
#include "tests/race/SoundTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/harness/RacePlayContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A menu in "FrontEnd" and the game folder around it, in the test's folder.
struct DemoFolder {
    TempDir dir{true};
    DemoFolder() { EXPECT_EQ(RunTool("fe demo FrontEnd"), 0); }
};

} // namespace

using FeDemoRaceSounds = SoundTest;

// Every sound the race loads is where its loader looks and is accepted by it: the engine as a complex
// sound and as a plain one, the squeal, way point, noises, impacts, the pylon and the oval's path object.
TEST_F(FeDemoRaceSounds, EverySoundTheRaceLoadsLoads) {
    DemoFolder demo;
    ASSERT_TRUE(StartSound());
    EXPECT_GE(LoadSample(kDemoEngineSound, 2), 0);
    EXPECT_GE(LoadSample((std::string("Motoren\\") + kDemoEngineSound + ".wav").c_str(), 1), 0);
    for (const char* name :
         {"skid_small", "waypoint", "fahrger", "lastger_b_norm", "lastger_b_renn", "lastger_b_sport",
          "bum3_a", "bum4_a", "bum5_a", "bum6_a", "bum7_a", "bum8_a", "Pylo_a", "motor"})
        EXPECT_GE(LoadSample((std::string("Sounds\\") + name + ".wav").c_str(), 1), 0) << name;
}

TEST(FeDemo, RaceContentLiesBesideTheMenu) {
    DemoFolder demo;
    for (const char* file :
         {"FrontEnd/runtime.qvx", "Scenarios/Oval/V1/Oval.lvl", "Scenarios/Oval/V2/Oval.lvl",
          "Scenarios/Oval/V3/Oval.lvl", "stdstuff/Pfeil1.mox", "stdstuff/idealobp.mox",
          "stdstuff/MultiDummy.PTX", "SampleVolumes.ini", "CtrlMappings.ini"})
        EXPECT_TRUE(fs::is_regular_file(demo.dir.file(file))) << file;
    // Each of the oval's variants loads with its closed track; the car loads from the data set's tables.
    std::string out;
    for (const char* variant : {"1", "2", "3"}) {
        ASSERT_EQ(RunTool(std::string("scenario info Oval ") + variant + " 2>/dev/null", &out), 0) << variant;
        EXPECT_NE(out.find("track segments 48 closed 1"), std::string::npos) << out;
    }
    ASSERT_EQ(RunTool("car info FrontEnd/runtime.nds 1 --load 2>/dev/null", &out), 0);
    EXPECT_NE(out.find("TypeName \"Dravo\""), std::string::npos) << out;
    EXPECT_NE(out.find("EngineSoundPitch 1100.0000"), std::string::npos) << out;
    EXPECT_NE(out.find("Objects body 0 wheels 1 2 3 4"), std::string::npos) << out;
    // The keyboard's section carries the game's default keys: the arrows, and P for the menu.
    const std::string mappings = demo.dir.read("CtrlMappings.ini");
    for (const char* line : {"Exist=1\r\n", "UseMode=0\r\n", "Action00_Index=203\r\n",
                             "Action02_Index=200\r\n", "Action06_Index=25\r\n", "Action12_Index=57\r\n"})
        EXPECT_NE(mappings.find(line), std::string::npos) << line;
    // The race setting up from the menu's cells: the oval, four cars, two laps, the player first.
    ASSERT_EQ(RunTool("race setup FrontEnd/runtime.nds", &out), 0);
    for (const char* line : {"TrackName \"Oval\"\n", "NumCars 4\n", "LapCount 2\n", "PlayerEntry 0\n",
                             "Realism 50\n", "OpponentPerformance 90\n", "CarPort 0 -1 -1 -1"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // A folder that cannot be made fails.
    demo.dir.write("blocked", "x");
    EXPECT_EQ(RunTool("fe demo blocked/FrontEnd 2>/dev/null"), 1);
}

// The Race entry above Options fills the engine's cells and the entries, asks for the load and shows the
// loading dialog, where the pads' focus rests on an element that chooses nothing.
TEST(FeDemo, RaceEntryAsksForTheRace) {
    DemoFolder demo;
    demo.dir.write("input.txt",
                   "2 key down VK_UP\n3 key up VK_UP\n4 key down VK_RETURN\n5 key up VK_RETURN\n");
    std::string out;
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 5 --input input.txt --cells cells.txt", &out), 0);
    EXPECT_EQ(out.substr(0, out.find("focus 1")),
              "frames 5\nexit frames\ndialogs 400::Loading\nfocus 0 402::Hold\n");
    EXPECT_NE(out.find("engine 5 LoadEngine\n"), std::string::npos) << out;
    demo.dir.write("check.nds.txt", demo.dir.read("cells.txt"));
    ASSERT_EQ(RunTool("ndds build check.nds.txt check.nds"), 0);
    ASSERT_EQ(RunTool("race setup check.nds", &out), 0);
    for (const char* line :
         {"TrackName \"Oval\"\n", "NumCars 4\n", "LapCount 2\n", "RaceMode 0\n", "WeatherMode 0\n",
          "Entry 0 Control 1 CarTypeRow 1 ColorIndex 0 VariantFlag 0 DriverIndex 0 PlateStyle 1 "
          "PlateText \"DRAVO 1\" StartPosition 4\n",
          "Entry 3 Control 0 CarTypeRow 1 ColorIndex 9 VariantFlag 0 DriverIndex 3 PlateStyle 1 "
          "PlateText \"DRAVO 4\" StartPosition 3\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}
