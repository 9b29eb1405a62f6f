// The demo menu's way to the race's own replay: "Watch replay" on the results starts it and shows the replay
// dialog; the replay's end brings the results back.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

TEST(RacePlayDemoReplay, WatchReplayAndBackToTheResults) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("fe demo FrontEnd"), 0);
    std::string out;
    ASSERT_EQ(RunTool("script run FrontEnd/runtime.qvx --frames 1 --call 97::WatchReplay", &out), 0);
    EXPECT_EQ(out.substr(0, out.find("--\n")), "frames 1\nexit 0\ndialogs 700::Replay\nfocus 0 701::Hold\n"
                                               "focus 1 701::Hold\nfocus 2 701::Hold\nfocus 3 701::Hold\n"
                                               "focus 4 701::Hold\nengine 0 ReplayAfterRace\n");

    // The engine's events by name: the replay's end returns to the results, other events do not.
    for (const char* event : {"QuitReplayAfterRace", "ReplayButtons"}) {
        NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
        ASSERT_TRUE(ds.ClearAndLoad("FrontEnd/runtime.nds"));
        ds.GetCellAt(3, 2, 1).SetText(event);
        ASSERT_TRUE(ds.SaveFile("event.nds"));
        ASSERT_EQ(
            RunTool("script run FrontEnd/runtime.qvx --dataset event.nds --frames 1 --call 90::OnEngine",
                    &out),
            0);
        const bool back = std::string(event) == "QuitReplayAfterRace";
        EXPECT_EQ(out.find("dialogs 500::Results\n") != std::string::npos, back) << event << "\n"
                                                                                 << out.substr(0, 300);
    }
}
