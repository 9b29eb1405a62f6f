// The demo's road through its real menus as far as the race's first frames, on a game folder built by the
// tool: the menus run while the music thread plays, the car viewer loads its cars on its loader thread and
// the race loads on the race loader thread, all in one run for the thread checker to see. Two runs of one
// journal at once record the same replay.
#include "tests/support/ReadWholeFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// The main menu (which starts the music), the race set-up with the car viewer showing the car in a second
// colour, START, and a few frames of the race before the game is closed in it.
constexpr const char* kThreadTestRoad = "wait dialog D_Main\n"
                                        "expect focus E_Main_Race\n"
                                        "key VK_RETURN\n"
                                        "wait dialog D_Setup\n"
                                        "expect focus E_Setup_Mode\n"
                                        "key VK_DOWN 3\n"
                                        "expect focus E_Setup_Colour\n"
                                        "key VK_RIGHT\n"
                                        "key VK_DOWN 2\n"
                                        "expect focus E_Setup_Laps\n"
                                        "key VK_LEFT 2\n"
                                        "key VK_DOWN 3\n"
                                        "expect focus E_Setup_Start\n"
                                        "key VK_RETURN\n"
                                        "expect exec \"LoadEngine\"\n"
                                        "wait dialog D_Race 60\n"
                                        "key VK_UP 3\n"
                                        "close\n";

// A single race of one lap, 60 s of full throttle, then QUIT RACE in the pause menu, back to the main menu:
// the race's replay is recorded into ReplayRec.
constexpr const char* kShortRaceRoad = "wait dialog D_Main\n"
                                       "key VK_RETURN\n"
                                       "wait dialog D_Setup\n"
                                       "key VK_DOWN 5\n"
                                       "expect focus E_Setup_Laps\n"
                                       "key VK_LEFT 2\n"
                                       "key VK_DOWN 3\n"
                                       "expect focus E_Setup_Start\n"
                                       "key VK_RETURN\n"
                                       "wait dialog D_Race\n"
                                       "wait event LoadReadyRace\n"
                                       "hold VK_UP\n"
                                       "wait 60\n"
                                       "release VK_UP\n"
                                       "hold VK_ESCAPE\n"
                                       "key VK_UP 3\n"
                                       "release VK_ESCAPE\n"
                                       "wait dialog D_Pause 10\n"
                                       "key VK_DOWN 3\n"
                                       "expect focus E_Pause_Quit\n"
                                       "key VK_RETURN\n"
                                       "wait dialog D_Main\n"
                                       "close\n";

} // namespace

// Two runs of one journal from one clock start are frame-exact, however their threads are timed: run side by
// side (each slowing the other), they pass the same steps in the same frames and record the same replay,
// byte for byte. The car viewer's load, the race's load and the music thread's title draws take real time
// that differs between the runs.
TEST(DemoJournalThreadTest, TwoRunsOfOneJournalRecordTheSameReplay) {
    namespace fs = std::filesystem;
    TempDir dir(true);
    ASSERT_EQ(RunTool("demo build game --only config,stdstuff,clouds,media,dirs,frontend,dataset,race,sounds,"
                      "music,scenario,car > /dev/null"),
              0);
    fs::copy(dir.path() / "game", dir.path() / "second", fs::copy_options::recursive);
    dir.write("short.jnl", kShortRaceRoad);
    std::string out[2];
    int status[2] = {-1, -1};
    std::thread other(
        [&] { status[1] = RunTool("demo journal second short.jnl --clock 5000 2> err1.txt", &out[1]); });
    status[0] = RunTool("demo journal game short.jnl --clock 5000 2> err0.txt", &out[0]);
    other.join();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(status[run], 0) << out[run] << dir.read("err" + std::to_string(run) + ".txt");
        EXPECT_EQ(out[run].find("failed"), std::string::npos) << out[run];
    }
    EXPECT_EQ(out[0], out[1]);
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "game" / "ReplayRec")) {
        const fs::path name = entry.path().filename();
        const std::string first = test_support::ReadWholeFile(entry.path());
        const std::string second = test_support::ReadWholeFile(dir.path() / "second" / "ReplayRec" / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == second) << name << ": " << first.size() << " and " << second.size() << " bytes";
        ++files;
    }
    EXPECT_GE(files, 4);
}

// The run passes, and the game's log shows the music thread started and the race loaded on its thread.
TEST(DemoJournalThreadTest, MenusWithMusicCarViewerAndRaceLoad) {
    TempDir dir(true);
    // Every group but the videos, whose encoding takes most of the build's time under the thread checker:
    // the intro is then not played and the menus come at once.
    ASSERT_EQ(RunTool("demo build game --only config,stdstuff,clouds,media,dirs,frontend,dataset,race,sounds,"
                      "music,scenario,car > /dev/null"),
              0);
    dir.write("road.jnl", kThreadTestRoad);
    const char* log = std::getenv("DRAVO_LOG");
    const std::string previous = log ? log : "";
    ::setenv("DRAVO_LOG", "1", 1);
    std::string out;
    const int status = RunTool("demo journal game road.jnl 2> err.txt", &out);
    if (log)
        ::setenv("DRAVO_LOG", previous.c_str(), 1);
    else
        ::unsetenv("DRAVO_LOG");
    const std::string err = dir.read("err.txt");
    EXPECT_EQ(status, 0) << out << err;
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
    EXPECT_NE(out.find("\nexit 0 frames "), std::string::npos) << out;
    EXPECT_NE(err.find("Creating MusicThread...\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Creating MusicThread failed"), std::string::npos) << err;
    EXPECT_NE(err.find("ScenarioLoadingTime: "), std::string::npos) << err;
}
