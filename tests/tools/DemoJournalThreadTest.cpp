// The demo's road through its real menus as far as the race's first frames, on a game folder built by the
// tool: the menus run while the music thread plays, the car viewer loads its cars on its loader thread and
// the race loads on the race loader thread, all in one run for the thread checker to see.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

} // namespace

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
