#include "player/FramePacer.h"

#include "tests/player/PlayerWorld.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(FramePacer, WaitsOutTheRestOfEachPeriodOnlyWhenFramesAreShort) {
    struct Case {
        uint32_t refresh;
        std::vector<int> frameUs; // how long each frame took, in microseconds
        std::vector<int> waitUs;  // what the pacer asked to wait after it
    } cases[] = {
        // No vertical sync: 2 ms frames wait out 60 Hz (16667 us) periods measured from the first frame's
        // end.
        {60, {0, 2000, 2000, 2000}, {0, 14667, 14667, 14667}},
        // An unknown refresh paces to 60 Hz too; 100 Hz gives 10 ms periods.
        {0, {0, 1000}, {0, 15667}},
        {100, {0, 1000, 1000}, {0, 9000, 9000}},
        // Presents that wait for a vertical blank make frames of a period: nothing more to wait.
        {60, {0, 16667, 16600, 16700}, {0, 0, 0, 0}},
        // A slow frame waits nothing and starts the next period at its end.
        {60, {0, 40000, 1000}, {0, 0, 15667}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refresh);
        FramePacer pacer(c.refresh);
        FramePacer::Clock::time_point now{};
        for (size_t i = 0; i < c.frameUs.size(); ++i) {
            now += microseconds(c.frameUs[i]);
            const auto wait = pacer.Wait(now);
            EXPECT_NEAR(double(std::chrono::duration_cast<microseconds>(wait).count()), c.waitUs[i], 1.0)
                << "frame " << i;
            now += wait;
        }
    }
}

// The journal and the tools step frames on the manual clock: the loop never waits there.
TEST(FramePacer, TheFrontEndLoopDoesNotWaitOnTheManualClock) {
    struct Run : FrontEndObserver {
        int frames = 0;
        bool OnFrame() override { return ++frames <= 30; }
    } run;
    PlayerWorld world;
    world.dir.write("FrontEnd/runtime.qvx",
                    "Project 1::P\r\n{\r\nEnableLogging(false); StartDialog(2::D);\r\n"
                    "Dialog 2::D { }\r\nHierarchie { 2::D }\r\n}\r\n");
    ASSERT_TRUE(world.Load(nullptr));
    const DWORD clock = timeGetTime();
    const uint64_t waits = FrontEndPacingWaits();
    SetFrontEndObserver(&run);
    FrontEndMainLoop();
    SetFrontEndObserver(nullptr);
    EXPECT_EQ(run.frames, 31);
    EXPECT_EQ(FrontEndPacingWaits(), waits);
    EXPECT_EQ(timeGetTime(), clock);
}

} // namespace
