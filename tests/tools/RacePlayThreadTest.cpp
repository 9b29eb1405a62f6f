// dravo-tool race play and fe run driving whole races of the demo content, loaded on the race loader thread:
// a straight open line with the throttle held, a lap of the oval against a computer car with the test at
// the pad, and the demo menu's race with its pause menu.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "platform/input/HeadlessInput.h"
#include "player/QUIMPlayer.h"
#include "race/input/ControllerMappings.h"
#include "race/audio/Mixer.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "tests/support/RacePlayFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CtrlMappingsWriter.h"
#include "tools/harness/FeDemo.h"
#include "tools/harness/RacePlaySession.h"
#include "tools/formats/ScenarioWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace test_support;

namespace {} // namespace

// The keyboard's Up held from the start on a straight line: the race loads and is handed over in frame 1,
// the car crosses the finish, "QuitRace" pauses the race, and the results give it place 1 and
// a total time.
TEST(RacePlayThreadTest, OpenLineWithTheThrottleHeld) {
    TempDir dir(true);
    WriteRace("Line", 1, 1, "line.nds");
    WriteLine();
    dir.write("throttle.txt", "device keyboard\nkey 0xC8 1\npoll\n");
    std::string out;
    ASSERT_EQ(RunTool("race play line.nds --script throttle.txt --results --every 100 --frames 1200", &out),
              0);
    const std::vector<std::string> events = Lines(out, " event ");
    ASSERT_EQ(events.size(), 2u) << out.substr(0, 2000);
    EXPECT_EQ(events[0], "frame 1 event LoadReadyRace flag 0 port 0 word 0 laps 1");
    EXPECT_NE(events[1].find(" event QuitRace flag 0 "), std::string::npos) << events[1];
    // Before the finish the car ran at speed, afterwards the race is paused.
    const std::vector<std::string> states = Lines(out, " state loaded engine 0 paused ");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states.front().find("paused 0"), std::string::npos) << states.front();
    EXPECT_NE(states.back().find("paused 1"), std::string::npos) << states.back();
    const std::vector<std::string> results = Lines(out, "result 0 ");
    ASSERT_EQ(results.size(), 1u) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_EQ(results[0].rfind("result 0 place 1 ", 0), 0u) << results[0];
    EXPECT_EQ(results[0].find("total \"\""), std::string::npos) << results[0];
    EXPECT_EQ(Lines(out, "mailbox ").size(), 1u);
    EXPECT_NE(out.find("end frames 1200 loaded 1 allowed 0 thread 0 cars 1 "), std::string::npos);
}

// One lap of the oval against a computer car, the test steering the player's pad toward a point on the
// ideal line ahead and keeping the car slower than the computer's. Both finish; "RaceResults" fills table
// 7; "UnLoadEngine" leaves nothing behind.
TEST(RacePlayThreadTest, OvalLapWithTheTestAtThePad) {
    TempDir dir(true);
    WriteRace("Oval", 2, 1, "oval.nds");
    dir.write("pad.txt", "device gamepad name=\"Pad\"\npoll\n");
    RacePlayOptions options;
    options.dataSet = "oval.nds";
    options.script = "pad.txt";
    options.print = false;
    options.frames = 6000;
    options.ms = 33;
    RacePlaySession session(options);
    ASSERT_EQ(session.Open(), 0);
    session.beforeFrame = [](uint32_t) {
        if (!LoadDone || TrackSegmentCount < 2) return;
        const CarRecord& car = Cars[PlayerCar];
        const int32_t ahead = (car.TrackPos.segment + 3) % TrackSegmentCount;
        const TrackSegment& s = TrackSegments[size_t(ahead)];
        float target[3], local[2] = {};
        for (int k = 0; k < 3; ++k)
            target[k] = s.position[k] + s.frame[k * 3] * s.idealOffset - car.Position[k];
        for (int k = 0; k < 3; ++k) {
            local[0] += target[k] * car.Orientation[k * 3];     // right
            local[1] += target[k] * car.Orientation[k * 3 + 2]; // forward
        }
        const float steer = std::clamp(2.0f * std::atan2(local[0], local[1]), -1.0f, 1.0f);
        HeadlessInput& input = GetHeadlessInput();
        input.SetAxis(0, 0, LONG(32767.5f + steer * 32767.0f));
        input.SetButton(0, 0, car.Speed < 12.0f);
    };
    while (session.Step() && !QuitSent) {
    }
    ASSERT_TRUE(QuitSent) << "frames " << session.Frame();
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(Cars[i].Flags & kCarFinished) << "car " << i << " lap " << Cars[i].Lap;
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    {
        DataSetLock::Guard hold(ds.GetLock());
        ExecEngine("RaceResults");
    }
    EXPECT_EQ(ds.GetCellAt(7, 3, 1).GetLong(), 2); // the player finished behind the computer
    EXPECT_EQ(ds.GetCellAt(7, 3, 2).GetLong(), 1);
    for (uint32_t r = 1; r <= 2; ++r)
        EXPECT_STRNE(ds.GetCellAt(7, 13, r).GetText(), "") << r;
    {
        DataSetLock::Guard hold(ds.GetLock());
        ExecEngine("UnLoadEngine");
    }
    EXPECT_FALSE(LoaderThread.joinable());
    EXPECT_EQ(LoadDone, 0);
    EXPECT_EQ(LoadEngineAllowed, 1);
    EXPECT_EQ(CarCount, 0);
    EXPECT_EQ(SampleCount, 0);
    EXPECT_EQ(std::count_if(std::begin(ObjectPool), std::end(ObjectPool), [](MoxObject* o) { return o; }), 0);
    EXPECT_STREQ(ScenarioName, "nix");
    session.Finish();
}

// The demo menu's race through fe run: Race from the main menu, the loading dialog, race frames; the pad's
// menu button (button 5, bound in CtrlMappings.ini as a player would bind it) opens the pause menu, whose
// Restart restarts the race; the menu button again, Quit, and the main menu is back with the race unloaded.
TEST(RacePlayThreadTest, DemoMenuRaceWithPauseRestartAndQuit) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    // fe run's pad 0 is a gamepad named "Pad 0" on the headless backend; its section binds the menu
    // button to button 4.
    HeadlessInput& input = GetHeadlessInput();
    input.Reset();
    InputDeviceInfo pad;
    pad.deviceClass = InputDeviceClass::Gamepad;
    pad.name = "Pad 0";
    input.AddDevice(pad);
    const GUID padId = input.Devices()[0].instance;
    input.Reset();
    const auto axis = [](int n) { return CtrlMappingsBinding{kBindingAxis, kBindingOwnDevice, n}; };
    const auto button = [](int n) { return CtrlMappingsBinding{kBindingButton, kBindingOwnDevice, n}; };
    const CtrlMappingsBinding none{};
    ASSERT_TRUE(AppendCtrlMappingsSection(
        "CtrlMappings.ini", GuidToText(padId),
        CtrlMappingsDeviceEntries("Pad 0", 0, 10, 1, 0,
                                  {axis(0), axis(0), button(0), button(1), none, none, button(4), none, none,
                                   button(2), button(3), none, none})));
    dir.write("input.txt",
              "# the pad comes up on the fifth poll; then Up to Race, Enter\n"
              "1 pad 0 32768 32768 -1 0\n"
              "10 key down VK_UP\n11 key up VK_UP\n12 key down VK_RETURN\n13 key up VK_RETURN\n"
              "# racing at full throttle; after the start, the menu button\n"
              "20 pad 0 32768 32768 -1 1\n400 pad 0 32768 32768 -1 11\n402 pad 0 32768 32768 -1 1\n"
              "# the pause menu: down to Restart\n"
              "410 key down VK_DOWN\n411 key up VK_DOWN\n412 key down VK_RETURN\n413 key up VK_RETURN\n"
              "# after the new start the menu button again, down twice to Quit\n"
              "800 pad 0 32768 32768 -1 10\n802 pad 0 32768 32768 -1 0\n"
              "810 key down VK_DOWN\n811 key up VK_DOWN\n812 key down VK_DOWN\n813 key up VK_DOWN\n"
              "814 key down VK_RETURN\n815 key up VK_RETURN\n");
    std::string out;
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 850 --input input.txt --cells cells.txt --draws "
                      "13:loading.txt --draws 300:race.txt",
                      &out),
              0);
    EXPECT_EQ(out.substr(0, out.find("focus 1")),
              "frames 850\nexit frames\ndialogs 100::Main\nfocus 0 101::Options\n");
    EXPECT_EQ(Lines(out, "engine "),
              (std::vector<std::string>{"engine 13 LoadEngine", "engine 815 UnLoadEngine"}));
    // Three engine events reached the menu: the race ready, and the menu button twice.
    EXPECT_EQ(Lines(out, " 1,32,0 ").size(), 3u) << out;
    // The pause menu's sounds: its focus on Resume, down to Restart, Restart; again, down twice, Quit.
    const std::string click = "FrontEnd\\\\Sounds\\\\click.wav",
                      confirm = "FrontEnd\\\\Sounds\\\\confirm.wav";
    std::vector<std::string> pause;
    for (const std::string& line : Lines(out, "sound "))
        if (std::stoi(line.substr(6)) >= 400) pause.push_back(line.substr(line.find(' ', 6) + 1));
    EXPECT_EQ(pause, (std::vector<std::string>{click + " -322", click + " -322", confirm + " -322",
                                               click + " -322", click + " -322", click + " -322",
                                               confirm + " -322", click + " -322"}));
    // The loading dialog over the cleared screen, then race frames: the scene drawn, no menu clear.
    const std::string loading = dir.read("loading.txt"), race = dir.read("race.txt");
    EXPECT_NE(loading.find("clear 0xFF000000"), std::string::npos);
    // The dialog's fill, the ten glyphs of "Loading..." and the pointer.
    EXPECT_EQ(Lines(loading, "draw ").size(), 12u);
    EXPECT_EQ(race.find("clear 0xFF"), std::string::npos);
    EXPECT_GT(Lines(race, "draw ").size(), 20u);
    const std::string cells = dir.read("cells.txt");
    EXPECT_NE(cells.find("\"EngineMenu\""), std::string::npos);
}
